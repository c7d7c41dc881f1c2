#include "render/TextFitting.h"

#include <cstdint>
#include <cstring>

#include "platform/Fonts.h"

int SmallestFittedSize(int points) { return (points + 1) / 2; }

std::optional<TextFit> FitText(const AnsiString& text, int points, int room) {
  const std::int64_t bytes = static_cast<std::int64_t>(std::strlen(text.c_str()));
  // Twice the room, against the text's width at 100 % which is bytes × em / 2.
  const std::int64_t halfPixels = 2 * static_cast<std::int64_t>(room > 0 ? room : 0);
  for (int size = points; size >= SmallestFittedSize(points); --size) {
    const std::int64_t full = bytes * TextCellHeight(size);
    if (full <= halfPixels) return TextFit{size, 100};
    // The widest whole percentage whose width, rounded up, stays within the room.
    const std::int64_t width = 100 * halfPixels / full;
    if (width >= kNarrowestWidth) return TextFit{size, static_cast<int>(width)};
  }
  return std::nullopt;
}
