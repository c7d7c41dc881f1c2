#include "app/Program.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
  GuardedApplication application(argc, argv);
  return RunProgram(StartUp);
}
