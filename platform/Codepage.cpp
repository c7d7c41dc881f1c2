#include "platform/Codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace {

// One iconv conversion; `replacement` is written for each unconvertible character, whose
// length in input bytes `skip` tells.
template <typename SkipFn>
std::string Convert(const char* to, const char* from, const std::string& input,
                    const std::string& replacement, SkipFn skip) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
  std::string out;
  out.reserve(input.size() * 2);
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (rc == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a character cut at the end): replace it and go on.
      const std::size_t n = std::min(inLeft, skip(static_cast<unsigned char>(*in)));
      in += n;
      inLeft -= n;
      out += replacement;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

QString ToUnicode(const AnsiString& text) {
  const std::string utf8 = Convert("UTF-8", "CP949", text.Bytes(), "\xEF\xBF\xBD",
                                   [](unsigned char lead) -> std::size_t { return lead >= 0x80 ? 2 : 1; });
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

AnsiString FromUnicode(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return FromUtf8(utf8.constData());
}

AnsiString FromUtf8(const char* utf8) {
  if (utf8 == nullptr) return AnsiString();
  auto utf8Length = [](unsigned char lead) -> std::size_t {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
  };
  return AnsiString(Convert("CP949", "UTF-8", std::string(utf8), "?", utf8Length));
}
