#include "platform/Application.h"

#include <QMessageBox>

#include "platform/Codepage.h"
#include "platform/Form.h"
#include "platform/Printer.h"

namespace {

TApplication theApplication;

}  // namespace

TApplication* const Application = &theApplication;

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    Application->HandleException();
    return false;
  }
}

void TApplication::Initialize() {
  if (QApplication::instance() == nullptr) throw Exception("The application has no event loop");
  QApplication::setApplicationName(QStringLiteral("taxprint"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON.ico")));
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
      ShowException(error);
    }
  }
}

void TApplication::ShowException(const Exception& error) {
  if (OnException) {
    OnException(error);
    return;
  }
  QMessageBox::critical(mainForm_, QApplication::applicationName(), ToUnicode(error.Message()));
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
