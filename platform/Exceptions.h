#pragma once

#include <QString>
#include <exception>
#include <string>
#include <utility>

#include "platform/AnsiString.h"

// The root of every error the toolkit raises. The message is code page 949 text, shown to the
// user as it stands by the application's exception display.
class Exception : public std::exception {
 public:
  explicit Exception(AnsiString message) : message_(std::move(message)) {}
  const AnsiString& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  AnsiString message_;
};

// The printer's job-state errors and every failure of the printing system.
class EPrinter : public Exception {
  using Exception::Exception;
};

// A byte position outside a text.
class ERangeError : public Exception {
  using Exception::Exception;
};

// A file that cannot be opened: "Cannot open file NAME". Reason() holds what the system said
// (such as "No such file or directory"), kept apart so that the message stays the toolkit's own
// words; a caller that explains more may append it.
class EFOpenError : public Exception {
 public:
  explicit EFOpenError(AnsiString message, AnsiString reason = AnsiString())
      : Exception(std::move(message)), reason_(std::move(reason)) {}
  const AnsiString& Reason() const { return reason_; }

 private:
  AnsiString reason_;
};

// A file whose header is not that of a bitmap.
class EInvalidGraphic : public Exception {
  using Exception::Exception;
};

// A file that ends before the data its header promises.
class EReadError : public Exception {
  using Exception::Exception;
};

// For the toolkit's own fixed messages (such as "Printing in progress", "Cannot open file
// NAME"), which keep their words in every language: a sentence that says the same in the
// user's language, shown beside the message. Empty for every other message, and when the
// program's texts are not translated.
QString ToolkitNote(const Exception& error);
