#include "platform/Fonts.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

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

// Qt's own string hash is slow on some machines; the texts are short and the table small.
struct TextHash {
  std::size_t operator()(const QString& text) const noexcept {
    return std::hash<std::u16string_view>()(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                                static_cast<std::size_t>(text.size())));
  }
};

// The few fonts the form uses, resolved once: finding a face and its metrics costs more than
// measuring or drawing a caption. Kept for the life of the process and never destroyed, so
// that nothing of Qt's outlives the application object at exit. Used on the window thread only.
struct ResolvedFont {
  std::string name;
  int size;
  QFont font;
  QFontMetricsF metrics;
  // Widths of texts measured before: every copy of the form writes the same captions.
  std::unordered_map<QString, qreal, TextHash> widths;

  bool Resolves(const TFont& font) const { return size == font.Size && name == font.Name.Bytes(); }
};

constexpr std::size_t kMaxRememberedWidths = 4096;

ResolvedFont& Resolved(const TFont& font) {
  static auto* const cache = new std::deque<ResolvedFont>();
  // Texts come in runs of one font, so the last one found is asked for first.
  static ResolvedFont* last = nullptr;
  if (last != nullptr && last->Resolves(font)) return *last;
  for (ResolvedFont& entry : *cache) {
    if (entry.Resolves(font)) return *(last = &entry);
  }
  const QFont qfont = ResolveFont(font);
  cache->push_back(ResolvedFont{font.Name.Bytes(), font.Size, qfont, QFontMetricsF(qfont), {}});
  return *(last = &cache->back());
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
  auto known = resolved.widths.find(text);
  if (known == resolved.widths.end()) {
    if (resolved.widths.size() >= kMaxRememberedWidths) resolved.widths.clear();
    known = resolved.widths.emplace(text, metrics.horizontalAdvance(text)).first;
  }
  const int height = TextCellHeight(font.Size);
  const int width = static_cast<int>(std::lround(known->second * font.Width / 100.0));
  return TextCell{QRect(topLeft, QSize(width, height)), BaselineOffset(height)};
}
