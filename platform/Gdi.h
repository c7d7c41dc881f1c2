#pragma once

// The printer canvas's device context and the one mapping-mode call made on it. The canvas
// works in device pixels with y downward, which is MM_TEXT; other modes are refused.
struct DeviceContext {
  int mapMode = 1;
};
using HDC = DeviceContext*;

inline constexpr int MM_TEXT = 1;

// Sets the mapping mode; gives the previous mode, or 0 when the mode is not supported or
// there is no device context.
inline int SetMapMode(HDC dc, int mode) {
  if (dc == nullptr || mode != MM_TEXT) return 0;
  const int previous = dc->mapMode;
  dc->mapMode = mode;
  return previous;
}
