/*
 * Runs the built program as a child process in a scratch folder without a stamp. Its environment
 * has no display, no Qt platform, no runtime folder, no default printer variables, and a print
 * server socket that cannot exist. The tests check the messages given when no display can be
 * opened, the MissingDisplay rule called directly, that command-line runs print no Qt start-up
 * lines, and how a missing stamp is reported. Each run yields an Outcome with the exit code and
 * the captured standard output and error.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <vector>

#include "app/Display.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestFiles.h"

namespace {

// The built program in a scratch folder without the sample stamp, as a desk without a screen
// has it: no display, no platform chosen for Qt, no runtime folder (as for root), and a print
// server that cannot exist. `set` adds variables.
class ProgramRunTest : public testing::Test {
 protected:
  // The system environment is the base, so variables such as PATH stay. The display and printer
  // variables are removed, and `set` is applied last so it overrides anything before it.
  Outcome Taxprint(const QStringList& arguments, const std::vector<std::pair<QString, QString>>& set = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "PRINTER", "LPDEST"}) {
      environment.remove(QString::fromLatin1(name));
    }
    // The socket lies under a folder that does not exist, so no server can ever be reached there.
    environment.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("/nonexistent/taxprint-no-server.sock"));
    for (const auto& [name, value] : set) environment.insert(name, value);
    return RunChild(QStringLiteral(TAXPRINT_BINARY), arguments, environment, scratch_.Path());
  }

  // Stamp::None leaves the scratch folder without Stamp.bmp.
  ScratchDirectory scratch_{ScratchDirectory::Stamp::None};
};

// A file argument containing a space is quoted in the suggested commands. With QT_QPA_PLATFORM=xcb
// the reason names only DISPLAY.
TEST_F(ProgramRunTest, WithoutADisplayTheWindowSaysSoAndPointsToTheCommandLine) {
  const struct {
    QStringList arguments;
    std::vector<std::pair<QString, QString>> set;
    std::string err;
  } cases[] = {
      {{},
       {},
       "taxprint: there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n"
       "To print without a window: taxprint --print FILE (see taxprint --help)\n"
       "To open the window on a virtual display: xvfb-run taxprint\n"},
      {{QStringLiteral("my invoices.json")},
       {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}},
       "taxprint: there is no display to open the window on (QT_QPA_PLATFORM=xcb needs DISPLAY, which is not set)\n"
       "To print without a window: taxprint --print 'my invoices.json' (see taxprint --help)\n"
       "To open the window on a virtual display: xvfb-run taxprint 'my invoices.json'\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = Taxprint(c.arguments, c.set);
    // Each refusal exits with 1, writes the three lines to standard error and nothing to standard
    // output.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

// MissingDisplay returns "" when the environment can open a window and otherwise returns the
// reason. Empty values count as unset. offscreen, minimal and vnc (even with options after a
// colon) need no display. A list separated by ';' succeeds if any entry can run: "xcb;offscreen"
// passes through offscreen. xcb looks only at DISPLAY and wayland-egl only at WAYLAND_DISPLAY.
TEST(MissingDisplayTest, TheWindowOpensWhereQtFindsADisplayOrNeedsNone) {
  const struct {
    std::vector<std::pair<const char*, const char*>> environment;
    const char* missing;
  } cases[] = {
      {{}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {{{"DISPLAY", ":0"}}, ""},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, ""},
      {{{"QT_QPA_PLATFORM", "offscreen"}}, ""},
      {{{"QT_QPA_PLATFORM", "minimal"}}, ""},
      {{{"QT_QPA_PLATFORM", "vnc:size=800x600"}}, ""},
      {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":1"}}, ""},
      {{{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}}, "QT_QPA_PLATFORM=xcb needs DISPLAY, which is not set"},
      {{{"QT_QPA_PLATFORM", "wayland-egl"}, {"DISPLAY", ":0"}}, "QT_QPA_PLATFORM=wayland-egl needs WAYLAND_DISPLAY, which is not set"},
      {{{"QT_QPA_PLATFORM", "wayland;xcb"}}, "QT_QPA_PLATFORM=wayland;xcb needs WAYLAND_DISPLAY or DISPLAY, and neither is set"},
      {{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}}, ""},
      {{{"QT_QPA_PLATFORM", "xcb;offscreen"}}, ""},
  };
  for (const auto& c : cases) {
    // A fresh, empty environment keeps the machine's own display variables out of each case.
    QProcessEnvironment environment;
    QString described;
    for (const auto& [name, value] : c.environment) {
      environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
      // The variables of the case are spelled out so a failure names which case broke.
      described += QStringLiteral("%1=%2 ").arg(QLatin1String(name), QLatin1String(value));
    }
    EXPECT_EQ(MissingDisplay(environment).toStdString(), c.missing) << described.toStdString();
  }
}

// Qt's own lines look like "QStandardPaths: ..." or "qt.qpa.plugin: ...".
bool HasQtLine(const std::string& err) {
  // MultilineOption makes ^ match at every line start. A line matches when it begins with a Q
  // name, optionally with ::parts, followed by a colon, or begins with "qt.". For example,
  // "QStandardPaths: x" matches and "taxprint: x" does not.
  static const QRegularExpression qtLine(QStringLiteral("^(Q[A-Za-z]+(::[A-Za-z]+)*:|qt\\.)"), QRegularExpression::MultilineOption);
  return qtLine.match(QString::fromStdString(err)).hasMatch();
}

TEST_F(ProgramRunTest, ACommandPrintsOnlyItsOwnLinesWithoutARuntimeFolder) {
  const QString sample = SourcePath(QStringLiteral("examples/sample.json"));
  const Outcome checked = Taxprint({QStringLiteral("--check"), sample});
  EXPECT_FALSE(HasQtLine(checked.err)) << checked.err;
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  // The sample's supplier number fails its check digit: a warning for each of its two invoices.
  EXPECT_TRUE(checked.out.ends_with(sample.toStdString() + ": 2 invoice(s), 2 warning(s)\n")) << checked.out;
  const Outcome version = Taxprint({QStringLiteral("--version")});
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.exitCode, 0);
  // The filter reaches no further than Qt's start-up: the command's own refusals still come.
  const Outcome refused = Taxprint({QStringLiteral("--check"), QStringLiteral("missing.json")});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "taxprint: missing.json: cannot open the file: No such file or directory\n");
}

TEST_F(ProgramRunTest, AStampThatCannotBeOpenedIsReportedWithWhatTheSystemSaid) {
  // A file that names no stamp prints with Stamp.bmp from the current folder, which has none.
  WriteFileBytes(scratch_.FilePath(QStringLiteral("inv.json")), R"({"date": "2024-03-05", "supply": 1000,
    "supplier": {"registration": "123-45-67891", "name": "상호"}, "buyer": {"registration": "220-81-62123"}})");
  const Outcome run = Taxprint({QStringLiteral("--check"), QStringLiteral("inv.json")});
  EXPECT_EQ(run.exitCode, 1);
  // The invoice has no stamp key, so the scratch folder's Stamp.bmp is looked for, and the folder
  // has none.
  EXPECT_EQ(run.err, "taxprint: inv.json: the stamp Stamp.bmp in the current folder: Cannot open file Stamp.bmp: No such file or directory\n");
}

}  // namespace
