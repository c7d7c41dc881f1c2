#include "app/CommandLine.h"

#include <sys/stat.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <unistd.h>
#include <vector>

#include "app/PrintCommand.h"
#include "input/JsonInvoiceFile.h"
#include "output/DestinationChoice.h"
#include "output/PdfFileDestination.h"
#include "platform/Codepage.h"
#include "platform/Exceptions.h"
#include "platform/Interruption.h"
#include "platform/Printer.h"

namespace {

struct CommandLineTexts {
  Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

constexpr int kExitRefused = 1;
constexpr int kExitPrintingFailed = 2;
// Jobs up to this many sheets print too fast for a progress line to help.
constexpr int kProgressAbove = 5;
const char* const kNeedsMoreMemory = QT_TRANSLATE_NOOP("CommandLine", "the file needs more memory than the machine allows");

const char* const kUsage = QT_TRANSLATE_NOOP(
    "CommandLine",
    "Usage: taxprint [FILE]\n"
    "       taxprint --print FILE... [--printer QUEUE]\n"
    "       taxprint --print FILE --pdf OUT.pdf\n"
    "       taxprint --check FILE...\n"
    "       taxprint --edit [FILE]\n"
    "       taxprint --help | --version\n"
    "\n"
    "Prints Korean VAT tax invoices. Without an argument the window prints a sample invoice;\n"
    "with FILE, a click prints the invoices in FILE (read anew at every click).\n"
    "\n"
    "  --print FILE...    print each file as one job, without a window, on the default printer\n"
    "  --printer QUEUE    print on the CUPS queue QUEUE instead\n"
    "  --pdf OUT.pdf      write the job of one FILE into the new PDF file OUT.pdf (an existing\n"
    "                     file is never replaced)\n"
    "  --check FILE...    check the files and print nothing\n"
    "  --edit [FILE]      write invoices in the editor's window (FILE, or a new invoice)\n"
    "\n"
    "FILE is a UTF-8 JSON invoice file (see examples/sample.json, installed in\n"
    "share/doc/taxprint/examples). Every file is checked before anything is printed; what does\n"
    "not add up is warned about. Exit status: 0 all printed, 1 refused (nothing printed), 2\n"
    "printing failed.\n");

struct Command {
  enum class Kind { Help, Version, Print, Check } kind = Kind::Help;
  QStringList files;
  QString queue;
  QString pdf;
};

class UsageError {
 public:
  explicit UsageError(QString what) : what_(std::move(what)) {}
  const QString& What() const { return what_; }

