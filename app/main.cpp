#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QProcessEnvironment>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "app/CommandLine.h"
#include "app/Display.h"
#include "app/editor/EditorWindow.h"
#include "app/Program.h"
#include "output/DestinationChoice.h"
#include "platform/Application.h"

namespace {

// Qt's start-up looks into the user's runtime folder whatever the platform, and warns when
// XDG_RUNTIME_DIR is not set (as for root). A command needs no such folder, and its output is
// its own lines only, so while the application object is made Qt's notes (debug, info,
// warning) are dropped; critical and fatal messages pass as ever, and later ones are untouched.
// Handing the command a runtime folder of its own instead would mean making and removing one
// on every run, left behind by a killed process.
class QuietQtStartUp {
 public:
  QuietQtStartUp() { earlier_ = qInstallMessageHandler(Filter); }
  ~QuietQtStartUp() { qInstallMessageHandler(earlier_); }
  QuietQtStartUp(const QuietQtStartUp&) = delete;
  QuietQtStartUp& operator=(const QuietQtStartUp&) = delete;

 private:
  static void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) return;
    if (earlier_ != nullptr) {
      earlier_(type, context, message);
    } else {
      std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
    }
  }

  static inline QtMessageHandler earlier_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) {
    arguments << QFile::decodeName(argv[i]);
    // A name that is not valid text would come back as another name: refused, not guessed at.
    if (QFile::encodeName(arguments.back()) != QByteArray(argv[i])) {
      std::fprintf(stderr, "taxprint: argument %d is not valid UTF-8 text; give the file a name in UTF-8\n", i);
      return 1;
    }
  }

  SetDefaultDestinationChoice(OpenDefaultDestination);

  const bool editor = WantsEditor(arguments);
  if (editor || WantsWindow(arguments)) {
    const QString file = editor ? EditorFile(arguments) : WindowFile(arguments);
    // Qt would end the process with an abort and a hint about reinstalling.
    const QString missing = MissingDisplay(QProcessEnvironment::systemEnvironment());
    if (!missing.isEmpty()) {
      // Translators need an application object, and the window's needs a display.
      int coreArgc = 1;
      QCoreApplication core(coreArgc, argv);
      InstallTranslators(QLocale::system().uiLanguages().value(0));
      std::fputs(NoDisplayMessage(MissingDisplay(QProcessEnvironment::systemEnvironment()), file).toUtf8().constData(), stderr);
      return 1;
    }
    GuardedApplication application(argc, argv);
    InstallTranslators(QLocale::system().uiLanguages().value(0));
    if (editor) return RunProgram([&file] { StartEditor(file); });
    if (file.isEmpty()) return RunProgram(StartUp);
    return RunProgram([&file] { StartUpWithFile(file); });
  }

  // The command line needs no display: Qt draws offscreen whatever the environment says, and
  // gets no argument of ours to read as one of its own (such as -platform).
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  std::optional<QuietQtStartUp> quiet(std::in_place);
  std::optional<GuardedApplication> graphical;
  std::optional<GuardedCoreApplication> core;
  if (MayPrint(arguments)) {
    graphical.emplace(qtArgc, argv);
  } else {
    core.emplace(qtArgc, argv);
  }
  quiet.reset();
  InstallTranslators(QLocale::system().uiLanguages().value(0));
  try {
    return RunCommandLine(arguments, stdout, stderr);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "taxprint: %s\n", error.what());
    return 2;
  }
}
