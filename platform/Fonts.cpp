#include "platform/Fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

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

QString MappedFamily(const AnsiString& faceName) {
  const QString unicodeName = ToUnicode(faceName);
  for (const FaceMapping& mapping : kFaceMappings) {
    if (unicodeName == QString::fromUtf16(mapping.faceName)) return QString::fromLatin1(mapping.family);
  }
  return unicodeName;
}

QFont ResolveFont(const TFont& font) {
  QFont qfont(MappedFamily(font.Name));
  qfont.setPixelSize(TextCellHeight(font.Size));
  qfont.setStyleStrategy(QFont::PreferOutline);
  qfont.setHintingPreference(QFont::PreferNoHinting);
  qfont.setKerning(false);
  return qfont;
}

// The few fonts the form uses, resolved once: finding a face and its metrics costs more than
// measuring or drawing a caption. Kept for the life of the process and never destroyed, so
// that nothing of Qt's outlives the application object at exit. Used on the window thread only.
struct ResolvedFont {
  std::string name;
  int size;
  QFont font;
  QFontMetricsF metrics;
  // Widths of texts measured before: every copy of the form writes the same captions.
  QHash<QString, qreal> widths;
};

constexpr qsizetype kMaxRememberedWidths = 4096;

ResolvedFont& Resolved(const TFont& font) {
  static auto* const cache = new std::deque<ResolvedFont>();
  for (ResolvedFont& entry : *cache) {
    if (entry.size == font.Size && entry.name == font.Name.Bytes()) return entry;
  }
  const QFont qfont = ResolveFont(font);
  cache->push_back(ResolvedFont{font.Name.Bytes(), font.Size, qfont, QFontMetricsF(qfont), {}});
  return cache->back();
}

}  // namespace

int TextCellHeight(int points) {
  return std::max(1, static_cast<int>(std::lround(points * static_cast<double>(kDeviceDpi) / 72.0)));
}

int BaselineOffset(int cellHeight) { return static_cast<int>(std::lround(0.86 * cellHeight)); }

QFont DeviceFont(const TFont& font) { return Resolved(font).font; }

TextCell MeasureText(const TFont& font, const QString& text, QPoint topLeft) {
  ResolvedFont& resolved = Resolved(font);
  const QFontMetricsF& metrics = resolved.metrics;
  auto known = resolved.widths.constFind(text);
  if (known == resolved.widths.constEnd()) {
    if (resolved.widths.size() >= kMaxRememberedWidths) resolved.widths.clear();
    known = resolved.widths.insert(text, metrics.horizontalAdvance(text));
  }
  const int height = TextCellHeight(font.Size);
  const int width = static_cast<int>(std::lround(*known));
  return TextCell{QRect(topLeft, QSize(width, height)), BaselineOffset(height)};
}
