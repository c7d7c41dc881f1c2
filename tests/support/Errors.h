// What a call threw, as the text a test compares: the message of the toolkit's error.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <string>
#include <utility>

#include "platform/Codepage.h"
#include "platform/Exceptions.h"

// Runs the call and gives the message bytes of the `Error` it threw, or `none` when it threw
// nothing; any other exception passes through.
template <typename Error, typename Call>
std::string ThrownMessage(Call&& call, const std::string& none) {
  try {
    std::forward<Call>(call)();
  } catch (const Error& error) {
    return error.Message().Bytes();
  }
  return none;
}

// The same as ThrownMessage with the message converted to UTF-8, as the error display shows it.
template <typename Error, typename Call>
std::string ThrownMessageUtf8(Call&& call, const std::string& none) {
  try {
    std::forward<Call>(call)();
  } catch (const Error& error) {
    return ToUnicode(error.Message()).toStdString();
  }
  return none;
}

// A message with the time of a wait it reports ("waited 0.3 s") as "waited N s": on a loaded
// machine the wait takes longer, and the rest of the message is what a test compares.
inline std::string AnyWait(const std::string& message) {
  static const QRegularExpression seconds(QStringLiteral("waited [0-9.]+ s"));
  return QString::fromStdString(message).replace(seconds, QStringLiteral("waited N s")).toStdString();
}

// The message of the EPrinter a call threw, or "(no error)".
template <typename Call>
std::string PrinterError(Call&& call) {
  return ThrownMessage<EPrinter>(std::forward<Call>(call), "(no error)");
}
