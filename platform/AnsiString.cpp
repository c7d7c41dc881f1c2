/*
 * Implements the byte string: a null C text becomes empty, Format writes numbers in the C numeric
 * locale, and indexing maps checked 1-based positions onto the std::string.
 */
#include "platform/AnsiString.h"

#include <locale.h>

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "platform/Exceptions.h"

AnsiString::AnsiString(const char* text) : bytes_(text != nullptr ? text : "") {}

AnsiString::AnsiString(const char* bytes, std::size_t length) : bytes_(bytes, length) {}

AnsiString::AnsiString(std::string bytes) : bytes_(std::move(bytes)) {}

AnsiString AnsiString::Format(const char* format, ...) {
  // Numbers are written the same whatever the user's locale: the form is laid out for '.'.
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  // The C numeric locale applies to this thread only and is restored before returning, so decimals
  // print with '.' under any user locale.
  const locale_t previous = uselocale(cLocale);
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  // A copy does the measuring, since a va_list cannot be reused once vsnprintf has read it.
  const int needed = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string out;
  if (needed > 0) {
    // The extra byte takes vsnprintf's closing zero; e.g. "%d" with 42 measures 2, writes into 3
    // bytes, then keeps 2.
    out.resize(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(needed));
  }
  va_end(args);
  uselocale(previous);
  return AnsiString(std::move(out));
}

void AnsiString::CheckPosition(int position) const {
  if (position < 1 || position > Length()) throw ERangeError("Range check error");
}

char& AnsiString::operator[](int position) {
  CheckPosition(position);
  return bytes_[static_cast<std::size_t>(position - 1)];
}

char AnsiString::operator[](int position) const {
  CheckPosition(position);
  return bytes_[static_cast<std::size_t>(position - 1)];
}

AnsiString& AnsiString::operator+=(const AnsiString& other) {
  bytes_ += other.bytes_;
  return *this;
}
