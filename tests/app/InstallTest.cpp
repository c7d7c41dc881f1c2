/*
 * Installs the built program with the real cmake into a temporary prefix, or under a staging
 * folder given as DESTDIR, then inspects the installed tree: programs are executable, examples and
 * the seal bitmap match the sources byte for byte, icons load at their nominal sizes, and the
 * desktop entries carry the expected keys. Each test first calls Install and then reads the
 * entries through EntryKey. The staged test checks that entries name the final prefix and not the
 * stage.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "tests/support/TestFiles.h"

namespace {

// Installs the built program with cmake into `prefix`, staged under `destdir` when one is given.
void Install(const QString& prefix, const QString& destdir = QString()) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The runner's own DESTDIR is removed first, so an inherited value cannot stage an install meant
  // to land straight in the prefix; it is set again only when destdir is given.
  environment.remove(QStringLiteral("DESTDIR"));
  if (!destdir.isEmpty()) environment.insert(QStringLiteral("DESTDIR"), destdir);
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(TAXPRINT_CMAKE), {QStringLiteral("--install"), QStringLiteral(TAXPRINT_BUILD_DIR), QStringLiteral("--prefix"), prefix});
  ASSERT_TRUE(process.waitForFinished(120000));
  // On a nonzero exit, cmake's error stream is shown with the failure.
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// The keys of the desktop entry's group, as a launcher reads them.
QString EntryKey(const QString& entryFile, const QString& key) {
  // The first line starting with the key and "=" wins. For example, key "Name" skips "Name[ko]=…",
  // because "=" must follow the key directly.
  const QStringList lines = QString::fromUtf8(ReadFileBytes(entryFile)).split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    if (line.startsWith(key + QLatin1Char('='))) return line.mid(key.size() + 1);
  }
  // The "(no Exec)" style result makes a failed comparison name the missing key.
  return QStringLiteral("(no %1)").arg(key);
}

TEST(InstallTest, EverythingTheHelpAndTheReadmeNameIsInstalledAndTheMenuStartsBesideTheSeal) {
  QTemporaryDir prefix;
  Install(prefix.path());
  const QDir root(prefix.path());
  for (const char* program : {"bin/taxprint", "bin/taxprint-preview"}) {
    EXPECT_TRUE(QFileInfo(root.filePath(QLatin1String(program))).isExecutable()) << program;
  }
  for (const char* example : {"sample.json", "three-invoices.json", "e-tax-invoice.xml", "make-many.py"}) {
    EXPECT_EQ(ReadFileBytes(root.filePath(QStringLiteral("share/doc/taxprint/examples/") + QLatin1String(example))),
              ReadFileBytes(SourcePath(QStringLiteral("examples/") + QLatin1String(example))))
        << example;
  }
  // Each hicolor size folder must hold an image that loads with exactly that width and height.
  for (const int size : {32, 48, 64, 128, 256}) {
    const QImage icon(root.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/taxprint.png").arg(size)));
    EXPECT_EQ(icon.size(), QSize(size, size)) << size;
  }
  const QString entry = root.filePath(QStringLiteral("share/applications/taxprint.desktop"));
  EXPECT_EQ(EntryKey(entry, QStringLiteral("Exec")), root.filePath(QStringLiteral("bin/taxprint")) + QStringLiteral(" %f"));
  // Path is the folder where Stamp.bmp is installed (checked below), so a program started from the
  // menu runs beside the seal.
  EXPECT_EQ(EntryKey(entry, QStringLiteral("Path")), root.filePath(QStringLiteral("share/taxprint")));
  EXPECT_EQ(EntryKey(entry, QStringLiteral("Name[ko]")), QString::fromUtf8("계산서 인쇄 하기"));
  const QString editor = root.filePath(QStringLiteral("share/applications/taxprint-edit.desktop"));
  EXPECT_EQ(EntryKey(editor, QStringLiteral("Exec")), root.filePath(QStringLiteral("bin/taxprint")) + QStringLiteral(" --edit %f"));
  EXPECT_EQ(EntryKey(editor, QStringLiteral("Name[ko]")), QString::fromUtf8("세금계산서 작성"));
  EXPECT_EQ(EntryKey(editor, QStringLiteral("Path")), root.filePath(QStringLiteral("share/taxprint")));
  EXPECT_EQ(ReadFileBytes(root.filePath(QStringLiteral("share/taxprint/Stamp.bmp"))), ReadFileBytes(SourcePath(QStringLiteral("Stamp.bmp"))));
}

// A package is built in a staging folder: the entry names where the files will be, not the stage.
TEST(InstallTest, AStagedInstallNamesTheFinalFolders) {
  QTemporaryDir stage;
  // The files land in the stage under opt/taxprint, but every entry must name /opt/taxprint.
  Install(QStringLiteral("/opt/taxprint"), stage.path());
  const QString entry = stage.filePath(QStringLiteral("opt/taxprint/share/applications/taxprint.desktop"));
  EXPECT_EQ(EntryKey(entry, QStringLiteral("Exec")), QStringLiteral("/opt/taxprint/bin/taxprint %f"));
  EXPECT_EQ(EntryKey(stage.filePath(QStringLiteral("opt/taxprint/share/applications/taxprint-edit.desktop")), QStringLiteral("Exec")),
            QStringLiteral("/opt/taxprint/bin/taxprint --edit %f"));
  EXPECT_EQ(EntryKey(entry, QStringLiteral("Path")), QStringLiteral("/opt/taxprint/share/taxprint"));
  EXPECT_TRUE(QFileInfo::exists(stage.filePath(QStringLiteral("opt/taxprint/share/taxprint/Stamp.bmp"))));
}

}  // namespace
