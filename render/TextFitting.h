#pragma once

#include <optional>

#include "platform/AnsiString.h"

// How a data text is set into a box narrower than the text, as printed forms do: first
// condensed horizontally (same face and height, narrower glyphs) down to kNarrowestWidth
// percent, then, where that is not enough, also set smaller, down to half its size; the text's
// cell keeps its top-left corner either way. Widths come from the bytes alone (PrintedWidth),
// so that a reader can decide without fonts what the page will do.

// The narrowest a text is condensed to, in percent of its face's width.
inline constexpr int kNarrowestWidth = 60;

// The size and width a text is set at.
struct TextFit {
  int points;  // its own size, or smaller down to half of it (rounded up to a whole point)
  int width;   // percent of the face's width: 100, or condensed down to kNarrowestWidth

  bool Changed(int ownPoints) const { return points != ownPoints || width != 100; }
  friend bool operator==(const TextFit&, const TextFit&) = default;
};

// The largest size from `points` down to half of it at which `text` fits `room` device pixels
// condensed no narrower than kNarrowestWidth, and at that size the widest setting that fits
// (100 for a text that fits as it is). Nothing when the text does not fit even at half size
// and kNarrowestWidth.
std::optional<TextFit> FitText(const AnsiString& text, int points, int room);

// The smallest size a text of `points` is set at.
int SmallestFittedSize(int points);
