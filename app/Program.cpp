/*
 * Sets up translation and runs the program's start-up steps under one exception guard: a Korean
 * language loads the program's and Qt's Korean texts, and RunProgram hands whatever the steps
 * throw to the application's exception display.
 */
#include "app/Program.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/Unit1.h"
#include "platform/Application.h"

namespace {

QTranslator programTexts;
QTranslator qtTexts;

}  // namespace

void InstallTranslators(const QString& language) {
  if (QLocale(language).language() != QLocale::Korean) return;
  if (programTexts.load(QStringLiteral(":/i18n/taxprint_ko.qm"))) QCoreApplication::installTranslator(&programTexts);
  if (qtTexts.load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qtTexts);
  }
}

void RemoveTranslators() {
  QCoreApplication::removeTranslator(&programTexts);
  QCoreApplication::removeTranslator(&qtTexts);
}

void StartUp() { StartUpWithFile(QString()); }

void StartUpWithFile(const QString& invoiceFile) {
  Application->Initialize();
  Application->CreateForm(Form1);
  // Set after the form exists and before the loop runs, so its button sees the file from the first
  // click.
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
