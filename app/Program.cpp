#include "app/Program.h"

#include "app/Unit1.h"
#include "platform/Application.h"

void StartUp() { StartUpWithFile(QString()); }

void StartUpWithFile(const QString& invoiceFile) {
  Application->Initialize();
  Application->CreateForm(Form1);
  Form1->InvoiceFile = invoiceFile;
  Application->Run();
}

int RunProgram(const std::function<void()>& startUp) {
  try {
    startUp();
  } catch (...) {
    Application->HandleException();
  }
  return 0;
}
