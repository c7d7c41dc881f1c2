#pragma once

#include <vector>

// The rules of one copy of the form, as offsets in form units from the copy origin.
struct FrameRule {
  int width;  // device pixels: 8 thick, 4 thin
  int x1, y1, x2, y2;
};

// The 99 rules of a copy in drawing order: 23 thick, then 76 thin.
const std::vector<FrameRule>& FrameRules();

// Where the upper copy of a sheet starts on the page, in form units; the lower copy lies 1500
// units below it, exactly 3600 device pixels, so both copies measure alike.
inline constexpr int kCopyOriginX = 100;
inline constexpr int kUpperCopyOriginY = 100;

// The room a text has before the rules to its right, in device pixels: from the left of a text
// written at the offset (x, y) of a copy at `points` to the near edge of the pen of the first
// vertical rule to its right that its cell meets (the outer frame is a rule too). Zero when no
// rule stands to its right.
int RoomBeforeNextRule(int x, int y, int points);

// The seal circle at the right end of the recipient's name cell, offsets from the copy origin
// (left, top, right, bottom); its outline is drawn with the thin rules' pen. The buyer's
// representative ends before it.
struct SealCircle {
  int left, top, right, bottom;
};
inline constexpr SealCircle kSealCircle{1475, 245, 1509, 279};

// The line between the two copies of a sheet, offsets from the upper copy's origin.
inline constexpr FrameRule kCutLine{4, 100, 1400, 1600, 1400};
