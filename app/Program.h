#pragma once

#include <QString>
#include <functional>

// The program's start-up around its steps (initialise the application, create the main
// window, run the message loop): whatever leaves them is shown by the application's exception
// display, a foreign exception as one with an empty message, and the result is 0 in every case.
int RunProgram(const std::function<void()>& startUp);

// Translates the program's texts and Qt's own (the boxes' buttons) into Korean when `language`
// (a BCP 47 name, the user's first as Qt reads it) is Korean; otherwise the texts stay the
// English of the sources. Qt's Korean texts come from Qt's translations folder, and are left
// out without a word where it lacks them. RemoveTranslators undoes it.
void InstallTranslators(const QString& language);
void RemoveTranslators();

// The steps themselves.
void StartUp();
// The same, with a window whose button prints the invoices of `invoiceFile`.
void StartUpWithFile(const QString& invoiceFile);
