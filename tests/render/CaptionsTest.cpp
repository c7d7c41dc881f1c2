/*
 * Checks the captions of the tax invoice form (the fixed texts, the copy label and the seal
 * circle) by inspecting the device ops that TaxPrint records on the test printer's canvas, and in
 * one test the rendered pixels. Most tests take one of two paths. Some split a printed sample
 * sheet into its upper and lower copies and keep the ops before the first black text. Others draw
 * one copy's captions alone on an open page, with the font colour set to navy beforehand.
 * Positions are compared in device pixels through Device and ToDevice, with the copy origin at
 * form point (100, 100).
 */
#include <gtest/gtest.h>

#include "tests/render/SheetTest.h"

namespace {

using Kind = DeviceOp::Kind;

// The captions of a copy: every text and the one ellipse drawn between its rules and its data.
std::vector<DeviceOp> Captions(const std::vector<DeviceOp>& copy) {
  std::vector<DeviceOp> captions;
  for (const DeviceOp& op : copy) {
    // Captions come out in the copy colour and data in black, so the first black text ends the
    // captions. Lines and images before it are skipped, not treated as an end.
    if (op.kind == Kind::Text && op.font.Color == clBlack) break;  // the data starts
    if (op.kind == Kind::Text || op.kind == Kind::Ellipse) captions.push_back(op);
  }
  return captions;
}

class CaptionsTest : public SheetTest {
 protected:
  // The captions of one copy, drawn alone on an open page.
  std::vector<DeviceOp> DrawCaptionsOfCopy(int copyNumber) {
    TaxPrint invoice;
    invoice.BeginPrint();
    // The captions keep the colour already on the canvas, as FacesAndSizesByGroup checks, so navy
    // is set first.
    Printer()->Canvas()->Font.Color = clNavy;
    invoice.DrawCaptions(copyNumber, 100, 100);
    // The ops are copied while the page is still open; Abort then ends the job without the page
    // being printed.
    std::vector<DeviceOp> ops = Printer()->Canvas()->Page().ops;
    Printer()->Abort();
    return ops;
  }
};

// 77 texts plus the circle make the 78 ops that FacesAndSizesByGroup counts when the captions are
// drawn alone.
TEST_F(CaptionsTest, EachCopyHas77TextsAndOneCircle) {
  const SheetCopies copies = SplitCopies(PrintSampleSheet());
  for (const std::vector<DeviceOp>* copy : {&copies.upper, &copies.lower}) {
    const std::vector<DeviceOp> captions = Captions(*copy);
    EXPECT_EQ(OfKind(captions, Kind::Text).size(), 77u);
    EXPECT_EQ(OfKind(captions, Kind::Ellipse).size(), 1u);
  }
}

TEST_F(CaptionsTest, TheCopyLabelFollowsTheCopyNumber) {
  struct Case {
    int copy;
    const char* label;
    int bytes;
  };
  // Only copy 1 gets the recipient's label; 2 and 7 both get the supplier's. Byte counts are CP949
  // lengths: 8 Hangul at two bytes plus two parentheses make 18, and 6 Hangul, one space and two
  // parentheses make 15.
  const Case cases[] = {{1, "(공급받는자보관용)", 18}, {2, "(공급자 보관용)", 15}, {7, "(공급자 보관용)", 15}};
  for (const Case& c : cases) {
    const std::vector<DeviceOp> ops = DrawCaptionsOfCopy(c.copy);
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[1].text, Cp949(c.label)) << c.copy;
    EXPECT_EQ(ops[1].text.Length(), c.bytes);
    EXPECT_EQ(ops[1].from, Device(640, 160));
    EXPECT_EQ(ops[1].font.Size, 10);
  }
}

TEST_F(CaptionsTest, FacesAndSizesByGroup) {
  const std::vector<DeviceOp> ops = DrawCaptionsOfCopy(1);
  // Title, label, circle, mark, five size-5 texts and 69 size-8 texts: 1 + 1 + 1 + 1 + 5 + 69 =
  // 78.
  ASSERT_EQ(ops.size(), 78u);
  const AnsiString myeongjo = Cp949("명조체");
  const AnsiString gothic = Cp949("돋움체");
  EXPECT_EQ(ops[0].text, Cp949("세금계산서"));
  EXPECT_EQ(ops[0].text.Length(), 10);
  EXPECT_EQ(ops[0].from, Device(200, 140));
  EXPECT_EQ(ops[0].font.Name, myeongjo);
  EXPECT_EQ(ops[0].font.Size, 18);
  EXPECT_EQ(ops[2].kind, Kind::Ellipse);
  EXPECT_EQ(ops[3].text, Cp949("인"));
  EXPECT_EQ(ops[3].font.Size, 7);
  for (int i = 4; i < 9; ++i) EXPECT_EQ(ops[i].font.Size, 5) << ToUnicode(ops[i].text).toStdString();
  for (std::size_t i = 9; i < ops.size(); ++i) EXPECT_EQ(ops[i].font.Size, 8) << ToUnicode(ops[i].text).toStdString();
  // From index 1 on, every text is in the gothic face, so only the title at index 0 uses the
  // Myeongjo face.
  for (std::size_t i = 1; i < ops.size(); ++i) {
    if (ops[i].kind == Kind::Text) {
      EXPECT_EQ(ops[i].font.Name, gothic) << i;
    }
  }
  for (const DeviceOp& op : ops) {
    if (op.kind == Kind::Text) {
      EXPECT_EQ(op.font.Color, clNavy);
    }
  }
}

