/*
 * Checks the frame of the printed sheet: the 99 rules of each copy, the stamp image beneath them,
 * the cut line between the copies, and the lower copy repeating the upper one 3600 device pixels
 * lower. Rules() takes the line ops before a copy's first text, skipping the stamp drawn first, so
 * the rule tests rely on the sheet drawing the stamp, the rules, the captions, the cut line and
 * the data in that order. Further tests cover RoomBeforeNextRule, the canvas state a sheet leaves
 * behind, a bad stamp stopping the sheet before any drawing, and rules crossing the stamp in
 * rendered pixels.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>

#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "render/FrameRules.h"
#include "tests/render/SheetTest.h"
#include "tests/support/BadStamps.h"

namespace {

using Kind = DeviceOp::Kind;

QRect Extent(const std::vector<DeviceOp>& lines) {
  // Starts from the first line's point, so an empty list throws from at(0).
  QRect box(lines.at(0).from, lines.at(0).from);
  for (const DeviceOp& line : lines) box = box.united(QRect(line.from, line.from)).united(QRect(line.to, line.to));
  return box;
}

// The cut line lies at device y 3599, between the upper frame ending at 2903 and the lower one
// starting at 3839.
const QPoint kCutFrom(479, 3599);
const QPoint kCutTo(4079, 3599);

bool IsCutLine(const DeviceOp& op) { return op.kind == Kind::Line && op.from == kCutFrom && op.to == kCutTo; }

// The 99 rules of a copy: the lines drawn before its first text.
std::vector<DeviceOp> Rules(const std::vector<DeviceOp>& copy) {
  std::vector<DeviceOp> rules;
  for (const DeviceOp& op : copy) {
    // The stamp image is passed over, and any other op, such as the first text, ends the rules.
    if (op.kind != Kind::Line && op.kind != Kind::Image) break;
    if (op.kind == Kind::Line) rules.push_back(op);
  }
  return rules;
}

using PrintSheetTest = SheetTest;

TEST(RoomBeforeNextRuleTest, FromTheTextToTheNearEdgeOfTheFirstRuleItsCellMeets) {
  struct Case {
    const char* what;
    int x, y, points;
    int room;  // device pixels
  };
  // Room is the rule's pixel less half its pen width (2 for thin, 4 for thick) less the text's
  // starting pixel. For unit price that is 2399 - 2 - 2087 = 310. Text right of the outer frame
  // gets 0.
  const Case cases[] = {
      {"unit price, thin rule at 900", 770, 730, 10, 2399 - 2 - 2087},
      {"item supply, thin rule at 1200", 910, 730, 10, 3119 - 2 - 2423},
      {"supplier's representative, thick block edge at 760", 550, 245, 9, 2063 - 4 - 1559},
      {"supplier's item, below the thick part of the rule at 760", 480, 410, 9, 2063 - 2 - 1391},
      {"buyer's registration number, the outer frame", 915, 175, 14, 3911 - 4 - 2435},
      {"right of the outer frame", 1530, 175, 14, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RoomBeforeNextRule(c.x, c.y, c.points), c.room) << c.what;
}

TEST_F(PrintSheetTest, FramesAndCutLineLandOnTheirDevicePixels) {
  const SheetCopies copies = SplitCopies(PrintSampleSheet());
  const std::vector<DeviceOp> upperRules = Rules(copies.upper);
  const std::vector<DeviceOp> lowerRules = Rules(copies.lower);
  ASSERT_EQ(upperRules.size(), 99u);
  ASSERT_EQ(lowerRules.size(), 99u);
  // The lower frame is the upper one moved 3600 pixels down.
  EXPECT_EQ(Extent(upperRules), QRect(QPoint(239, 239), QPoint(3911, 2903)));
  EXPECT_EQ(Extent(lowerRules), QRect(QPoint(239, 3839), QPoint(3911, 6503)));
  EXPECT_EQ(upperRules[0].from, QPoint(239, 239));
  EXPECT_EQ(upperRules[0].to, QPoint(3911, 239));

  const auto cutLines = [](const std::vector<DeviceOp>& ops) { return std::count_if(ops.begin(), ops.end(), IsCutLine); };
  // The single cut line is counted with the upper copy.
  EXPECT_EQ(cutLines(copies.upper), 1);
  EXPECT_EQ(cutLines(copies.lower), 0);
  const auto cut = std::find_if(copies.upper.begin(), copies.upper.end(), IsCutLine);
  EXPECT_EQ(cut->pen.Width, 4);
  EXPECT_EQ(cut->pen.Color, clNavy);
  // After the captions, before the data.
  const int cutIndex = static_cast<int>(cut - copies.upper.begin());
  // The last caption comes before the cut line, and the supplier's registration number, the first
  // data, comes after it.
  EXPECT_LT(IndexOfText(copies.upper, Cp949("청구")), cutIndex);
  EXPECT_GT(IndexOfText(copies.upper, "111-11-11111"), cutIndex);
}

TEST_F(PrintSheetTest, TwentyThreeThickRulesThenSeventySixThinInTheCopyColour) {
  const SheetCopies copies = SplitCopies(PrintSampleSheet());
  for (const auto& [copy, colour] : {std::pair{&copies.upper, clNavy}, std::pair{&copies.lower, clRed}}) {
    const std::vector<DeviceOp> rules = Rules(*copy);
    ASSERT_EQ(rules.size(), 99u);
    for (std::size_t i = 0; i < rules.size(); ++i) {
      // Thick rules take pen 8 and thin ones pen 4, in the copy colour: navy for the upper copy,
      // red for the lower.
      EXPECT_EQ(rules[i].pen.Width, i < 23 ? 8 : 4) << "rule " << i + 1;
      EXPECT_EQ(rules[i].pen.Color, colour) << "rule " << i + 1;
    }
  }
}

TEST_F(PrintSheetTest, SomeRulesWhereTheFormPutsThem) {
  const std::vector<DeviceOp> rules = Rules(SplitCopies(PrintSampleSheet()).upper);
  ASSERT_EQ(rules.size(), 99u);
  struct Case {
    int rule;  // 1-based, in drawing order
    QPoint from, to;
  };
  const Case cases[] = {
      {14, Device(1200, 100), Device(1200, 250)},    // number box, left edge
      {18, Device(472, 620), Device(472, 760)},      // supply value, first group of three
      {24, Device(1210, 190), Device(1630, 190)},    // starts at 1110, not at the thick rule
      {35, Device(245, 250), Device(245, 570)},      // supplier caption column
      {36, Device(300, 570), Device(300, 760)},      // date box | supply value box
      {86, Device(100, 1150), Device(1250, 1150)},   // bottom row, after the two series (12 and 10 rules)
      {99, Device(1250, 1110), Device(1250, 1210)},  // last bottom-row box
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rules[c.rule - 1].from, c.from) << c.rule;
    EXPECT_EQ(rules[c.rule - 1].to, c.to) << c.rule;
  }
  // The series of the supply value: twelve thin rules from 270 to 831, ten for the tax from 890 to 1349.
  auto verticalsBetween = [&](int y1, int y2, int width) {
    std::vector<int> xs;
    for (const DeviceOp& r : rules) {
      if (r.pen.Width == width && r.from.x() == r.to.x() && r.from.y() == ToDevice(100 + y1) && r.to.y() == ToDevice(100 + y2)) {
        xs.push_back(r.from.x());
      }
    }
    return xs;
  };
  // 2 + 12 + 10 = 24 thin verticals: (831 - 270) / 51 = 11 steps give twelve, and (1349 - 890) /
  // 51 = 9 steps give ten.
  std::vector<int> expected;
  for (int x : {70, 130}) expected.push_back(ToDevice(100 + x));
  for (int x = 270; x <= 831; x += 51) expected.push_back(ToDevice(100 + x));
  for (int x = 890; x <= 1349; x += 51) expected.push_back(ToDevice(100 + x));
  EXPECT_EQ(verticalsBetween(520, 660, 4), expected);
}

TEST_F(PrintSheetTest, StampLiesUnderTheRulesAtItsCorner) {
  const SheetCopies copies = SplitCopies(PrintSampleSheet());
  TBitmap stamp;
  // Stamp.bmp is read from the working directory only for its size.
  stamp.LoadFromFile("Stamp.bmp");
  for (const auto& [copy, corner] : {std::pair{&copies.upper, QPoint(1871, 767)}, std::pair{&copies.lower, QPoint(1871, 4367)}}) {
    // The stamp is the very first op, so every rule is drawn after it.
    ASSERT_EQ(copy->front().kind, Kind::Image);
    EXPECT_EQ(copy->front().from, corner);
    EXPECT_EQ(copy->front().image.size(), QSize(stamp.Width(), stamp.Height()));
  }
}

TEST_F(PrintSheetTest, TheLowerCopyIsTheUpperMovedDownBy3600Pixels) {
  const SheetCopies copies = SplitCopies(PrintSampleSheet());
  std::vector<DeviceOp> upper;
  // The cut line belongs only to the upper copy, so it is removed before the two copies are paired
  // op by op.
  std::copy_if(copies.upper.begin(), copies.upper.end(), std::back_inserter(upper), [](const DeviceOp& op) { return !IsCutLine(op); });
  ASSERT_EQ(upper.size(), copies.lower.size());
  const AnsiString upperLabel = Cp949("(공급받는자보관용)");
  for (std::size_t i = 0; i < upper.size(); ++i) {
    const DeviceOp& a = upper[i];
    const DeviceOp& b = copies.lower[i];
    EXPECT_EQ(a.kind, b.kind) << i;
    EXPECT_EQ(b.from, a.from + QPoint(0, 3600)) << i;
    if (a.kind == Kind::Line || a.kind == Kind::Ellipse) {
      EXPECT_EQ(b.to, a.to + QPoint(0, 3600)) << i;
    }
    // The copy label is the one text that differs between copies; its position is still checked
    // above.
    if (a.kind == Kind::Text && a.text != upperLabel) {
      EXPECT_EQ(b.text, a.text) << i;
      EXPECT_EQ(b.cell, a.cell.translated(0, 3600)) << i;
    }
  }
}

TEST_F(PrintSheetTest, RulesDoNotDependOnTheData) {
  const std::vector<DeviceOp> sample = Rules(SplitCopies(PrintSampleSheet()).upper);
  TaxPrint odd;
  // Extreme data: a 40-byte name, a 14-byte serial, the smallest int (written as -2147483647 - 1
  // because 2147483648 is not an int literal), and IsReceipt 9.
  odd.SupplierName = AnsiString(std::string(40, 'W'));
  odd.SerialNo = "12345678901234";
  odd.SupplyAmount = -2147483647 - 1;
  odd.IsReceipt = 9;
  const std::vector<DeviceOp> other = Rules(SplitCopies(PrintSheet(odd)).upper);
  ASSERT_EQ(sample.size(), other.size());
  for (std::size_t i = 0; i < sample.size(); ++i) {
    EXPECT_EQ(sample[i].from, other[i].from);
    EXPECT_EQ(sample[i].to, other[i].to);
  }
}

TEST_F(PrintSheetTest, APrintedSheetLeavesTheCanvasInTheLowerCopysState) {
  PrintSampleSheet();
  const TCanvas* canvas = Printer()->Canvas();
  // The lower copy is drawn last, so its red pen and the data's black font are what remain.
  EXPECT_EQ(canvas->Pen.Color, clRed);
  EXPECT_EQ(canvas->Pen.Width, 4);
  EXPECT_EQ(canvas->Font.Color, clBlack);
  EXPECT_EQ(canvas->Font.Name, Cp949("돋움체"));
  EXPECT_EQ(canvas->Font.Size, 10);
  EXPECT_EQ(canvas->Brush.Color, clWhite);
}

TEST_F(PrintSheetTest, ABadStampEndsTheSheetBeforeAnythingIsDrawn) {
  // Each case installs one damaged form of Stamp.bmp, built by BadStamps from the file's bytes.
  for (const BadStamp& c : BadStamps(ReadFileBytes(QStringLiteral("Stamp.bmp")))) {
    c.Install();
    TaxPrint invoice;
    FillSample(invoice);
    // BeginPrint opens the page that PrintSheet draws on.
    invoice.BeginPrint();
    try {
      invoice.PrintSheet();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const Exception& error) {
      // Messages are compared as raw bytes.
      EXPECT_EQ(error.Message().Bytes(), c.message) << c.what;
    }
    // An empty op list means the stamp was checked before the first rule was drawn.
    EXPECT_TRUE(Printer()->Canvas()->Page().ops.empty()) << c.what << ": the page stays blank";
    // Abort ends this job before the next case begins its own.
    Printer()->Abort();
  }
}

TEST_F(PrintSheetTest, TheStampIsCrossedByTheRulesDrawnOverIt) {
  // A 168 × 168 pixel square from the stamp's corner.
  const PageRegion page(PrintSampleSheet(), QRect(1871, 767, 168, 168));
  // Rule 32 runs at device y 791 across the stamp, whose corner is at (1871, 767).
  for (int x : {1880, 1950, 2000}) EXPECT_EQ(page.Pixel(x, 791), QColor(0, 0, 128)) << x;
  // Inside the stamp off the rule, the stamp shows (its ring is red).
  bool stampShows = false;
  // Scans the stamp's middle row, 84 pixels down, for a red pixel.
  for (int x = 1871; x < 1871 + 168 && !stampShows; ++x) stampShows = page.Pixel(x, 767 + 84).red() > 150;
  EXPECT_TRUE(stampShows);
}

}  // namespace
