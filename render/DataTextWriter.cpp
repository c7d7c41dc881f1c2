#include "render/DataTextWriter.h"

#include <optional>

#include "invoice/TaxPrint.h"
#include "platform/Contract.h"
#include "platform/Printer.h"
#include "render/TextFitting.h"

namespace {

// Sets the canvas's font and brush for one text while it lives; the canvas keeps them from job
// to job, so they come back on every path.
class TextSetting {
 public:
  TextSetting(TCanvas& canvas, const TextFit& fit, bool clearCell)
      : font_(canvas.Font), brush_(canvas.Brush), style_(canvas.Brush.Style) {
    font_.Size = fit.points;
    font_.Width = fit.width;
    if (clearCell) brush_.Style = bsClear;
  }
  ~TextSetting() {
    font_.Width = 100;
    brush_.Style = style_;
  }
  TextSetting(const TextSetting&) = delete;
  TextSetting& operator=(const TextSetting&) = delete;

 private:
  TFont& font_;
  TBrush& brush_;
  TBrushStyle style_;
};

}  // namespace

void WriteDataText(TaxPrint& sheet, int originX, int originY, const DataText& text) {
  std::optional<TextFit> fit = TextFit{text.points, 100};
  if (sheet.FitTexts) fit = FitText(text.text, text.points, text.room);
  TAXPRINT_REQUIRE(fit.has_value());
  const TextSetting setting(*sheet.Printer->Canvas(), *fit, text.overlapsLineAbove);
  sheet.TextOut(originX + text.x, originY + text.y, text.text);
}