 private:
  QString what_;
};

// How the option `name` is written: -h, --help.
QString Written(const QString& name) { return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name; }

Command Parse(const QStringList& arguments) {
  if (arguments.isEmpty()) throw UsageError(CommandLineTexts::tr("no command given"));
  // What the editor takes went to the window before the command line was read.
  if (arguments[0] == QLatin1String("--edit")) throw UsageError(CommandLineTexts::tr("--edit takes at most one FILE"));
  const struct {
    QCommandLineOption option;
    Command::Kind kind;
  } commands[] = {
      {QCommandLineOption(QStringList{QStringLiteral("help"), QStringLiteral("h")}), Command::Kind::Help},
      {QCommandLineOption(QStringList{QStringLiteral("version"), QStringLiteral("v")}), Command::Kind::Version},
      {QCommandLineOption(QStringLiteral("print")), Command::Kind::Print},
      {QCommandLineOption(QStringLiteral("check")), Command::Kind::Check},
  };
  QCommandLineParser parser;
  for (const auto& command : commands) parser.addOption(command.option);
  parser.addOptions({QCommandLineOption(QStringLiteral("printer"), QString(), QStringLiteral("QUEUE")),
                     QCommandLineOption(QStringLiteral("pdf"), QString(), QStringLiteral("OUT.pdf"))});
  // Whatever it refuses, the checks below refuse too, in the program's own words and in order.
  parser.parse(QStringList(QStringLiteral("taxprint")) + arguments);

  // The command comes first, written whole.
  const QString& first = arguments[0];
  if (!first.startsWith(QLatin1Char('-'))) {
    throw UsageError(CommandLineTexts::tr("one FILE opens the window; to print several, use --print FILE..."));
  }
  const QString name = parser.optionNames().value(0);
  const auto named = std::find_if(std::begin(commands), std::end(commands), [&name](const auto& command) { return command.option.names().contains(name); });
  if (named == std::end(commands) || first != Written(name)) throw UsageError(CommandLineTexts::tr("unknown option %1").arg(first));
  Command command;
  command.kind = named->kind;
  if ((command.kind == Command::Kind::Help || command.kind == Command::Kind::Version) && arguments.size() > 1) {
    throw UsageError(CommandLineTexts::tr("%1 takes no argument").arg(first));
  }

  // The parser alone would also take -hv for -h -v, --pdf=OUT.pdf or a second command. The first
  // argument that looks like an option but is none of ours is refused once the options before it
  // have passed, so that the first mistake is the one named.
  QString unknown;
  int before = 0;
  for (int i = 1; i < arguments.size() && arguments[i] != QLatin1String("--") && unknown.isEmpty(); ++i) {
    if (arguments[i] == QLatin1String("--printer") || arguments[i] == QLatin1String("--pdf")) {
      ++before;
      ++i;  // its value, judged below
    } else if (arguments[i].startsWith(QLatin1Char('-')) && arguments[i].size() > 1) {
      unknown = arguments[i];
    }
  }

  // --printer and --pdf, in the order given.
  QStringList seen;
  for (const QString& option : parser.optionNames().mid(1, before)) {
    const QString written = Written(option);
    if (command.kind != Command::Kind::Print) throw UsageError(CommandLineTexts::tr("%1 goes with --print").arg(written));
    const QStringList values = parser.values(option);
    const qsizetype occurrence = seen.count(option);
    seen << option;
    if (occurrence >= values.size() || values[0].isEmpty()) throw UsageError(CommandLineTexts::tr("%1 needs a value").arg(written));
    if (occurrence > 0) throw UsageError(CommandLineTexts::tr("%1 is given twice").arg(written));
    // A value that looks like an option is far more often a forgotten value than a name; a lone -
    // is refused too, as standard output is no place for a job.
    const QString& value = values[0];
    const bool isFile = option == QLatin1String("pdf");
    if (value.startsWith(QLatin1Char('-'))) {
      throw UsageError(isFile ? CommandLineTexts::tr("%1 needs a value, not %2; for a file of that name, use ./%2").arg(written, value)
                              : CommandLineTexts::tr("%1 needs a value, not %2").arg(written, value));
    }
    (isFile ? command.pdf : command.queue) = value;
  }
  if (!unknown.isEmpty()) throw UsageError(CommandLineTexts::tr("unknown option %1").arg(unknown));
  command.files = parser.positionalArguments();
  if (command.kind == Command::Kind::Print || command.kind == Command::Kind::Check) {
    if (command.files.isEmpty()) throw UsageError(CommandLineTexts::tr("%1 needs at least one FILE").arg(first));
  }
  if (!command.queue.isEmpty() && !command.pdf.isEmpty()) {
    throw UsageError(CommandLineTexts::tr("--printer and --pdf exclude each other"));
  }
  if (!command.pdf.isEmpty() && command.files.size() != 1) {
    throw UsageError(CommandLineTexts::tr("--pdf writes the job of exactly one FILE"));
  }
  return command;
}

void Say(std::FILE* stream, const QString& line) {
  std::fputs(line.toUtf8().constData(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

// Standard output as a command writes it. What does not reach it (a full disk, a closed pipe)
// is lost to the user, which makes the command's run an error: the first failure is kept.
class Output {
 public:
  explicit Output(std::FILE* stream) : stream_(stream) {}

  void Write(const QByteArray& bytes) {
    errno = 0;
    if ((std::fputs(bytes.constData(), stream_) < 0 || std::fflush(stream_) != 0) && error_ == 0) {
      error_ = errno != 0 ? errno : EIO;
    }
  }
  void Line(const QString& line) { Write(line.toUtf8() + '\n'); }

  // True when everything written has reached the stream; otherwise says so on `err`.
  bool Delivered(std::FILE* err) const {
    if (error_ == 0) return true;
    Say(err, CommandLineTexts::tr("taxprint: cannot write to standard output: %1").arg(QString::fromLocal8Bit(std::strerror(error_))));
    return false;
  }

 private:
  std::FILE* stream_;
  int error_ = 0;
};

// Hands `say` the warnings of a file, one line each, "FILE: warning: PLACE: WHAT" after
// `prefix`, then with `notes` its texts fitted into their boxes, "FILE: note: PLACE: HOW". A line
// at a time: a file may have hundreds of thousands. A file of many takes seconds to list, with
// no event loop to see a signal, so the signal's note is looked at before each line.
void SayFindings(const QString& prefix, const CheckedInvoiceFile& file, bool notes, const std::function<void(const QString&)>& say) {
  for (const InvoiceWarning& warning : file.Warnings()) {
    StopIfInterrupted();
    say(CommandLineTexts::tr("%1%2: warning: %3").arg(prefix, file.Path(), WarningText(warning)));
  }
  if (!notes) return;
  for (const InvoiceWarning& note : file.Notes()) {
    StopIfInterrupted();
    say(CommandLineTexts::tr("%1: note: %2").arg(file.Path(), WarningText(note)));
  }
}

// Reads and checks every file; each refusal is reported. Gives the files when all are fine.
bool CheckAll(const QStringList& paths, std::vector<CheckedInvoiceFile>& files, std::FILE* err) {
  bool allFine = true;
  for (const QString& path : paths) {
    try {
      files.emplace_back(path);
    } catch (const Exception& refusal) {
      Say(err, QStringLiteral("taxprint: ") + ToUnicode(refusal.Message()));
      allFine = false;
    } catch (const std::bad_alloc&) {
      // What was read of the file is given back as the exception leaves, so there is room to say so.
      Say(err, QStringLiteral("taxprint: %1: %2").arg(path, CommandLineTexts::tr(kNeedsMoreMemory)));
      allFine = false;
    }
  }
  return allFine;
}

// Selects the job's destination for the life of the object.
class CommandDestination {
 public:
  explicit CommandDestination(const Command& command) {
    if (!command.pdf.isEmpty()) {
      const QString path = command.pdf;
      SetPrintDestinationFactory([path]() -> std::unique_ptr<PrintDestination> { return PdfFileDestination::NewFile(path); });
    } else if (!command.queue.isEmpty()) {
      const QString queue = command.queue;
      SetPrintDestinationFactory([queue] { return OpenQueueDestination(queue); });
    }
  }
  ~CommandDestination() { SetPrintDestinationFactory(nullptr); }
  CommandDestination(const CommandDestination&) = delete;
  CommandDestination& operator=(const CommandDestination&) = delete;
};

int Print(const Command& command, Output& out, std::FILE* err) {
  std::vector<CheckedInvoiceFile> files;
  bool fine = CheckAll(command.files, files, err);
  if (!command.pdf.isEmpty()) {
    // Refused here, before any job: a taken name (a dangling link included) or a missing folder.
    struct stat info {};
    const QString folder = QFileInfo(command.pdf).path();
    if (::lstat(QFile::encodeName(command.pdf).constData(), &info) == 0) {
      Say(err, CommandLineTexts::tr("taxprint: %1 exists already; a PDF file is never replaced").arg(command.pdf));
      fine = false;
    } else if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      Say(err, CommandLineTexts::tr("taxprint: %1: there is no folder %2 to write it in").arg(command.pdf, folder));
      fine = false;
    }
  }
  if (!fine) {
    Say(err, CommandLineTexts::tr("taxprint: nothing was printed"));
    return kExitRefused;
  }

  // What may be wrong but is printed all the same is said first, where it is not mistaken for
  // the lines that say where the jobs went.
  for (const CheckedInvoiceFile& file : files) {
    SayFindings(QStringLiteral("taxprint: "), file, false, [err](const QString& line) { Say(err, line); });
  }

  const CommandDestination destination(command);
  const bool terminal = ::isatty(::fileno(err)) == 1;
  QStringList printed;
  for (const CheckedInvoiceFile& file : files) {
    const int sheets = file.Count();
    const bool showProgress = terminal && sheets > kProgressAbove;
    std::optional<QString> failure;
    try {
      PrintInvoices(file, [&](int sheet, int total) {
        if (!showProgress) return;
        std::fputc('\r', err);
        std::fputs(CommandLineTexts::tr("%1: sheet %2 of %3").arg(file.Path()).arg(sheet).arg(total).toUtf8().constData(), err);
        std::fflush(err);
      });
    } catch (const Exception& error) {
      // The toolkit's own messages keep their words; a sentence in the user's language follows.
      const QString note = ToolkitNote(error);
      failure = note.isEmpty() ? ToUnicode(error.Message()) : QStringLiteral("%1 (%2)").arg(ToUnicode(error.Message()), note);
    } catch (const std::bad_alloc&) {
      failure = CommandLineTexts::tr(kNeedsMoreMemory);
    }
    if (showProgress) std::fputc('\n', err);
    if (failure) {
      Say(err, CommandLineTexts::tr("taxprint: %1: printing failed: %2").arg(file.Path(), *failure));
      Say(err, printed.isEmpty() ? CommandLineTexts::tr("taxprint: nothing was printed")
                                 : CommandLineTexts::tr("taxprint: printed before the failure: %1").arg(printed.join(QStringLiteral(", "))));
      return kExitPrintingFailed;
    }
    printed << file.Path();
    out.Line(Printer()->LastJobTarget());
    // Where a job went cannot be shown: no further job, as after a printing failure (and the
    // same exit code, since something was printed).
    if (!out.Delivered(err)) {
      Say(err, CommandLineTexts::tr("taxprint: printed before the failure: %1").arg(printed.join(QStringLiteral(", "))));
      return kExitPrintingFailed;
    }
  }
  return 0;
}

int Check(const Command& command, Output& out, std::FILE* err) {
  std::vector<CheckedInvoiceFile> files;
  const bool fine = CheckAll(command.files, files, err);
  for (const CheckedInvoiceFile& file : files) {
    SayFindings(QString(), file, true, [&out](const QString& line) { out.Line(line); });
    if (!file.ApprovalNumber().isEmpty()) {
      out.Line(CommandLineTexts::tr("%1: approval number %2").arg(file.Path(), file.ApprovalNumber()));
    }
    const auto invoices = static_cast<qlonglong>(file.Count());
    out.Line(file.Warnings().empty()
                 ? CommandLineTexts::tr("%1: %2 invoice(s), fine").arg(file.Path()).arg(invoices)
                 : CommandLineTexts::tr("%1: %2 invoice(s), %3 warning(s)").arg(file.Path()).arg(invoices).arg(static_cast<qlonglong>(file.Warnings().size())));
  }
  // Findings that did not reach the user are no check at all.
  if (!out.Delivered(err)) return kExitRefused;
  return fine ? 0 : kExitRefused;
}

}  // namespace

bool WantsWindow(const QStringList& arguments) {
  return arguments.isEmpty() || (arguments.size() == 1 && !arguments[0].startsWith(QLatin1Char('-')));
}

bool MayPrint(const QStringList& arguments) { return !arguments.isEmpty() && arguments[0] == QStringLiteral("--print"); }

QString WindowFile(const QStringList& arguments) { return arguments.size() == 1 ? arguments[0] : QString(); }

bool WantsEditor(const QStringList& arguments) {
  if (arguments.isEmpty() || arguments[0] != QLatin1String("--edit")) return false;
  if (arguments.size() == 1) return true;
  // The desktop's %f gives a name as it is; one that starts with - is written ./-x.json.
  return arguments.size() == 2 && !arguments[1].startsWith(QLatin1Char('-'));
}

QString EditorFile(const QStringList& arguments) { return WantsEditor(arguments) ? arguments.value(1) : QString(); }

int RunCommandLine(const QStringList& arguments, std::FILE* out, std::FILE* err) {
  Command command;
  try {
    command = Parse(arguments);
  } catch (const UsageError& error) {
    Say(err, CommandLineTexts::tr("taxprint: %1\nTry 'taxprint --help'.").arg(error.What()));
    return kExitRefused;
  }
  Output output(out);
  switch (command.kind) {
    case Command::Kind::Help:
      output.Write(CommandLineTexts::tr(kUsage).toUtf8());
      return output.Delivered(err) ? 0 : kExitRefused;
    case Command::Kind::Version:
      output.Write("taxprint " TAXPRINT_VERSION "\n");
      return output.Delivered(err) ? 0 : kExitRefused;
    case Command::Kind::Print:
      return Print(command, output, err);
    case Command::Kind::Check:
      return Check(command, output, err);
  }
  return kExitRefused;
}
