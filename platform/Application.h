#pragma once

#include <QApplication>
#include <QPointer>
#include <functional>

#include "platform/Exceptions.h"

class QMessageBox;
class TForm;

// The Qt application the program runs in. No exception ever leaves an event handler into Qt:
// whatever escapes one is handed to Application->HandleException here.
//
// While it lives, SIGTERM, SIGINT and SIGHUP interrupt the program cleanly: the signal is
// noted at once and acted on by the event loop (at the latest at the next page hand-over,
// which processes events), or by a loop that runs without events and looks at the note
// (StopIfInterrupted, platform/Interruption.h), where Application->Interrupt throws away an
// open job and ends the process with status 128 + the signal number. The signals' earlier
// dispositions come back when it goes.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv);
  ~GuardedApplication() override;
  bool notify(QObject* receiver, QEvent* event) override;
};

// The same for work that paints nothing and shows nothing (checking invoice files, help): no
// font database or platform is set up, which costs more than such a command itself.
class GuardedCoreApplication : public QCoreApplication {
 public:
  GuardedCoreApplication(int& argc, char** argv);
  ~GuardedCoreApplication() override;
  bool notify(QObject* receiver, QEvent* event) override;
};

// The application object: creates the main form, runs the message loop and shows errors.
// It needs a QApplication (normally a GuardedApplication) to exist first.
//
// ShowException shows a message box with the error icon and the exception's message, unless
// OnException is set, in which case the hook gets the exception instead (tests use it to see
// what a user would be shown). While a print job is open (an error of a click that came
// during the job's wait or page hand-over) the box waits on nobody, for the job goes on only
// once the call returns: the job keeps running, its waits stay bounded and the window takes a
// close; such a box is one at a time, a further error while it is open showing in it and
// bringing it to the front. HandleException turns whatever is being thrown into an
// Exception (a foreign one into an Exception with an empty message) and shows it.
class TApplication {
 public:
  std::function<void(const Exception&)> OnException;
  // When set, gets what ShowInformation would show in a box (tests use it, as OnException).
  std::function<void(const AnsiString&)> OnInformation;

  void Initialize();

  // Creates a form, kept for the life of the process; the first one created becomes the
  // main form, shown by Run.
  template <typename FormClass>
  void CreateForm(FormClass*& reference) {
    reference = new FormClass();
    Adopt(reference);
  }

  // Shows the main form and dispatches events until it is closed. A print job still open
  // then is ended, as the printer would end it when the program goes.
  void Run();

  TForm* MainForm() const { return mainForm_; }

  void ShowException(const Exception& error);
  // Tells the user something that is not an error: a message box with the information icon
  // that nothing waits on (the call returns while it is shown), unless OnInformation is set,
  // in which case the hook gets the text instead.
  void ShowInformation(const AnsiString& text);
  // Call from a catch block only.
  void HandleException() noexcept;

  // Ends the process after the signal `signal`: a print job still open is aborted, not ended
  // (the printing system gets nothing of it and no temporary file stays; what it may still
  // hold is named on standard error), and the exit status is 128 + signal. Nothing after this call runs: no handler resumes, no window
  // closes, no message is shown.
  [[noreturn]] void Interrupt(int signal) noexcept;

 private:
  void Adopt(TForm* form);
  void ShowErrorWithoutWaiting(const QString& text, const QString& note);

  TForm* mainForm_ = nullptr;
  QPointer<QMessageBox> errorBoxDuringJob_;
};

// The one application object of the process.
extern TApplication* const Application;
