#include "app/Program.h"

#include "app/Unit1.h"
#include "platform/Application.h"

void StartUp() {
  Application->Initialize();
  Application->CreateForm(Form1);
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
