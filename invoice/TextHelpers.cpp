/*
 * Parses and formats the decimal texts the form prints and measures texts in half-cell steps per
 * byte. Both parsers skip leading white space and a sign, then stop at the first byte that does
 * not fit, so a text without digits reads as zero. The width helpers count each byte as half a
 * cell height, so a two-byte character takes a full cell.
 */
#include "invoice/TextHelpers.h"

#include <locale.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "invoice/TaxPrint.h"
#include "platform/Contract.h"
#include "platform/Fonts.h"

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

char& CharAt(AnsiString& text, int position) { return text[position]; }

char CharAt(const AnsiString& text, int position) { return text[position]; }

AnsiString DecimalText(long value) { return AnsiString::Format("%ld", value); }

long TextToInteger(const AnsiString& text) {
  const char* p = text.c_str();
  while (IsSpace(*p)) ++p;
  bool negative = false;
  // A sign is consumed even with no digit after it, so "-" and "abc" both give 0.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  std::uint64_t value = 0;
  for (; IsDigit(*p); ++p) value = value * 10 + static_cast<std::uint64_t>(*p - '0');
  // Two's-complement negation of the accumulated magnitude, so "-5" gives -5.
  if (negative) value = ~value + 1;
  return static_cast<long>(value);
}

double TextToFloat(const AnsiString& text) {
  // Only plain decimal notation counts: no hexadecimal, infinity or NaN spellings.
  const char* start = text.c_str();
  while (IsSpace(*start)) ++start;
  const char* p = start;
  if (*p == '+' || *p == '-') ++p;
  const char* digitsStart = p;
  while (IsDigit(*p)) ++p;
  bool anyDigit = p != digitsStart;
  if (*p == '.') {
    const char* fraction = ++p;
    while (IsDigit(*p)) ++p;
    anyDigit = anyDigit || p != fraction;
  }
  if (!anyDigit) return 0.0;
  // An exponent counts only when a digit follows it: in "2e" the e is left out and 2 is parsed.
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (IsDigit(*q)) {
      while (IsDigit(*q)) ++q;
      p = q;
    }
  }
  // The C locale keeps '.' as the decimal point whatever the process locale is; it is created
  // once.
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  const std::string number(start, p);
  return strtod_l(number.c_str(), nullptr, cLocale);
}

int PrintedWidth(const AnsiString& text, int points) {
  const std::int64_t bytes = static_cast<std::int64_t>(std::strlen(text.c_str()));
  // Rounds half up: 3 bytes at a cell height of 10 give (30 + 1) / 2 = 15 pixels.
  return static_cast<int>((bytes * TextCellHeight(points) + 1) / 2);
}

// The inverse of PrintedWidth: 15 pixels at a cell height of 10 hold 3 bytes; no room holds none.
int CharactersWithin(int pixels, int points) { return pixels <= 0 ? 0 : 2 * pixels / TextCellHeight(points); }

int TaxPrint::SplitPoint(AnsiString text, int limit) const {
  TAXPRINT_REQUIRE(text.Length() > limit);
  // A text with nothing before its first zero byte splits at its start.
  int result = 1;
  int position = 1;
  // Positions are 1-based; one past the end reads as a zero byte, which ends the scan.
  auto byteAt = [&text](int at) { return at <= text.Length() ? static_cast<unsigned char>(text[at]) : 0; };
  for (;;) {
    const unsigned char byte = byteAt(position);
    if (byte == 0) return result;
    // A byte of 0x80 or above opens a two-byte character. With two such characters and limit 4,
    // the next start 3 is kept and 5 exceeds the limit, so 3 is returned.
    position += byte >= 0x80 ? 2 : 1;
    if (position > limit) return result;
    result = position;
  }
}

AnsiString TaxPrint::SubText(const AnsiString& text, int offset, int count) const {
  if (offset < 0 || count <= 0 || offset >= text.Length()) return AnsiString();
  const int available = text.Length() - offset;
  // Clipped to what remains: offset 3 and count 10 on a 5-byte text give its last 2 bytes.
  return AnsiString(text.c_str() + offset, static_cast<std::size_t>(count < available ? count : available));
}

AnsiString TaxPrint::GroupThousands(const AnsiString& text) const {
  const long v = TextToInteger(text);
  // Values below 1000 print ungrouped, negative values included.
  if (v < 1000) return AnsiString::Format("%ld", v);
  // %3ld pads the leading group, so 12345 prints as " 12,345".
  if (v < 1000000) return AnsiString::Format("%3ld,%03ld", v / 1000, v % 1000);
  if (v < 1000000000) return AnsiString::Format("%3ld,%03ld,%03ld", v / 1000000, (v / 1000) % 1000, v % 1000);
  // Amounts reach 2,147,483,647: a fourth group, not a leading group of four digits.
  return AnsiString::Format("%ld,%03ld,%03ld,%03ld", v / 1000000000, (v / 1000000) % 1000, (v / 1000) % 1000, v % 1000);
}
