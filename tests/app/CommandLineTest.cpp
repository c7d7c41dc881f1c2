/*
 * Runs the built taxprint binary as a child process and checks its exit codes, standard output,
 * standard error and the files it leaves. The fixture's Taxprint strips display and printer
 * variables, points CUPS at a socket that does not exist unless a test passes a private server's
 * socket, and runs the child in a scratch folder that most tests compare afterwards. Tests that
 * need redirection, a memory limit or byte-level names run /bin/sh -c with the binary as $0 and
 * the program's arguments after it. Exit code 1 marks a refusal or error with nothing printed, 2 a
 * printing failure.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/PrivateCupsServer.h"
#include "tests/support/TestFiles.h"

namespace {

// The built program in a scratch folder, with no display at all and Qt asked for X11, and CUPS
// pointed at a socket that cannot exist (or at a private print server): nothing can reach a
// real printer.
class CommandLineTest : public testing::Test {
 protected:
  // Starts from the test's own environment and removes DISPLAY and WAYLAND_DISPLAY, and also
  // PRINTER and LPDEST, so no default queue from that environment is used. `program` is /bin/sh
  // for tests that need a shell, and the child always runs in the scratch folder.
  Outcome Taxprint(const QStringList& arguments, const QString& cupsServer = QStringLiteral("/nonexistent/taxprint-no-server.sock"),
                   const QString& program = QStringLiteral(TAXPRINT_BINARY)) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("PRINTER"));
    environment.remove(QStringLiteral("LPDEST"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("CUPS_SERVER"), cupsServer);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());  // or Qt warns on stderr
    return RunChild(program, arguments, environment, scratch_.Path());
  }

  // Example inputs come from the source tree's examples folder, not the scratch folder, so only
  // the program's output can appear there.
  static QString Example(const char* name) { return SourcePath(QStringLiteral("examples/") + QLatin1String(name)); }

  struct UsageMistake {
    QStringList arguments;
    const char* message;
  };
  // Each command line is refused with exit code 1, the message and nothing else.
  void ExpectUsageErrors(const std::vector<UsageMistake>& mistakes) {
    // Each mistake runs in its own child; the joined arguments label any failure.
    for (const UsageMistake& mistake : mistakes) {
      const Outcome run = Taxprint(mistake.arguments);
      const std::string what = mistake.arguments.join(QLatin1Char(' ')).toStdString();
      EXPECT_EQ(run.exitCode, 1) << what;
      // The message is followed by one fixed hint line pointing at --help.
      EXPECT_EQ(run.err, "taxprint: " + std::string(mistake.message) + "\nTry 'taxprint --help'.\n") << what;
      EXPECT_EQ(run.out, "") << what;
    }
  }

  // Fresh per test; comparing its file list shows which files the program created.
  ScratchDirectory scratch_;
  QTemporaryDir runtime_;
};

// A plain substring test for messages whose exact wording around the checked part varies.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Three invoices make a three-page PDF; standard output carries just the new file's full path in
// the scratch folder, and nothing else is written there.
TEST_F(CommandLineTest, PrintsAFileIntoANewPdfWithoutADisplay) {
  const Outcome run = Taxprint({QStringLiteral("--print"), Example("three-invoices.json"), QStringLiteral("--pdf"), QStringLiteral("out.pdf")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, scratch_.FilePath(QStringLiteral("out.pdf")).toStdString() + "\n");
  EXPECT_EQ(scratch_.Files(), QStringList{QStringLiteral("out.pdf")});
  EXPECT_EQ(PdfPages(scratch_.FilePath(QStringLiteral("out.pdf"))), 3);
  const QString text = QString::fromStdString(
      RunCommand(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), scratch_.FilePath(QStringLiteral("out.pdf")), QStringLiteral("-")}));
  // Strings that must appear in the extracted text, including amounts with thousands separators.
  for (const char* expected : {"복사용지", "Blue River Tra", "1,449,305", "36,300"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  }
}

// The existing file keeps its bytes exactly, the refusal says nothing was printed, and the status
// is 1.
TEST_F(CommandLineTest, APdfFileIsNeverReplaced) {
  WriteFileBytes(scratch_.FilePath(QStringLiteral("out.pdf")), "mine");
  const Outcome run = Taxprint({QStringLiteral("--print"), Example("sample.json"), QStringLiteral("--pdf"), QStringLiteral("out.pdf")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Contains(run.err, "out.pdf exists already; a PDF file is never replaced")) << run.err;
  EXPECT_TRUE(Contains(run.err, "nothing was printed")) << run.err;
  EXPECT_EQ(ReadFileBytes(scratch_.FilePath(QStringLiteral("out.pdf"))), QByteArray("mine"));
  EXPECT_EQ(scratch_.Files(), QStringList{QStringLiteral("out.pdf")});
}

TEST_F(CommandLineTest, APdfTargetThatCannotBeANewFileIsRefusedBeforeAnyJob) {
  // A link to nowhere is a taken name too: writing through it would create a file elsewhere.
  ASSERT_TRUE(QFile::link(scratch_.FilePath(QStringLiteral("nowhere/x.pdf")), scratch_.FilePath(QStringLiteral("link.pdf"))));
  const Outcome linked = Taxprint({QStringLiteral("--print"), Example("sample.json"), QStringLiteral("--pdf"), QStringLiteral("link.pdf")});
  EXPECT_EQ(linked.exitCode, 1) << linked.err;
  EXPECT_TRUE(Contains(linked.err, "link.pdf exists already; a PDF file is never replaced")) << linked.err;
  // A PDF named in a folder that does not exist is refused with a message naming that folder.
  const Outcome nowhere = Taxprint({QStringLiteral("--print"), Example("sample.json"), QStringLiteral("--pdf"), QStringLiteral("missing/out.pdf")});
  EXPECT_EQ(nowhere.exitCode, 1) << nowhere.err;
  EXPECT_TRUE(Contains(nowhere.err, "missing/out.pdf: there is no folder missing to write it in")) << nowhere.err;
  EXPECT_TRUE(Contains(nowhere.err, "nothing was printed")) << nowhere.err;
  // The refusals create neither the link's target folder nor the missing folder.
  EXPECT_FALSE(QFileInfo::exists(scratch_.FilePath(QStringLiteral("nowhere"))));
  EXPECT_FALSE(QFileInfo::exists(scratch_.FilePath(QStringLiteral("missing"))));
}

// Names in another encoding than UTF-8 (a folder or file named in code page 949).
TEST_F(CommandLineTest, NamesThatAreNotUtf8AreRefusedOrWorkedThroughTheirHandle) {
  // The two bytes 0xC7 0xD1 are not valid UTF-8, since 0xD1 cannot follow a two-byte lead byte.
  const QByteArray folder = QFile::encodeName(scratch_.Path()) + "/\xC7\xD1";
  ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
  // A bare PDF name in such a folder is written through the folder's handle.
  const Outcome inside = Taxprint({QStringLiteral("-c"), QStringLiteral("cd \"$(printf '\\307\\321')\" && exec \"$0\" --print \"$1\" --pdf out.pdf"),
                                   QStringLiteral(TAXPRINT_BINARY), Example("sample.json")},
                                  QStringLiteral("/nonexistent/taxprint-no-server.sock"), QStringLiteral("/bin/sh"));
  EXPECT_EQ(inside.exitCode, 0) << inside.err;
  // The PDF was created inside the byte-named folder.
  EXPECT_EQ(::access((folder + "/out.pdf").constData(), F_OK), 0);
  // A file name that is not UTF-8 cannot be carried as text: refused, not turned into another name.
  const Outcome named = Taxprint({QStringLiteral("-c"), QStringLiteral("exec \"$0\" --print \"$1\" --pdf \"$(printf 'x\\307\\321.pdf')\""),
                                  QStringLiteral(TAXPRINT_BINARY), Example("sample.json")},
                                 QStringLiteral("/nonexistent/taxprint-no-server.sock"), QStringLiteral("/bin/sh"));
  EXPECT_EQ(named.exitCode, 1) << named.err;
  // Arguments count from --print as 1, so the PDF name is argument 4.
  EXPECT_TRUE(Contains(named.err, "argument 4 is not valid UTF-8 text")) << named.err;
  const QByteArray here = QFile::encodeName(scratch_.Path());
  // Neither the raw bytes nor a name with each bad byte replaced by U+FFFD (EF BF BD in UTF-8) was
  // created.
  EXPECT_NE(::access((here + "/x\xC7\xD1.pdf").constData(), F_OK), 0);
  EXPECT_NE(::access((here + "/x\xEF\xBF\xBD\xEF\xBF\xBD.pdf").constData(), F_OK), 0);
  // The scratch folder's own clean-up cannot name what is not text.
  ::unlink((folder + "/out.pdf").constData());
  ::rmdir(folder.constData());
}

TEST_F(CommandLineTest, EveryFileIsCheckedBeforeAnyJobStarts) {
  // "recipt" is a misspelled key in the file named after sample.json, so the refusal shows every
  // file is checked before the first job.
  WriteFileBytes(scratch_.FilePath(QStringLiteral("bad.json")), "{\"supply\": 1,\n \"recipt\": true}");
  // Without --pdf the job would go to a new PDF file here (no print server answers).
  const Outcome run = Taxprint({QStringLiteral("--print"), Example("sample.json"), QStringLiteral("bad.json")});
  EXPECT_EQ(run.exitCode, 1);
  // The error names the file, the key and a suggested spelling, then the closing line; standard
  // output stays empty and no PDF appears.
  EXPECT_EQ(run.err, "taxprint: bad.json: recipt: unknown key; did you mean \"receipt\"?\ntaxprint: nothing was printed\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(scratch_.Files(), QStringList{QStringLiteral("bad.json")});

  // --check reports every file: a good one on standard output, a bad one on standard error, and
  // the exit code is 1 when any file fails.
  const Outcome check = Taxprint({QStringLiteral("--check"), Example("three-invoices.json"), QStringLiteral("bad.json")});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_TRUE(Contains(check.err, "bad.json: recipt: unknown key")) << check.err;
  EXPECT_TRUE(Contains(check.out, "three-invoices.json: 3 invoice(s), fine")) << check.out;

  const Outcome fine = Taxprint({QStringLiteral("--check"), Example("three-invoices.json")});
  EXPECT_EQ(fine.exitCode, 0) << fine.err;
  // Checking, whether it passes or fails, writes no files.
  EXPECT_EQ(scratch_.Files(), QStringList{QStringLiteral("bad.json")});
}

// What does not add up is a warning: --check lists each with its place and counts them, --print
// says them on standard error before it prints; neither refuses the file.
TEST_F(CommandLineTest, WarningsAreListedByCheckAndSaidBeforePrinting) {
  // Three warnings: a buyer registration with a wrong check digit, items adding up to 90,000
  // against the supply of 100,000, and the first item's 2 × 20,000 = 40,000 against its 60,000.
  WriteFileBytes(scratch_.FilePath(QStringLiteral("a.json")),
                 R"({"date": "2024-03-15", "supplier": {"registration": "214-86-12341", "name": "가"},
                     "buyer": {"registration": "105-81-54321"}, "supply": 100000,
                     "items": [{"supply": 60000, "quantity": 2, "unit_price": 20000}, {"supply": 30000}]})");
  // The warnings appear in this order: registration first, then the items' total, then a single
  // item.
  const std::string a =
      "a.json: warning: buyer.registration: \"105-81-54321\" has a wrong check digit: the first nine digits give 4 as the last "
      "one, not 1\n"
      "a.json: warning: items: the items' supply values add up to 90000, not the invoice's supply 100000\n"
      "a.json: warning: items[0].supply: the quantity 2 times the unit price 20000 is 40000, not the supply value 60000\n";
  const std::string sample = Example("sample.json").toStdString();
  const std::string sampleWarning = ".supplier.registration: \"111-11-11111\" has a wrong check digit: the first nine digits give 9 "
                                    "as the last one, not 1\n";
  // Five Hangul syllables at 9 points are 375 pixels wide; the seal circle leaves 322.
  const std::string sampleNote = ".buyer.representative: prints condensed to 85 % of its width to fit its box\n";
  // Under --check warnings go to standard output with exit code 0. Each of the sample's two
  // invoices gives one warning and one note; all warnings of a file come before its notes, and
  // only warnings are counted in the summary.
  const Outcome check = Taxprint({QStringLiteral("--check"), QStringLiteral("a.json"), Example("three-invoices.json"), Example("sample.json")});
  EXPECT_EQ(check.exitCode, 0) << check.err;
  EXPECT_EQ(check.err, "");
  EXPECT_EQ(check.out, a + "a.json: 1 invoice(s), 3 warning(s)\n" + Example("three-invoices.json").toStdString() +
                           ": 3 invoice(s), fine\n" + sample + ": warning: invoices[0]" + sampleWarning + sample +
                           ": warning: invoices[1]" + sampleWarning + sample + ": note: invoices[0]" + sampleNote + sample +
                           ": note: invoices[1]" + sampleNote + sample + ": 2 invoice(s), 2 warning(s)\n");

  const Outcome print = Taxprint({QStringLiteral("--print"), QStringLiteral("a.json"), QStringLiteral("--pdf"), QStringLiteral("out.pdf")});
  EXPECT_EQ(print.exitCode, 0) << print.err;
  // With --print the same warnings go to standard error, each line prefixed with "taxprint: ", and
  // printing still succeeds.
  EXPECT_EQ(print.err, QString::fromStdString(a).replace(QStringLiteral("a.json: "), QStringLiteral("taxprint: a.json: ")).toStdString());
  EXPECT_EQ(print.out, scratch_.FilePath(QStringLiteral("out.pdf")).toStdString() + "\n");
  EXPECT_EQ(PdfPages(scratch_.FilePath(QStringLiteral("out.pdf"))), 1);
}

// Output that does not reach standard output is an error: 1 when nothing was printed, 2 when a
// job was (as a printing failure, naming what was printed, and no job after it).
TEST_F(CommandLineTest, AFailedWriteToStandardOutputIsAnError) {
  struct Case {
    QStringList arguments;
    int exitCode;
    std::string err;
  };
  // /dev/full fails every write with ENOSPC, whose message this is.
  const std::string full = "taxprint: cannot write to standard output: No space left on device\n";
  const QString sample = Example("sample.json");
  std::string sampleWarnings;
  // sample.json's two warnings go to standard error before the failing write, so they lead the
  // expected text.
  for (const char* invoice : {"invoices[0]", "invoices[1]"}) {
    sampleWarnings += "taxprint: " + sample.toStdString() + ": warning: " + invoice +
                      ".supplier.registration: \"111-11-11111\" has a wrong check digit: the first nine digits give 9 as the last "
                      "one, not 1\n";
  }
  // --version and --help fail the same way as --check when their text cannot be written.
  const Case cases[] = {
      {{QStringLiteral("--check"), Example("three-invoices.json")}, 1, full},
      {{QStringLiteral("--check"), sample}, 1, full},
      {{QStringLiteral("--version")}, 1, full},
      {{QStringLiteral("--help")}, 1, full},
      // With a server that has no queue each job becomes a new PDF file here; the second is never made.
      {{QStringLiteral("--print"), Example("three-invoices.json"), sample}, 2,
       sampleWarnings + full + "taxprint: printed before the failure: " + Example("three-invoices.json").toStdString() + "\n"},
  };
  // With no queue, each print job becomes a new PDF file in the scratch folder.
  PrivateCupsServer::Options noQueue;
  noQueue.queue = false;
  const PrivateCupsServer server(noQueue);
  ASSERT_TRUE(server.Running());
  for (const Case& c : cases) {
    // The shell redirects standard output to /dev/full before exec, so the binary's first write
    // there fails.
    const Outcome run = Taxprint(QStringList{QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" >/dev/full"), QStringLiteral(TAXPRINT_BINARY)} +
                                     c.arguments,
                                 server.Socket(), QStringLiteral("/bin/sh"));
    const std::string what = c.arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(run.exitCode, c.exitCode) << what;
    EXPECT_EQ(run.err, c.err) << what;
  }
  // Only the first file's job was made: three-invoices.json's three pages, and nothing for
  // sample.json or the other commands.
  ASSERT_EQ(scratch_.Files().size(), 1) << scratch_.Files().join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(PdfPages(scratch_.FilePath(scratch_.Files().at(0))), 3);
}

TEST_F(CommandLineTest, FilesPrintInOrderOneJobEachOnTheDefaultQueue) {
  // The private server has a default queue, so jobs go there rather than into files.
  const PrivateCupsServer server;
  ASSERT_TRUE(server.Running());
  // Two files, in this order, make two jobs.
  const Outcome run = Taxprint({QStringLiteral("--print"), Example("sample.json"), Example("three-invoices.json")}, server.Socket());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const QStringList printed = QString::fromStdString(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(printed.size(), 2) << run.out;
  // Each output line carries one job's id.
  const int first = JobIdFrom(printed[0]);
  const int second = JobIdFrom(printed[1]);
  ASSERT_GT(first, 0) << run.out;
  // Consecutive ids show the jobs were submitted in the order the files were given.
  EXPECT_EQ(second, first + 1) << run.out;
  // The queued documents are read back from the server to count their pages: 2 for sample.json and
  // 3 for three-invoices.json.
  EXPECT_EQ(PdfPages(server.JobDocument(first)), 2);
  EXPECT_EQ(PdfPages(server.JobDocument(second)), 3);
  // Jobs sent to a queue leave no file in the scratch folder.
  EXPECT_TRUE(scratch_.Files().isEmpty());
}

TEST_F(CommandLineTest, WithAServerThatHasNoQueueEachFileBecomesANewPdfFile) {
  PrivateCupsServer::Options noQueue;
  noQueue.queue = false;
  const PrivateCupsServer server(noQueue);
  ASSERT_TRUE(server.Running());
  const Outcome run = Taxprint({QStringLiteral("--print"), Example("sample.json"), Example("three-invoices.json")}, server.Socket());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(scratch_.Files().size(), 2) << run.out;
  const QStringList printed = QString::fromStdString(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(printed.size(), 2);
  // Here each output line is the new file's path, readable as a PDF directly.
  EXPECT_EQ(PdfPages(printed[0]), 2);
  EXPECT_EQ(PdfPages(printed[1]), 3);
}

TEST_F(CommandLineTest, APrintingFailureExitsWith2AndSaysWhatWasPrinted) {
  // NoSuchQueue is not a queue the unreachable server could offer, so the job fails.
  const Outcome run = Taxprint({QStringLiteral("--print"), Example("sample.json"), QStringLiteral("--printer"), QStringLiteral("NoSuchQueue")});
  // A printing failure gives 2 even though nothing was printed, and it leaves no file.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(Contains(run.err, "sample.json: printing failed: ")) << run.err;
  EXPECT_TRUE(Contains(run.err, "taxprint: nothing was printed")) << run.err;
  EXPECT_TRUE(scratch_.Files().isEmpty());
}

// A file of `count` invoices whose registration numbers are `supplier(i)` and `buyer(i)`: each
// that is not NNN-NN-NNNNN warns.
QByteArray ManyInvoices(int count, const std::function<QByteArray(int)>& supplier, const std::function<QByteArray(int)>& buyer) {
  // Builds one JSON document by text concatenation; each invoice has supply 1 and only its two
  // registration numbers vary.
  QByteArray text = R"({"stamp":null,"invoices":[)";
  for (int i = 0; i < count; ++i) {
    text += R"({"date":"2024-03-15","supply":1,"supplier":{"registration":")" + supplier(i) + R"(","name":"a"},"buyer":{"registration":")" +
            buyer(i) + R"("}},)";
  }
  // Drops the comma after the last invoice so the array closes cleanly.
  text.chop(1);
  return text + "]}";
}

// Reading runs out of memory under a limit far below what the file's warnings take (each of
// them says another number): the file is refused in words, with status 1 and nothing printed.
TEST_F(CommandLineTest, AFileThatNeedsMoreMemoryThanAllowedIsRefusedInWords) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
  // Six-digit numbers differing per invoice: 140,000 invoices with two numbers each give 280,000
  // warnings, all with different text.
  WriteFileBytes(scratch_.FilePath(QStringLiteral("many.json")),
                 ManyInvoices(
                     140000, [](int i) { return QByteArray::number(100000 + i); }, [](int i) { return QByteArray::number(300000 + i); }));
  struct Case {
    QStringList arguments;
    std::string err;
  };
  // Both --check and --print must refuse in the same words; --print adds its closing line.
  const std::string refusal = "taxprint: many.json: the file needs more memory than the machine allows\n";
  const Case cases[] = {
      {{QStringLiteral("--check"), QStringLiteral("many.json")}, refusal},
      {{QStringLiteral("--print"), QStringLiteral("many.json"), QStringLiteral("--pdf"), QStringLiteral("out.pdf")},
       refusal + "taxprint: nothing was printed\n"},
  };
  for (const Case& c : cases) {
    // 100 MB of address space: the program starts in less than 80 MB; the file's
    // 280,000 warnings, no two alike, take more.
    const Outcome run = Taxprint(QStringList{QStringLiteral("-c"), QStringLiteral("ulimit -v 100000 && exec \"$0\" \"$@\""),
                                             QStringLiteral(TAXPRINT_BINARY)} + c.arguments,
                                 QStringLiteral("/nonexistent/taxprint-no-server.sock"), QStringLiteral("/bin/sh"));
    const std::string what = c.arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(run.exitCode, 1) << what;
    EXPECT_EQ(run.err, c.err) << what;
    EXPECT_EQ(run.out, "") << what;
    // No PDF is left behind by either run.
    EXPECT_EQ(scratch_.Files(), QStringList{QStringLiteral("many.json")}) << what;
  }
}

// Warnings that differ only in their invoice take a few bytes each: 300,000 of them (each
// registration number "1" warns) are listed and counted under the limit that refuses the file above.
TEST_F(CommandLineTest, ManyAlikeWarningsAreCheckedInLittleMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
  // Every registration is "1", so each invoice gives two warnings that differ only in the
  // invoice's index.
  const auto one = [](int) { return QByteArray("1"); };
  WriteFileBytes(scratch_.FilePath(QStringLiteral("many.json")), ManyInvoices(150000, one, one));
  // Standard output goes to a file in the scratch folder, read back after the run.
  const Outcome run = Taxprint({QStringLiteral("-c"), QStringLiteral("ulimit -v 100000 && exec \"$0\" \"$@\" >list.txt"), QStringLiteral(TAXPRINT_BINARY),
                                QStringLiteral("--check"), QStringLiteral("many.json")},
                               QStringLiteral("/nonexistent/taxprint-no-server.sock"), QStringLiteral("/bin/sh"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  const QList<QByteArray> lines = ReadFileBytes(scratch_.FilePath(QStringLiteral("list.txt"))).split('\n');
  // 300,000 warnings plus the summary line, and the empty text after the final newline, make
  // 300,002 parts.
  ASSERT_EQ(lines.size(), 300002);
  // The last warning is invoice 149,999's buyer, which follows its supplier's warning.
  EXPECT_EQ(lines[299999], "many.json: warning: invoices[149999].buyer.registration: \"1\" is not a registration number of the form NNN-NN-NNNNN");
  EXPECT_EQ(lines[300000], "many.json: 150000 invoice(s), 300000 warning(s)");
}

TEST_F(CommandLineTest, UsageHelpAndVersion) {
  struct Case {
    QStringList arguments;
    int exitCode;
    const char* inOut;
    const char* inErr;
  };
  // Each case needs only the given text somewhere in its stream; an empty text matches any output.
  const Case cases[] = {
      {{QStringLiteral("--help")}, 0, "taxprint --print FILE --pdf OUT.pdf", ""},
      {{QStringLiteral("--help")}, 0, "installed in\nshare/doc/taxprint/examples", ""},
      {{QStringLiteral("--version")}, 0, "taxprint 1.0", ""},
      {{QStringLiteral("--bogus")}, 1, "", "unknown option --bogus"},
      {{QStringLiteral("--print")}, 1, "", "--print needs at least one FILE"},
      {{QStringLiteral("--print"), QStringLiteral("a.json"), QStringLiteral("b.json"), QStringLiteral("--pdf"), QStringLiteral("o.pdf")},
       1, "", "--pdf writes the job of exactly one FILE"},
      {{QStringLiteral("--print"), QStringLiteral("a.json"), QStringLiteral("--pdf"), QStringLiteral("o.pdf"), QStringLiteral("--printer"),
        QStringLiteral("Q")},
       1, "", "--printer and --pdf exclude each other"},
      {{QStringLiteral("--check"), QStringLiteral("a.json"), QStringLiteral("--pdf"), QStringLiteral("o.pdf")}, 1, "", "--pdf goes with --print"},
      {{QStringLiteral("a.json"), QStringLiteral("b.json")}, 1, "", "to print several, use --print FILE..."},
      {{QStringLiteral("--help")}, 0, "taxprint --edit [FILE]", ""},
      {{QStringLiteral("--edit"), QStringLiteral("a.json"), QStringLiteral("b.json")}, 1, "", "--edit takes at most one FILE"},
      {{QStringLiteral("--edit"), QStringLiteral("-x.json")}, 1, "", "--edit takes at most one FILE"},
  };
  for (const Case& c : cases) {
    const Outcome run = Taxprint(c.arguments);
    const std::string what = c.arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(run.exitCode, c.exitCode) << what;
    EXPECT_TRUE(Contains(run.out, c.inOut)) << what << ": " << run.out;
    EXPECT_TRUE(Contains(run.err, c.inErr)) << what << ": " << run.err;
  }
  // None of these runs writes a file.
  EXPECT_TRUE(scratch_.Files().isEmpty());
}

TEST_F(CommandLineTest, AValueThatLooksLikeAnOptionIsRefused) {
  const QString sample = Example("sample.json");
  // A value that starts with - is refused even where a value is expected; for --pdf the message
  // offers the ./ form of the same name.
  const std::vector<UsageMistake> cases = {
      {{QStringLiteral("--print"), sample, QStringLiteral("--pdf"), QStringLiteral("--")}, "--pdf needs a value, not --; for a file of that name, use ./--"},
      {{QStringLiteral("--print"), sample, QStringLiteral("--pdf"), QStringLiteral("-x.pdf")},
       "--pdf needs a value, not -x.pdf; for a file of that name, use ./-x.pdf"},
      {{QStringLiteral("--print"), sample, QStringLiteral("--pdf"), QStringLiteral("-")}, "--pdf needs a value, not -; for a file of that name, use ./-"},
      {{QStringLiteral("--print"), sample, QStringLiteral("--pdf"), QStringLiteral("--printer"), QStringLiteral("Q")},
       "--pdf needs a value, not --printer; for a file of that name, use ./--printer"},
      {{QStringLiteral("--print"), sample, QStringLiteral("--printer"), QStringLiteral("--check")}, "--printer needs a value, not --check"},
      {{QStringLiteral("--print"), sample, QStringLiteral("--printer"), QStringLiteral("-x")}, "--printer needs a value, not -x"},
  };
  ExpectUsageErrors(cases);
  EXPECT_TRUE(scratch_.Files().isEmpty()) << scratch_.Files().join(QLatin1Char(' ')).toStdString();

  // The ./ form is accepted and creates -x.pdf in the scratch folder.
  const Outcome named = Taxprint({QStringLiteral("--print"), sample, QStringLiteral("--pdf"), QStringLiteral("./-x.pdf")});
  EXPECT_EQ(named.exitCode, 0) << named.err;
  EXPECT_EQ(scratch_.Files(), QStringList{QStringLiteral("-x.pdf")});
}

// Whatever else a command-line parser would take, each mistake gets the program's own message,
// and of several mistakes the first one from the left.
TEST_F(CommandLineTest, UsageMistakesAreNamedInTheProgramsOwnWords) {
  const QString sample = Example("sample.json");
  const QString print = QStringLiteral("--print");
  const QString printer = QStringLiteral("--printer");
  const QString pdf = QStringLiteral("--pdf");
  // The cases show the first mistake from the left wins: --check sample --pdf o.pdf --bogus
  // reports --pdf, but with --bogus before --pdf it reports --bogus. An empty argument counts as a
  // missing value, and a repeated option is named only when its second value is present.
  const std::vector<UsageMistake> cases = {
      {{QStringLiteral("-")}, "unknown option -"},
      {{QStringLiteral("--")}, "unknown option --"},
      {{QStringLiteral("-hv")}, "unknown option -hv"},
      {{QStringLiteral("-help")}, "unknown option -help"},
      {{QStringLiteral("--help=x")}, "unknown option --help=x"},
      {{QStringLiteral("--print=x"), sample}, "unknown option --print=x"},
      {{printer, QStringLiteral("Q"), print, sample}, "unknown option --printer"},
      {{sample, print}, "one FILE opens the window; to print several, use --print FILE..."},
      {{QStringLiteral("--help"), QStringLiteral("--")}, "--help takes no argument"},
      {{QStringLiteral("-h"), QStringLiteral("--version")}, "-h takes no argument"},
      {{QStringLiteral("-v"), QStringLiteral("x")}, "-v takes no argument"},
      {{print, sample, QStringLiteral("--check")}, "unknown option --check"},
      {{QStringLiteral("--check"), sample, print}, "unknown option --print"},
      {{print, sample, QStringLiteral("-v")}, "unknown option -v"},
      {{print, sample, QStringLiteral("-hx")}, "unknown option -hx"},
      {{print, sample, QStringLiteral("---")}, "unknown option ---"},
      {{print, sample, QStringLiteral("--printer=Q")}, "unknown option --printer=Q"},
      {{print, sample, QStringLiteral("--pdf=o.pdf")}, "unknown option --pdf=o.pdf"},
      {{print, sample, printer}, "--printer needs a value"},
      {{print, sample, pdf, QString()}, "--pdf needs a value"},
      {{print, sample, pdf, QStringLiteral("a.pdf"), pdf}, "--pdf needs a value"},
      {{print, sample, pdf, QStringLiteral("a.pdf"), pdf, QString()}, "--pdf is given twice"},
      {{print, sample, printer, QStringLiteral("A"), printer, QStringLiteral("B")}, "--printer is given twice"},
      {{print, pdf, QStringLiteral("o.pdf")}, "--print needs at least one FILE"},
      {{print, QStringLiteral("--")}, "--print needs at least one FILE"},
      {{print, sample, pdf, QStringLiteral("o.pdf"), QStringLiteral("--"), pdf}, "--pdf writes the job of exactly one FILE"},
      {{QStringLiteral("--check"), sample, pdf, QStringLiteral("o.pdf"), QStringLiteral("--bogus")}, "--pdf goes with --print"},
      {{QStringLiteral("--check"), sample, QStringLiteral("--bogus"), pdf, QStringLiteral("o.pdf")}, "unknown option --bogus"},
      {{print, sample, printer, QStringLiteral("A"), printer, QStringLiteral("B"), QStringLiteral("-x")}, "--printer is given twice"},
      {{print, sample, printer, QString(), QStringLiteral("-x")}, "--printer needs a value"},
      {{print, sample, QStringLiteral("-x"), printer, QStringLiteral("A"), printer}, "unknown option -x"},
  };
  ExpectUsageErrors(cases);
  EXPECT_TRUE(scratch_.Files().isEmpty());
}

TEST_F(CommandLineTest, ShortHelpAndVersionAndTheEndOfOptions) {
  // -v and -h print exactly what --version and --help print.
  EXPECT_EQ(Taxprint({QStringLiteral("-v")}).out, Taxprint({QStringLiteral("--version")}).out);
  EXPECT_EQ(Taxprint({QStringLiteral("-h")}).out, Taxprint({QStringLiteral("--help")}).out);
  const Outcome version = Taxprint({QStringLiteral("-v")});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.err, "");

  // After --, a name that begins with - is a file.
  const Outcome files = Taxprint({QStringLiteral("--check"), QStringLiteral("--"), QStringLiteral("--x.json"), QStringLiteral("--")});
  EXPECT_EQ(files.exitCode, 1);
  EXPECT_EQ(files.err,
            "taxprint: --x.json: cannot open the file: No such file or directory\n"
            "taxprint: --: cannot open the file: No such file or directory\n");
}

}  // namespace