TEST_F(CaptionsTest, SealCircleComesBeforeItsMarkAndTheSentenceBeforeItsWords) {
  const std::vector<DeviceOp> ops = DrawCaptionsOfCopy(1);
  // The circle must come right before the mark, so that its fill lies under the mark rather than
  // over it.
  const int mark = IndexOfText(ops, Cp949("인"));
  ASSERT_GT(mark, 0);
  EXPECT_EQ(ops[mark - 1].kind, Kind::Ellipse);
  // The box is 82 pixels across on copy 1; the pixel test below looks at the same spot.
  EXPECT_EQ(ops[mark - 1].from, QPoint(3779, 827));
  EXPECT_EQ(ops[mark - 1].to, QPoint(3861, 909));
  EXPECT_EQ(ops[mark].from, Device(1580, 350));

  const AnsiString sentence = Cp949("이 금액을         함.");
  // Two Hangul, a space, three Hangul, nine spaces, one Hangul and a period: 2 + 1 + 6 + 9 + 2 + 1
  // = 21 bytes.
  EXPECT_EQ(sentence.Length(), 21);
  const int sentenceAt = IndexOfText(ops, sentence);
  const int received = IndexOfText(ops, Cp949("영수"));
  const int claimed = IndexOfText(ops, Cp949("청구"));
  ASSERT_GE(sentenceAt, 0);
  // The order is the sentence, then the two words, and the second word is the very last caption.
  EXPECT_LT(sentenceAt, received);
  EXPECT_LT(received, claimed);
  EXPECT_EQ(ops[claimed].from, Device(1465, 1165));
  EXPECT_EQ(static_cast<int>(ops.size()) - 1, claimed) << "the two words are the last captions";
}

TEST_F(CaptionsTest, CaptionsWithTheirSpacesAtTheirPlaces) {
  const std::vector<DeviceOp> ops = DrawCaptionsOfCopy(1);
  struct Case {
    const char* text;
    int bytes;
    int x, y;  // offsets from the copy origin
  };
  // Byte counts include the runs of spaces. For example, four Hangul at 2 bytes plus three runs of
  // six spaces give 8 + 18 = 26.
  const Case cases[] = {
      {"공      급      가      액", 26, 300, 480}, {"세            액", 16, 970, 480},
      {"품             목", 17, 150, 675},           {"공  급  가  액", 14, 930, 675},
      {"책 번 호", 8, 950, 30},                      {"공란수", 6, 205, 530},
      {"외상미수금", 10, 960, 1015},                 {"합 계 금 액", 11, 30, 1015},
  };
  for (const Case& c : cases) {
    const std::vector<DeviceOp> found = TextsWritten(ops, Cp949(c.text));
    ASSERT_EQ(found.size(), 1u) << c.text;
    EXPECT_EQ(found[0].text.Length(), c.bytes) << c.text;
    EXPECT_EQ(found[0].from, Device(100 + c.x, 100 + c.y)) << c.text;
  }
  // Party captions stand in both blocks, the supplier's first.
  const std::vector<DeviceOp> name = TextsWritten(ops, Cp949("성명"));
  ASSERT_EQ(name.size(), 2u);
  EXPECT_EQ(name[0].from, Device(565, 340));
  EXPECT_EQ(name[1].from, Device(1355, 340));
}

