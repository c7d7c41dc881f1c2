// Draws the fixed texts of one copy of the form: the title and the copy's label, the parties'
// captions, the headings of the amounts, digits and item columns, and the seal circle
// with its mark.

#include <span>

#include "invoice/TaxPrint.h"
#include "platform/Printer.h"
#include "render/FrameRules.h"

namespace {

// A fixed text of the form: its top-left corner as an offset from the copy origin. The
// spaces inside a caption are part of it; they spread a short caption across its box.
struct Caption {
  const char* text;
  int x;
  int y;
};

// A caption that stands in both party blocks, at the same height.
struct PartyCaption {
  const char* text;
  int supplierX;
  int recipientX;
  int y;
};

constexpr const char* kGothic = "돋움체";
constexpr const char* kMyeongjo = "명조체";

constexpr Caption kTitle{"세금계산서", 100, 40};
constexpr Caption kRecipientCopyLabel{"(공급받는자보관용)", 540, 60};
constexpr Caption kSupplierCopyLabel{"(공급자 보관용)", 540, 60};

// The seal circle's mark (the circle is in FrameRules.h).
constexpr Caption kSealMark{"인", 1480, 250};

// Size 5: second lines of captions, and the blank-column cell of the supply value.
constexpr Caption kSmallCaptions[] = {
    {"(대표자)", 460, 280},
    {"(대표자)", 1250, 280},
    {"공란수", 205, 530},
    {"(법인명)", 65, 270},
    {"(법인명)", 825, 270},
};

// Size 8: the number box and the supplier's side strip.
constexpr Caption kNumberBoxCaptions[] = {
    {"책 번 호", 950, 30},
    {"일련번호", 950, 100},
    {"권", 1250, 30},
    {"호", 1490, 30},
    {"공", 10, 200},
    {"급", 10, 290},
    {"자", 10, 390},
};

// Size 8: the party blocks; all supplier captions first, then the recipient's.
constexpr PartyCaption kPartyCaptions[] = {
    {"등  록", 55, 815, 155},
    {"번  호", 55, 815, 195},
    {"상  호", 55, 815, 235},
    {"사업장", 55, 815, 320},
    {"주  소", 55, 815, 355},
    {"업  태", 55, 815, 410},
    {"종", 420, 1190, 400},
    {"목", 420, 1190, 435},
    {"성명", 465, 1255, 240},
};

// Size 8: header of the date and amount band.
constexpr Caption kBandCaptions[] = {
    {"작   성", 50, 480},
    {"공      급      가      액", 300, 480},
    {"세            액", 970, 480},
    {"비   고", 1380, 480},
    {"년", 20, 525},
    {"월", 85, 525},
    {"일", 150, 525},
};

// Size 8: place values over the digit columns, supply value (eleven) then tax (ten). The first
// tax heading stands 10 units left of the even spacing of the others.
constexpr Caption kDigitHeadings[] = {
    {"백", 280, 525},
    {"십", 331, 525},
    {"억", 382, 525},
    {"천", 433, 525},
    {"백", 484, 525},
    {"십", 535, 525},
    {"만", 586, 525},
    {"천", 637, 525},
    {"백", 688, 525},
    {"십", 739, 525},
    {"일", 790, 525},
    {"십", 840, 525},
    {"억", 901, 525},
    {"천", 952, 525},
    {"백", 1003, 525},
    {"십", 1054, 525},
    {"만", 1105, 525},
    {"천", 1156, 525},
    {"백", 1207, 525},
    {"십", 1258, 525},
    {"일", 1309, 525},
};

// Size 8: header row of the item table.
constexpr Caption kItemHeadings[] = {
    {"월 일", 10, 675},
    {"품             목", 150, 675},
    {"규 격", 480, 675},
    {"수  량", 610, 675},
    {"단   가", 760, 675},
    {"공  급  가  액", 930, 675},
    {"세    액", 1230, 675},
    {"비 고", 1420, 675},
};

// Size 8: the bottom row, and the closing sentence with its two alternative words, which are
// written after the sentence so that they stay whole over its gap.
constexpr Caption kBottomCaptions[] = {
    {"합 계 금 액", 30, 1015},
    {"현   금", 300, 1015},
    {"수   표", 530, 1015},
    {"어   음", 750, 1015},
    {"외상미수금", 960, 1015},
    {"이 금액을         함.", 1190, 1045},
    {"영수", 1365, 1025},
    {"청구", 1365, 1065},
};

}  // namespace

void TaxPrint::DrawCaptions(int copyNumber, int originX, int originY) {
  TFont& font = Printer->Canvas()->Font;
  auto write = [&](const Caption& caption) { TextOut(originX + caption.x, originY + caption.y, caption.text); };
  auto writeAll = [&](std::span<const Caption> captions) {
    for (const Caption& caption : captions) write(caption);
  };

  font.Name = kMyeongjo;
  font.Size = 18;
  write(kTitle);

  font.Name = kGothic;
  font.Size = 10;
  write(copyNumber == 1 ? kRecipientCopyLabel : kSupplierCopyLabel);

  // The circle's white fill would hide a mark drawn before it.
  font.Size = 7;
  Ellipse(originX + kSealCircle.left, originY + kSealCircle.top, originX + kSealCircle.right, originY + kSealCircle.bottom);
  write(kSealMark);

  font.Size = 5;
  writeAll(kSmallCaptions);

  font.Size = 8;
  writeAll(kNumberBoxCaptions);
  for (const PartyCaption& caption : kPartyCaptions) write({caption.text, caption.supplierX, caption.y});
  for (const PartyCaption& caption : kPartyCaptions) write({caption.text, caption.recipientX, caption.y});
  writeAll(kBandCaptions);
  writeAll(kDigitHeadings);
  writeAll(kItemHeadings);
  writeAll(kBottomCaptions);
}
