#include <QFile>
#include <QStringList>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/Program.h"
#include "output/DestinationChoice.h"
#include "platform/Application.h"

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

  if (WantsWindow(arguments)) {
    GuardedApplication application(argc, argv);
    const QString file = WindowFile(arguments);
    if (file.isEmpty()) return RunProgram(StartUp);
    return RunProgram([&file] { StartUpWithFile(file); });
  }

  // The command line needs no display: Qt draws offscreen whatever the environment says, and
  // gets no argument of ours to read as one of its own (such as -platform).
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  GuardedApplication application(qtArgc, argv);
  try {
    return RunCommandLine(arguments, stdout, stderr);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "taxprint: %s\n", error.what());
    return 2;
  }
}
