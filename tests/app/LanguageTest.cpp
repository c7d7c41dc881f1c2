/*
 * Checks that the program speaks Korean under a Korean locale and English otherwise. The first
 * test runs lupdate over the app, input, output and platform source folders into a scratch copy of
 * the committed Korean .ts file. It then requires that copy to come back byte for byte unchanged,
 * with no unfinished, vanished or obsolete entries. The LanguageTest fixture runs the built binary
 * as a child in a scratch folder and compares its exit code, error output and help text in each
 * language.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestFiles.h"

namespace {

// The Korean .ts file against what lupdate finds in the sources: every marked text has a
// finished translation, and none is left for a text that is gone.
TEST(TranslationTest, EveryMarkedTextHasAFinishedKoreanTranslation) {
  // The committed file is read before anything else, so the comparison at the end is against its
  // untouched bytes.
  const QString committed = SourcePath(QStringLiteral("translations/taxprint_ko.ts"));
  QFile file(committed);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << committed.toStdString();
  const QByteArray before = file.readAll();
  QTemporaryDir scratch;
  // lupdate works on a copy, so the committed file in the source tree is never rewritten by the
  // test.
  const QString updated = scratch.filePath(QStringLiteral("taxprint_ko.ts"));
  ASSERT_TRUE(QFile::copy(committed, updated));

  QProcess lupdate;
  // The source folder names passed below are relative, so they resolve against the source root.
  lupdate.setWorkingDirectory(SourcePath(QString()));
  // Output and error output are merged, so the single readAll below gets all of lupdate's report
  // for the failure messages.
  lupdate.setProcessChannelMode(QProcess::MergedChannels);
  // With "-locations none" no source line references go into the file, so moving code around does
  // not change it.
  lupdate.start(QStringLiteral(TAXPRINT_LUPDATE), {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("app"),
                                                   QStringLiteral("input"), QStringLiteral("output"), QStringLiteral("platform"),
                                                   QStringLiteral("-ts"), updated});
  ASSERT_TRUE(lupdate.waitForFinished(60000)) << "lupdate did not end";
  const std::string said = lupdate.readAll().toStdString();
  // Only a zero exit is trusted; otherwise the file contents below would say nothing.
  ASSERT_EQ(lupdate.exitCode(), 0) << said;

  QFile result(updated);
  ASSERT_TRUE(result.open(QIODevice::ReadOnly));
  const QByteArray after = result.readAll();
  // lupdate marks each newly found text as unfinished, so any such entry is a marked text still
  // lacking a Korean translation.
  EXPECT_FALSE(after.contains("type=\"unfinished\"")) << "a text without a finished Korean translation:\n" << said;
  EXPECT_FALSE(after.contains("type=\"vanished\"") || after.contains("type=\"obsolete\"")) << "a translation of a text that is gone";
  // Compared whole but not printed: the file is long, and lupdate's counts above say what changed.
  EXPECT_TRUE(after == before) << "translations/taxprint_ko.ts is not what lupdate makes of the sources:\n" << said;
}

// The built program on the command line, in English (LC_ALL=C) or in Korean (LANG=ko_KR.UTF-8).
class LanguageTest : public testing::Test {
 protected:
  // The English cases below pass an empty lang.
  Outcome Taxprint(const QStringList& arguments, const QString& lang) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The socket path points at no server, so no run can reach a real print server.
    environment.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("/nonexistent/taxprint-no-server.sock"));
    return RunChild(QStringLiteral(TAXPRINT_BINARY), arguments, environment, scratch_.Path(), {}, lang);
  }

  // The child runs in this folder, and the expected messages below rely on it holding no
  // Stamp.bmp.
  ScratchDirectory scratch_{ScratchDirectory::Stamp::None};
};

TEST_F(LanguageTest, TheCommandLineSpeaksKoreanUnderAKoreanLocaleAndTodaysEnglishOtherwise) {
  // February 30 fails the calendar check. inv.json differs only in a real date, so its check gets
  // past the date and stops at the missing stamp.
  WriteFileBytes(scratch_.FilePath(QStringLiteral("bad.json")), R"({"date": "2024-02-30", "supply": 1000,
    "supplier": {"registration": "123-45-67891", "name": "상호"}, "buyer": {"registration": "220-81-62123"}})");
  WriteFileBytes(scratch_.FilePath(QStringLiteral("inv.json")), R"({"date": "2024-03-05", "supply": 1000,
    "supplier": {"registration": "123-45-67891", "name": "상호"}, "buyer": {"registration": "220-81-62123"}})");
  // Every case expects exit code 1 in both languages; only the error text differs.
  const struct {
    QStringList arguments;
    const char* english;
    const char* korean;
  } cases[] = {
      {{QStringLiteral("--check"), QStringLiteral("bad.json")},
       "taxprint: bad.json: date: \"2024-02-30\" is not a date on the calendar\n",
       "taxprint: bad.json: date: \"2024-02-30\"은(는) 달력에 없는 날짜입니다\n"},
      // The seal's message is the toolkit's own: it stays, and the Korean sentence follows it.
      {{QStringLiteral("--check"), QStringLiteral("inv.json")},
       "taxprint: inv.json: the stamp Stamp.bmp in the current folder: Cannot open file Stamp.bmp: No such file or directory\n",
       "taxprint: inv.json: 현재 폴더의 도장 Stamp.bmp: Cannot open file Stamp.bmp: No such file or directory "
       "(Stamp.bmp 파일을 열 수 없습니다.)\n"},
      {{QStringLiteral("--check")}, "taxprint: --check needs at least one FILE\nTry 'taxprint --help'.\n",
       "taxprint: --check에는 FILE이 하나 이상 필요합니다\n'taxprint --help'로 사용법을 확인하십시오.\n"},
  };
  for (const auto& one : cases) {
    // The arguments joined by spaces label each failure.
    const std::string what = one.arguments.join(QLatin1Char(' ')).toStdString();
    const Outcome english = Taxprint(one.arguments, QString());
    EXPECT_EQ(english.exitCode, 1) << what;
    EXPECT_EQ(english.err, one.english) << what;
    const Outcome korean = Taxprint(one.arguments, QStringLiteral("ko_KR.UTF-8"));
    EXPECT_EQ(korean.exitCode, 1) << what;
    EXPECT_EQ(korean.err, one.korean) << what;
  }

  // Help goes to standard output with exit code 0, unlike the errors above. Only its start and end
  // are pinned, so changes in the middle do not break this test.
  const Outcome english = Taxprint({QStringLiteral("--help")}, QString());
  EXPECT_EQ(english.exitCode, 0);
  EXPECT_TRUE(english.out.starts_with("Usage: taxprint [FILE]\n       taxprint --print FILE... [--printer QUEUE]\n")) << english.out;
  EXPECT_TRUE(english.out.ends_with("Exit status: 0 all printed, 1 refused (nothing printed), 2\nprinting failed.\n")) << english.out;
  const Outcome korean = Taxprint({QStringLiteral("--help")}, QStringLiteral("ko_KR.UTF-8"));
  EXPECT_EQ(korean.exitCode, 0);
  EXPECT_TRUE(korean.out.starts_with("사용법: taxprint [FILE]\n        taxprint --print FILE... [--printer QUEUE]\n")) << korean.out;
  EXPECT_TRUE(korean.out.find("  --check FILE...    파일을 검사만 하고 인쇄하지 않습니다\n") != std::string::npos) << korean.out;
}

// A bare "ko" counts as Korean. Every other language, Japanese included, falls back to English
// rather than to no text.
TEST_F(LanguageTest, OnlyAKoreanLanguageGivesKorean) {
  const struct {
    const char* lang;
    const char* start;
  } cases[] = {
      {"ko_KR.UTF-8", "사용법: "},
      {"ko", "사용법: "},
      {"en_US.UTF-8", "Usage: "},
      {"ja_JP.UTF-8", "Usage: "},
      {"C.UTF-8", "Usage: "},
  };
  for (const auto& one : cases) {
    const Outcome run = Taxprint({QStringLiteral("--help")}, QString::fromLatin1(one.lang));
    EXPECT_TRUE(run.out.starts_with(one.start)) << one.lang << ": " << run.out.substr(0, 20);
  }
}

}  // namespace
