#pragma once

#include <QStringList>
#include <cstdio>

// The program's command line. With no argument, or one that is a file, the program is the
// window (WindowFile tells which file, if any); every other command line is run here without
// a window or a display:
//   taxprint --print FILE... [--printer QUEUE]   one job per file, in order
//   taxprint --print FILE --pdf OUT.pdf           one job into a new PDF file, never replaced
//   taxprint --check FILE...                      checks the files, prints nothing
//   taxprint --edit [FILE]                        the invoice editor's window (see WantsEditor)
//   taxprint --help | --version
// Every file (with its stamp) is checked before any job starts. Exit codes: 0 when everything
// was printed (or checked), 1 when a file or the command line was refused and nothing was
// printed, 2 when printing failed; then the message says which files were printed. A file's
// warnings refuse nothing: --check lists them with its findings, --print on `err` before the
// first job. Messages go to `err`; what was printed where (or the check's findings) to `out`,
// and a write to `out` that fails is an error: 2 when a job was printed by then, 1 otherwise.

// True when `arguments` (without the program's name) ask for the window.
bool WantsWindow(const QStringList& arguments);
// The invoice file the window prints, or empty for the sample.
QString WindowFile(const QStringList& arguments);

// True when `arguments` ask for the invoice editor: --edit, alone or with one FILE. Any other
// use of --edit is refused by RunCommandLine.
bool WantsEditor(const QStringList& arguments);
// The file the editor opens, or empty for a new invoice.
QString EditorFile(const QStringList& arguments);

// True when the command line may print pages (it starts with --print): only then does it
// need a graphical application object; any other command runs on a core one.
bool MayPrint(const QStringList& arguments);

// Runs a command line that does not want the window; gives the exit code. Needs the
// application object; `err` gets a progress line for long jobs when it is a terminal.
int RunCommandLine(const QStringList& arguments, std::FILE* out, std::FILE* err);
