#include <QGuiApplication>
#include <cstdio>

#include "app/PrintCommand.h"
#include "platform/Codepage.h"
#include "platform/Exceptions.h"
#include "platform/Printer.h"

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  try {
    PrintSampleInvoice();
    std::printf("Printed to %s\n", Printer()->LastJobTarget().toUtf8().constData());
  } catch (const Exception& error) {
    std::fprintf(stderr, "%s\n", ToUnicode(error.Message()).toUtf8().constData());
  }
  return 0;
}
