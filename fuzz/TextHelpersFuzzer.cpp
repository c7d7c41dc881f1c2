// Runs the text helpers on arbitrary bytes and checks what callers rely on. The first byte
// picks the split limit, the second and third an offset and a position; the rest is the text.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "invoice/TaxPrint.h"
#include "invoice/TextHelpers.h"
#include "platform/Exceptions.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int limit = 3 + data[0] % 60;
  const int offset = data[1] % 24;
  const int position = static_cast<int>(static_cast<std::int8_t>(data[2]));
  AnsiString text(reinterpret_cast<const char*>(data + 3), size - 3);
  const TaxPrint helpers;

  // Split points: only for texts longer than the limit, as the form's callers ask.
  if (text.Length() > limit) {
    const int split = helpers.SplitPoint(text, limit);
    Check(split >= 1 && split <= limit);
    // The second line starts on a character's first byte.
    int start = 1;
    while (start < split) start += static_cast<unsigned char>(text[start]) >= 0x80 ? 2 : 1;
    Check(start == split);
  }

  const AnsiString piece = helpers.SubText(text, offset, 2);
  Check(piece.Length() <= 2);
  Check(piece.Length() == std::max(0, std::min(2, text.Length() - offset)));

  const AnsiString grouped = helpers.GroupThousands(text);
  Check(!grouped.IsEmpty());
  const AnsiString total = AnsiString::Format("%11s", grouped.c_str());
  Check(total.Length() >= 11);

  try {
    char& byte = CharAt(text, position);
    Check(position >= 1 && position <= text.Length());
    byte = 'x';
  } catch (const ERangeError&) {
    Check(position < 1 || position > text.Length());
  }

  (void)DecimalText(TextToInteger(text));
  const double price = TextToFloat(text);
  const AnsiString printed = AnsiString::Format("%0.2f", price);
  Check(!printed.IsEmpty());
  return 0;
}
