// Draws one sheet: for each of the two copies its stamp, rules, captions, data, and the cut
// line under the first.

#include <memory>

#include "invoice/FormUnits.h"
#include "invoice/TaxPrint.h"
#include "platform/Bitmap.h"
#include "platform/Picture.h"
#include "platform/Printer.h"
#include "render/FrameRules.h"

namespace {

constexpr int kCopies = 2;
constexpr int kCopyPitch = 1500;

// Where the stamp's top-left corner lies, inside the supplier block.
constexpr int kStampX = 680;
constexpr int kStampY = 220;

}  // namespace

void TaxPrint::PrintSheet() {
  TCanvas* canvas = Printer->Canvas();
  int originY = kUpperCopyOriginY;
  for (int copy = 1; copy <= kCopies; ++copy) {
    if (copy > 1) originY += kCopyPitch;
    const TColor copyColor = copy == 1 ? clNavy : clRed;
    canvas->Pen.Color = copyColor;
    canvas->Font.Color = copyColor;
    DrawStamp(kCopyOriginX, originY);
    DrawFrame(kCopyOriginX, originY);
    DrawCaptions(copy, kCopyOriginX, originY);
    if (copy == 1) DrawCutLine(kCopyOriginX, originY);
    DrawPartyBlocks(kCopyOriginX, originY);
    DrawAmountsAndItems(kCopyOriginX, originY);
  }
}

void TaxPrint::DrawStamp(int originX, int originY) {
  if (StampFile.IsEmpty()) return;  // the owner stamps each copy by hand
  const int x = ToDevice(originX + kStampX);
  const int y = ToDevice(originY + kStampY);
  if (StampNamed) {
    Printer->Canvas()->Draw(x, y, Printer->Picture(StampFile));
    return;
  }
  // Read anew for every copy and released on every path.
  const auto stamp = std::make_unique<TBitmap>();
  stamp->LoadFromFile(StampFile);
  Printer->Canvas()->Draw(x, y, *stamp);
}

void TaxPrint::DrawFrame(int originX, int originY) {
  TCanvas* canvas = Printer->Canvas();
  for (const FrameRule& rule : FrameRules()) {
    canvas->Pen.Width = rule.width;
    MoveTo(originX + rule.x1, originY + rule.y1);
    LineTo(originX + rule.x2, originY + rule.y2);
  }
}

void TaxPrint::DrawCutLine(int originX, int originY) {
  MoveTo(originX + kCutLine.x1, originY + kCutLine.y1);
  LineTo(originX + kCutLine.x2, originY + kCutLine.y2);
}
