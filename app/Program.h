#pragma once

#include <QString>
#include <functional>

// The program's start-up around its steps (initialise the application, create the main
// window, run the message loop): whatever leaves them is shown by the application's exception
// display, a foreign exception as one with an empty message, and the result is 0 in every case.
int RunProgram(const std::function<void()>& startUp);

// The steps themselves.
void StartUp();
// The same, with a window whose button prints the invoices of `invoiceFile`.
void StartUpWithFile(const QString& invoiceFile);
