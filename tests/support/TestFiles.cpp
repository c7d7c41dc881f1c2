/*
 * File and process helpers for tests. They build paths under the source and bitmap-suite folders
 * fixed at build time, read and write whole files, and run a tool to collect its standard output.
 * ScratchDirectory makes a temporary directory current for its lifetime, and copies the sample
 * stamp into it unless asked not to.
 */
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

QString SourcePath(const QString& relative) { return QStringLiteral(TAXPRINT_SOURCE_DIR "/") + relative; }

QString BmpSuitePath(const QString& relative) { return QStringLiteral(TAXPRINT_BMPSUITE_DIR "/") + relative; }

QByteArray ReadFileBytes(const QString& path) {
  QFile file(path);
  // A read that fails records a non-fatal failure and gives empty bytes, so the test goes on.
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot read " << path.toStdString();
    return QByteArray();
  }
  return file.readAll();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // These fatal assertions return only from this void function, not from the calling test.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

std::string RunCommand(const QString& program, const QStringList& arguments, int* exitCode) {
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(program, arguments);
  // A process that never started or ran past 60 s is recorded as a failure. Standard error is kept
  // apart, so it never mixes into the returned output.
  if (!process.waitForFinished(60000)) ADD_FAILURE() << program.toStdString() << " did not finish";
  // A crash gives -1 instead of an exit code.
  if (exitCode != nullptr) *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return process.readAllStandardOutput().toStdString();
}

int PdfPages(const QString& path) {
  const std::string info = RunCommand(QStringLiteral("pdfinfo"), {path});
  const auto at = info.find("Pages:");
  // stoi skips the spaces after "Pages:", so "Pages:          3" gives 3.
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// The old current directory is read before the switch. The destructor body restores it before dir_
// is destroyed, so the process never stands in a removed folder.
ScratchDirectory::ScratchDirectory(Stamp stamp) : previous_(QDir::currentPath()) {
  EXPECT_TRUE(dir_.isValid());
  if (stamp == Stamp::Sample) {
    EXPECT_TRUE(QFile::copy(SourcePath(QStringLiteral("Stamp.bmp")), dir_.filePath(QStringLiteral("Stamp.bmp"))));
  }
  QDir::setCurrent(dir_.path());
}

ScratchDirectory::~ScratchDirectory() { QDir::setCurrent(previous_); }

QStringList ScratchDirectory::Files() const {
  // Hidden files are included, and names are sorted.
  QStringList names = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  names.removeAll(QStringLiteral("Stamp.bmp"));
  return names;
}