TEST_F(CaptionsTest, DigitHeadingsWithTheFirstTaxHeadingTenUnitsLeft) {
  const std::vector<DeviceOp> ops = DrawCaptionsOfCopy(1);
  std::vector<std::pair<int, AnsiString>> headings;
  for (const DeviceOp& op : ops) {
    // Digit headings are the two-byte texts (one Hangul each) on form row 625, which is 525 below
    // the origin. They are collected in drawing order.
    if (op.kind == Kind::Text && op.from.y() == ToDevice(100 + 525) && op.text.Length() == 2) headings.emplace_back(op.from.x(), op.text);
  }
  // year, month, day, then eleven supply and ten tax headings.
  ASSERT_EQ(headings.size(), 24u);
  // Supply headings step 51 units from 380 at index 3 to 890 at index 13: 10 × 51 = 510.
  EXPECT_EQ(headings[3], std::make_pair(ToDevice(380), Cp949("백")));
  EXPECT_EQ(headings[13], std::make_pair(ToDevice(890), Cp949("일")));
  EXPECT_EQ(headings[14], std::make_pair(2255, Cp949("십")));  // 840 from the origin, not 850
  // From 1001 the tax headings step 51 again up to 1409 (8 × 51 = 408). On that step the first one
  // would stand at 950, so it sits 10 units left of it.
  EXPECT_EQ(headings[15], std::make_pair(ToDevice(1001), Cp949("억")));
  EXPECT_EQ(headings[23], std::make_pair(ToDevice(1409), Cp949("일")));
}

TEST_F(CaptionsTest, CaptionsAreTheSameWhateverTheData) {
  // The empty record goes through the same print path. Only caption texts and positions are
  // compared, not fonts.
  const std::vector<DeviceOp> sample = Captions(SplitCopies(PrintSampleSheet()).upper);
  TaxPrint empty;
  const std::vector<DeviceOp> other = Captions(SplitCopies(PrintSheet(empty)).upper);
  ASSERT_EQ(sample.size(), other.size());
  for (std::size_t i = 0; i < sample.size(); ++i) {
    EXPECT_EQ(sample[i].text, other[i].text);
    EXPECT_EQ(sample[i].from, other[i].from);
  }
}

// Pixels of the parts of a sheet rendered at 600 dots per inch.
TEST_F(CaptionsTest, TextCellsCoverRulesAndTheSealCircleIsWhiteWithItsMark) {
  TaxPrint invoice;
  invoice.BeginPrint();
  TCanvas* canvas = Printer()->Canvas();
  // The pen and font are set by hand, so the rule and the text come out navy.
  canvas->Pen = TPen{clNavy, 4};
  canvas->Font = TFont{Cp949("돋움체"), 8, clNavy};
  invoice.MoveTo(100, 500);
  invoice.LineTo(600, 500);
  invoice.TextOut(200, 490, Cp949("공  급"));
  // The last op is the text just written; its cell is the rectangle that the pixel check probes.
  const DeviceOp text = Printer()->Canvas()->Page().ops.back();
  invoice.EndPrint();
  const int ruleY = ToDevice(500);
  // A strip reaching 10 pixels above and below the rule along its whole length.
  const PageRegion ruleAndText(jobs_->back().pages.at(0), QRect(QPoint(ToDevice(100), ruleY - 10), QPoint(ToDevice(600), ruleY + 10)));
  // QColor(0, 0, 128) is navy. Both points lie on the rule, outside the text's cell.
  EXPECT_EQ(ruleAndText.Pixel(ToDevice(150), ruleY), QColor(0, 0, 128));
  EXPECT_EQ(ruleAndText.Pixel(ToDevice(550), ruleY), QColor(0, 0, 128));
  // In the run of spaces the cell is white where the rule was.
  ASSERT_TRUE(text.cell.contains(text.cell.center().x(), ruleY));
  EXPECT_EQ(ruleAndText.Pixel(text.cell.center().x(), ruleY), QColor(255, 255, 255));

  // The captions alone: on the sample sheet the recipient's representative runs into the circle.
  TaxPrint captionsOnly;
  captionsOnly.BeginPrint();
  Printer()->Canvas()->Pen = TPen{clNavy, 4};
  Printer()->Canvas()->Font.Color = clNavy;
  captionsOnly.DrawCaptions(1, 100, 100);
  captionsOnly.EndPrint();
  const QRect seal(QPoint(3779, 827), QPoint(3860, 908));
  const PageRegion sheet(jobs_->back().pages.at(0), seal);
  EXPECT_EQ(sheet.Pixel(seal.left() + 1, seal.center().y()), QColor(0, 0, 128));  // outline
  int white = 0;
  int ink = 0;
  // The 8-pixel inset keeps the outline out of the counts. White pixels show the fill, and
  // navy-like pixels (blue over 60, red and green under 100) show the mark over it.
  for (int y = seal.top() + 8; y < seal.bottom() - 8; ++y) {
    for (int x = seal.left() + 8; x < seal.right() - 8; ++x) {
      const QColor c = sheet.Pixel(x, y);
      white += c == QColor(255, 255, 255);
      ink += c.blue() > 60 && c.red() < 100 && c.green() < 100;
    }
  }
  EXPECT_GT(white, 0) << "the circle is filled white";
  EXPECT_GT(ink, 40) << "the mark stands in it";
}

}  // namespace
