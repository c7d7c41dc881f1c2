#include "platform/Application.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QMessageBox>
#include <QTimer>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <iterator>

#include "platform/Codepage.h"
#include "platform/Form.h"
#include "platform/Interruption.h"
#include "platform/Printer.h"

namespace {

TApplication theApplication;

constexpr int kInterruptingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The self-pipe: the handler only writes the signal's number into it (all a handler may
// safely do); the event loop reads it and does the rest.
int signalPipe[2] = {-1, -1};
struct sigaction previousActions[std::size(kInterruptingSignals)];

void NoteSignal(int signal) {
  const int savedErrno = errno;
  NoteInterruption(signal);
  const unsigned char number = static_cast<unsigned char>(signal);
  // A full pipe already holds a signal that will end the process; this one may go.
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
  errno = savedErrno;
}

void InstallSignalHandling(QCoreApplication* application) {
  if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw Exception("Cannot prepare for signals: the process has no file descriptors left");
  }
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, application);
  QObject::connect(notifier, &QSocketNotifier::activated, application, [] {
    unsigned char number = 0;
    if (::read(signalPipe[0], &number, 1) == 1) Application->Interrupt(number);
  });
  SetInterruptionAction([](int signal) { Application->Interrupt(signal); });
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kInterruptingSignals); ++i) {
    ::sigaction(kInterruptingSignals[i], &action, &previousActions[i]);
  }
}

// Delivers an event through `deliver`; whatever escapes the handler goes to
// Application->HandleException instead of into Qt.
template <class Deliver>
bool DeliverGuarded(const Deliver& deliver) {
  try {
    return deliver();
  } catch (...) {
    Application->HandleException();
    return false;
  }
}

void RestoreSignalHandling() {
  SetInterruptionAction(nullptr);
  for (std::size_t i = 0; i < std::size(kInterruptingSignals); ++i) {
    ::sigaction(kInterruptingSignals[i], &previousActions[i], nullptr);
  }
}

}  // namespace

TApplication* const Application = &theApplication;

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) { InstallSignalHandling(this); }

GuardedApplication::~GuardedApplication() { RestoreSignalHandling(); }

GuardedCoreApplication::GuardedCoreApplication(int& argc, char** argv) : QCoreApplication(argc, argv) {
  InstallSignalHandling(this);
}

GuardedCoreApplication::~GuardedCoreApplication() { RestoreSignalHandling(); }

bool GuardedCoreApplication::notify(QObject* receiver, QEvent* event) {
  return DeliverGuarded([&] { return QCoreApplication::notify(receiver, event); });
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}

void TApplication::Initialize() {
  if (QApplication::instance() == nullptr) throw Exception("The application has no event loop");
  QApplication::setApplicationName(QStringLiteral("taxprint"));
  // The icon's reader is a plugin that takes a few milliseconds to load; the window need not
  // wait for it to appear, so the icon is set once the event loop turns.
  QTimer::singleShot(0, [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON.ico"))); });
}

void TApplication::Adopt(TForm* form) {
  if (mainForm_ == nullptr) mainForm_ = form;
}

void TApplication::Run() {
  if (mainForm_ != nullptr) {
    mainForm_->show();
    QApplication::exec();
  }
  if (Printer()->Printing()) {
    try {
      Printer()->EndDoc();
    } catch (const Exception& error) {
      Printer()->Abort();
      ShowException(error);
    }
  }
}

void TApplication::ShowException(const Exception& error) {
  if (OnException) {
    OnException(error);
    return;
  }
  // The toolkit's own messages stay as they are; a sentence in the user's language goes below.
  const QString note = ToolkitNote(error);
  if (Printer()->Printing()) {
    ShowErrorWithoutWaiting(ToUnicode(error.Message()), note);
    return;
  }
  QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), ToUnicode(error.Message()), QMessageBox::Ok, mainForm_);
  box.setInformativeText(note);
  box.exec();
}

void TApplication::ShowErrorWithoutWaiting(const QString& text, const QString& note) {
  if (errorBoxDuringJob_ == nullptr) {
    errorBoxDuringJob_ = new QMessageBox(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, mainForm_);
    errorBoxDuringJob_->setAttribute(Qt::WA_DeleteOnClose);
    // An open box is no reason to go on: closing the window still ends the program.
    errorBoxDuringJob_->setAttribute(Qt::WA_QuitOnClose, false);
    errorBoxDuringJob_->setModal(false);
  } else {
    errorBoxDuringJob_->setText(text);
  }
  errorBoxDuringJob_->setInformativeText(note);
  errorBoxDuringJob_->show();
  errorBoxDuringJob_->raise();
  errorBoxDuringJob_->activateWindow();
}

void TApplication::ShowInformation(const AnsiString& text) {
  if (OnInformation) {
    OnInformation(text);
    return;
  }
  // Nothing waits on the box: what it tells has already happened, and the window stays usable.
  auto* box = new QMessageBox(QMessageBox::Information, QApplication::applicationName(), ToUnicode(text),
                              QMessageBox::Ok, mainForm_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

void TApplication::HandleException() noexcept {
  try {
    try {
      throw;
    } catch (const Exception& error) {
      ShowException(error);
    } catch (...) {
      ShowException(Exception(""));
    }
  } catch (...) {
    // The display itself failed; there is nobody left to tell.
  }
}

void TApplication::Interrupt(int signal) noexcept {
  try {
    Printer()->Abort();
    // Standard error is the one place left to name a job the printing system may still hold.
    const QString leftover = Printer()->Leftover();
    if (!leftover.isEmpty()) std::fprintf(stderr, "taxprint: %s\n", leftover.toLocal8Bit().constData());
  } catch (...) {
    // The process ends either way; the destination has already let go of the job.
  }
  std::fflush(nullptr);
  ::_exit(128 + signal);
}
