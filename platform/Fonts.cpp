#include "platform/Fonts.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "platform/Codepage.h"
#include "platform/PageRecord.h"

namespace {

struct FaceMapping {
  const char16_t* faceName;
  const char* family;
};

// The gothic face is fixed-pitch with Latin half the width of Hangul, like the face the form
// was laid out for. NanumGothicCoding would fit as well, but it maps U+0001 to its space glyph
// and Qt's PDF writer then writes spaces as U+0001 into the text layer.
constexpr FaceMapping kFaceMappings[] = {
    {u"돋움체", "D2Coding"},
    {u"명조체", "NanumMyeongjo"},
};

}  // namespace

QString MappedFamily(const AnsiString& faceName) {
  const QString unicodeName = ToUnicode(faceName);
  for (const FaceMapping& mapping : kFaceMappings) {
    if (unicodeName == QString::fromUtf16(mapping.faceName)) return QString::fromLatin1(mapping.family);
  }
  return unicodeName;
}

int EmHeightPixels(int points) {
  return static_cast<int>(std::lround(points * static_cast<double>(kDeviceDpi) / 72.0));
}

QFont DeviceFont(const TFont& font) {
  QFont qfont(MappedFamily(font.Name));
  qfont.setPixelSize(std::max(1, EmHeightPixels(font.Size)));
  qfont.setStyleStrategy(QFont::PreferOutline);
  qfont.setHintingPreference(QFont::PreferNoHinting);
  qfont.setKerning(false);
  return qfont;
}

TextCell MeasureText(const TFont& font, const QString& text, QPoint topLeft) {
  const QFontMetricsF metrics(DeviceFont(font));
  TextCell result;
  result.ascent = static_cast<int>(std::lround(metrics.ascent()));
  const int height = static_cast<int>(std::lround(metrics.ascent() + metrics.descent()));
  const int width = static_cast<int>(std::lround(metrics.horizontalAdvance(text)));
  result.cell = QRect(topLeft, QSize(width, height));
  return result;
}
