#pragma once

#include <cstdint>

#include "platform/AnsiString.h"

// A colour as red, green and blue intensities of 0 to 255.
struct TColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const TColor&, const TColor&) = default;
};

inline constexpr TColor clBlack{0, 0, 0};
inline constexpr TColor clNavy{0, 0, 128};
inline constexpr TColor clRed{255, 0, 0};
inline constexpr TColor clWhite{255, 255, 255};

// The pen that lines and ellipse outlines are drawn with. Width is in device pixels.
struct TPen {
  TColor Color = clBlack;
  int Width = 1;
};

// The font that text is written in. Name is a face name in code page 949; Size is in
// typographic points, which the printer canvas turns into device pixels at its resolution.
// Width condenses the face horizontally, in percent of its own width (100: as designed), so
// that a long text can be set into a narrow box at its height.
struct TFont {
  AnsiString Name = "Arial";
  int Size = 8;
  TColor Color = clBlack;
  int Width = 100;
};

// How the brush fills: bsClear leaves text cells and ellipses unfilled, so that a text
// written over another leaves the other's glyphs whole.
enum TBrushStyle { bsSolid, bsClear };

// The brush that fills text cells and ellipses. It stays solid white unless changed.
struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};
