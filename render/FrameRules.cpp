// The rules of one copy of the form as a table, in the order they are drawn.

#include "render/FrameRules.h"

#include <algorithm>
#include <initializer_list>

#include "invoice/FormUnits.h"
#include "platform/Fonts.h"

namespace {

constexpr int kThick = 8;
constexpr int kThin = 4;
// Marks the coordinate that takes each of a row's values in turn.
constexpr int kEach = -1;

// A row of the rule table: one rule, or one rule per value in `each`.
struct RuleRow {
  int width;
  int x1, y1, x2, y2;
  std::vector<int> each = {};
};

std::vector<int> Series(int first, int step, int last) {
  std::vector<int> values;
  for (int value = first; value <= last; value += step) values.push_back(value);
  return values;
}

// Offsets from the copy origin; the outer frame runs from (0, 0) to (1530, 1110).
const std::vector<RuleRow>& RuleTable() {
  static const std::vector<RuleRow> table = {
      //  width   from            to               each
      {kThick, 0, 0, 1530, 0},                                          // outer frame, top
      {kThick, 1530, 0, 1530, 1110},                                    // outer frame, right
      {kThick, 1530, 1110, 0, 1110},                                    // outer frame, bottom
      {kThick, 0, 1110, 0, 0},                                          // outer frame, left
      {kThick, 50, 150, 760, 150},                                      // supplier box, top
      {kThick, 760, 150, 760, 310},                                     // supplier box, right
      {kThick, 760, 310, 50, 310},                                      // supplier box, bottom
      {kThick, 50, 310, 50, 150},                                       // supplier box, left
      {kThick, 1530, 150, 810, 150},                                    // recipient box, top
      {kThick, 810, 150, 810, 230},                                     // recipient box, left
      {kThick, 810, 230, 1530, 230},                                    // recipient box, bottom
      {kThick, 1230, 90, 1230, 150},                                    // serial number, left of the dash cell
      {kThick, 1290, 90, 1290, 150},                                    // serial number, right of the dash cell
      {kThick, 1100, 0, 1100, 150},                                     // number box, left edge
      {kThick, 0, 470, 1350, 470},                                      // date and amount band, top
      {kThick, 1350, 470, 1350, 660},                                   // tax box | remarks box
      {kThick, 1350, 660, 0, 660},                                      // date and amount band, bottom
      {kThick, kEach, 520, kEach, 660, {372, 525, 678}},                // supply value, groups of three
      {kThick, kEach, 520, kEach, 660, {890, 1043, 1196}},              // tax, groups of three
      {kThin, 1110, 90, 1530, 90},                                      // number box, between its rows
      {kThin, 1290, 0, 1290, 90},                                       // book number, volume | number
      {kThin, 1170, 90, 1170, 150},                                     // serial number, cell boundary
      {kThin, kEach, 90, kEach, 150, {1350, 1410, 1470}},               // serial number, cell boundaries
      {kThin, 1245, 120, 1275, 120},                                    // serial number, dash
      {kThin, 0, 150, 50, 150},                                         // supplier strip, top
      {kThin, 50, 230, 760, 230},                                       // supplier: reg. number | name
      {kThin, 50, 390, 760, 390},                                       // supplier: address | business type
      {kThin, 50, 310, 50, 470},                                        // supplier block, left below the box
      {kThin, 145, 150, 145, 470},                                      // supplier caption column
      {kThin, 200, 470, 200, 660},                                      // date box | supply value box
      {kThin, kEach, 230, kEach, 310, {450, 540}},                      // supplier "name" cell
      {kThin, kEach, 390, kEach, 470, {410, 460}},                      // supplier "item" cell
      {kThin, 760, 310, 760, 470},                                      // supplier block, right below the box
      {kThin, 760, 150, 810, 150},                                      // strip between the blocks, top
      {kThin, 810, 310, 1530, 310},                                     // recipient: name | address
      {kThin, 810, 390, 1530, 390},                                     // recipient: address | business type
      {kThin, 1330, 470, 1530, 470},                                    // band top, right part
      {kThin, 810, 230, 810, 470},                                      // recipient block, left below the box
      {kThin, 905, 150, 905, 470},                                      // recipient caption column
      {kThin, kEach, 230, kEach, 310, {1240, 1330}},                    // recipient "name" cell
      {kThin, kEach, 390, kEach, 470, {1180, 1230}},                    // recipient "item" cell
      {kThin, 0, 520, 1530, 520},                                       // band: captions | headings
      {kThin, 0, 560, 1350, 560},                                       // band: headings | digits
      {kThin, 1330, 660, 1530, 660},                                    // band bottom, right part
      {kThin, kEach, 520, kEach, 660, {70, 130}},                       // year | month | day
      {kThin, kEach, 520, kEach, 660, Series(270, 51, 831)},            // supply value digit columns
      {kThin, kEach, 470, kEach, 660, {820, 830}},                      // double rule, supply | tax
      {kThin, kEach, 520, kEach, 660, Series(890, 51, 1350)},           // tax digit columns
      {kThin, 0, kEach, 1530, kEach, {710, 785, 860, 935, 1010}},       // item table, row lines
      {kThin, 0, 1050, 1150, 1050},                                     // bottom row, captions | amounts
      {kThin, 50, 710, 50, 1010},                                       // item rows, month | day
      {kThin, kEach, 660, kEach, 1010, {100, 450, 580, 730, 900, 1200, 1400}},  // item table columns
      {kThin, kEach, 1010, kEach, 1110, {260, 480, 710, 930, 1150}},    // bottom row boxes
  };
  return table;
}

std::vector<FrameRule> Expand(const std::vector<RuleRow>& rows) {
  std::vector<FrameRule> rules;
  for (const RuleRow& row : rows) {
    if (row.each.empty()) {
      rules.push_back({row.width, row.x1, row.y1, row.x2, row.y2});
      continue;
    }
    for (int value : row.each) {
      auto pick = [value](int coordinate) { return coordinate == kEach ? value : coordinate; };
      rules.push_back({row.width, pick(row.x1), pick(row.y1), pick(row.x2), pick(row.y2)});
    }
  }
  return rules;
}

}  // namespace

const std::vector<FrameRule>& FrameRules() {
  static const std::vector<FrameRule> rules = Expand(RuleTable());
  return rules;
}

int RoomBeforeNextRule(int x, int y, int points) {
  const int left = ToDevice(kCopyOriginX + x);
  const int top = ToDevice(kUpperCopyOriginY + y);
  const int bottom = top + TextCellHeight(points);  // exclusive
  int nearest = -1;
  for (const FrameRule& rule : FrameRules()) {
    if (rule.x1 != rule.x2 || rule.x1 <= x) continue;
    // A pen of width w covers w / 2 pixels before the rule's line and the rest after it.
    const int half = rule.width / 2;
    const int ruleTop = ToDevice(kUpperCopyOriginY + std::min(rule.y1, rule.y2)) - half;
    const int ruleBottom = ToDevice(kUpperCopyOriginY + std::max(rule.y1, rule.y2)) - half + rule.width;  // exclusive
    if (ruleBottom <= top || ruleTop >= bottom) continue;
    const int nearEdge = ToDevice(kCopyOriginX + rule.x1) - half;
    if (nearest < 0 || nearEdge < nearest) nearest = nearEdge;
  }
  return nearest < 0 ? 0 : nearest - left;
}
