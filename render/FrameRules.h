#pragma once

#include <vector>

// The rules of one copy of the form, as offsets in form units from the copy origin.
struct FrameRule {
  int width;  // device pixels: 8 thick, 4 thin
  int x1, y1, x2, y2;
};

// The 99 rules of a copy in drawing order: 23 thick, then 76 thin.
const std::vector<FrameRule>& FrameRules();

// The line between the two copies of a sheet, offsets from the upper copy's origin.
inline constexpr FrameRule kCutLine{4, 100, 1400, 1600, 1400};
