#include "platform/Codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "platform/Exceptions.h"

namespace {

std::string& CodePageConverterName() {
  static auto* const name = new std::string("CP949");
  return *name;
}

bool IsAscii(const char* bytes, std::size_t size) {
  return std::all_of(bytes, bytes + size, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

struct IconvCloser {
  void operator()(std::remove_pointer_t<iconv_t>* cd) const { iconv_close(cd); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// A converter from `from` to `to`; without one no text could be printed or shown, so its
// absence is an error. The message is plain ASCII, which reaches the user without a converter.
IconvHandle OpenConverter(const std::string& to, const std::string& from) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw Exception(AnsiString("Cannot convert text from " + from + " to " + to +
                               ": the system's iconv has no such converter. Install the GNU C "
                               "library's character set modules (gconv), or unset GCONV_PATH if "
                               "it points elsewhere."));
  }
  return IconvHandle(cd);
}

// One iconv conversion; `replacement` is written for each unconvertible character, whose
// length in input bytes `skip` tells.
template <typename SkipFn>
std::string Convert(const std::string& to, const std::string& from, const std::string& input,
                    const std::string& replacement, SkipFn skip) {
  const IconvHandle cd = OpenConverter(to, from);
  std::string out;
  out.reserve(input.size() * 2);
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (rc == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a character cut at the end): replace it and go on.
      const std::size_t n = std::min(inLeft, skip(static_cast<unsigned char>(*in)));
      in += n;
      inLeft -= n;
      out += replacement;
      iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

// Texts converted before. Every copy of the form writes the same captions, and opening a
// converter costs more than drawing one of them; bounded, and kept for the life of the process
// (never destroyed, so that nothing is freed after Qt at exit).
class RememberedTexts {
 public:
  static RememberedTexts& Instance() {
    static auto* const instance = new RememberedTexts();
    return *instance;
  }
  bool Find(const std::string& bytes, QString* unicode) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = texts_.find(bytes);
    if (found == texts_.end()) return false;
    *unicode = found->second;
    return true;
  }
  void Remember(const std::string& bytes, const QString& unicode) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (texts_.size() >= kMaxTexts) texts_.clear();
    texts_.emplace(bytes, unicode);
  }
  void Forget() {
    const std::lock_guard<std::mutex> lock(mutex_);
    texts_.clear();
  }

 private:
  static constexpr std::size_t kMaxTexts = 4096;
  std::mutex mutex_;
  std::unordered_map<std::string, QString> texts_;
};

}  // namespace

void SetCodePageConverter(const char* iconvName) {
  CodePageConverterName() = iconvName;
  RememberedTexts::Instance().Forget();
}

QString ToUnicode(const AnsiString& text) {
  const std::string& bytes = text.Bytes();
  // Plain ASCII is the same in both: error messages need no converter to be shown.
  if (IsAscii(bytes.data(), bytes.size())) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QString unicode;
  if (RememberedTexts::Instance().Find(bytes, &unicode)) return unicode;
  const std::string utf8 = Convert("UTF-8", CodePageConverterName(), bytes, "\xEF\xBF\xBD",
                                   [](unsigned char lead) -> std::size_t { return lead >= 0x80 ? 2 : 1; });
  unicode = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  RememberedTexts::Instance().Remember(bytes, unicode);
  return unicode;
}

AnsiString FromUnicode(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return FromUtf8(utf8.constData());
}

AnsiString FromUtf8(const char* utf8) {
  if (utf8 == nullptr) return AnsiString();
  const std::string input(utf8);
  if (IsAscii(input.data(), input.size())) return AnsiString(input);
  auto utf8Length = [](unsigned char lead) -> std::size_t {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
  };
  return AnsiString(Convert(CodePageConverterName(), "UTF-8", input, "?", utf8Length));
}
