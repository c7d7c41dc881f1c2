#include "input/JsonInvoiceReader.h"

#include <rapidjson/error/error.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QCryptographicHash>
#include <QHashFunctions>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "input/InvoiceChecks.h"
#include "input/JsonInvoiceValues.h"
#include "platform/Codepage.h"
#include "platform/Interruption.h"

namespace {

struct JsonInvoiceReaderTexts {
  Q_DECLARE_TR_FUNCTIONS(JsonInvoiceReader)
};

// Iterative: the parser keeps open objects and lists on the heap, so deep nesting cannot
// exhaust the call stack. Full precision: a number is the double nearest to its digits.
constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag;

// As deep as the format could ever be read before; deeper text is refused as malformed.
constexpr std::size_t kMaxNesting = 1024;

// The checks look into no object or list deeper than this (the top object, its list of
// invoices, an invoice, its items, an item); what lies deeper is only ever named by its kind.
constexpr std::size_t kDeepestLookedInto = 5;

struct TextFault {
  std::size_t offset = 0;
  QString what;
};

// ---- Places in the text -------------------------------------------------------------------

// "LINE:COLUMN" of a byte offset in UTF-8 text, 1-based, columns counted in characters.
QString LineColumn(const QByteArray& text, qsizetype offset) {
  offset = std::clamp<qsizetype>(offset, 0, text.size());
  int line = 1;
  int column = 1;
  for (qsizetype i = 0; i < offset; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      ++line;
      column = 1;
    } else if ((byte & 0xC0) != 0x80) {
      ++column;
    }
  }
  return QStringLiteral("%1:%2").arg(line).arg(column);
}

[[noreturn]] void RefuseAt(const QString& name, const QByteArray& text, std::size_t offset, const QString& what) {
  throw EInvoiceFile(FromUnicode(name + QLatin1Char(':') + LineColumn(text, static_cast<qsizetype>(offset)) +
                                 QStringLiteral(": ") + what));
}

struct Discard {
  void Put(char) {}
};

// The offset of the first byte that does not begin or continue a well-formed UTF-8 character,
// by the rule the parser checks texts in quotes with; -1 when all is well. The parser stops at
// its first fault, so the text after it is checked here: a byte that is not UTF-8 anywhere is
// the first thing a user is told.
qsizetype FirstInvalidUtf8(const char* bytes, std::size_t size) {
  rapidjson::MemoryStream in(bytes, size);
  Discard out;
  while (in.Tell() < size) {
    const std::size_t start = in.Tell();
    if (static_cast<unsigned char>(in.Peek()) < 0x80) {
      in.Take();
    } else if (!rapidjson::UTF8<>::Validate(in, out)) {
      return static_cast<qsizetype>(start);
    }
  }
  return -1;
}

// Why the bytes at `at` are not UTF-8: the byte, or a surrogate half that some programs write
// as if it were a character (UTF-8 has none).
QString NotUtf8(const QByteArray& text, qsizetype at) {
  const auto byte = [&text](qsizetype i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  if (byte(at) == 0xED && byte(at + 1) >= 0xA0 && byte(at + 1) <= 0xBF && byte(at + 2) >= 0x80 && byte(at + 2) <= 0xBF) {
    const uint half = 0xD000 | ((byte(at + 1) & 0x3Fu) << 6) | (byte(at + 2) & 0x3Fu);
    return JsonInvoiceReaderTexts::tr("the file is not UTF-8 text (bytes 0xED 0x%1 0x%2 here: the surrogate half U+%3, which UTF-8 does not encode)")
        .arg(QString::number(byte(at + 1), 16).toUpper(), QString::number(byte(at + 2), 16).toUpper(), QString::number(half, 16).toUpper());
  }
  return JsonInvoiceReaderTexts::tr("the file is not UTF-8 text (byte 0x%1 here)").arg(QString::number(byte(at), 16).toUpper());
}

QString Words(rapidjson::ParseErrorCode code, const QByteArray& text, std::size_t offset) {
  using namespace rapidjson;
  switch (code) {
    case kParseErrorDocumentEmpty: return JsonInvoiceReaderTexts::tr("the file holds no JSON value");
    case kParseErrorDocumentRootNotSingular: return JsonInvoiceReaderTexts::tr("text after the end of the document");
    case kParseErrorValueInvalid:
      return JsonInvoiceReaderTexts::tr("expected a value: an object, a list, a text in quotes, a number, true, false or null");
    case kParseErrorObjectMissName: return JsonInvoiceReaderTexts::tr("expected a key in quotes");
    case kParseErrorObjectMissColon: return JsonInvoiceReaderTexts::tr("expected a colon after the key");
    case kParseErrorObjectMissCommaOrCurlyBracket: return JsonInvoiceReaderTexts::tr("expected a comma or } after the value");
    case kParseErrorArrayMissCommaOrSquareBracket: return JsonInvoiceReaderTexts::tr("expected a comma or ] after the value");
    case kParseErrorStringUnicodeEscapeInvalidHex: return JsonInvoiceReaderTexts::tr("\\u must be followed by four hexadecimal digits");
    case kParseErrorStringUnicodeSurrogateInvalid:
      // The parser stands on the backslash of the first half.
      return JsonInvoiceReaderTexts::tr("the escape %1 is a lone surrogate: the first half of a pair, with no second half "
                            "(\\uDC00 to \\uDFFF) after it")
          .arg(QString::fromLatin1(text.mid(static_cast<qsizetype>(offset), 6)));
    case kParseErrorStringEscapeInvalid:
      // The parser names a raw control character in quotes with the same code as a bad escape.
      if (offset < static_cast<std::size_t>(text.size()) && static_cast<unsigned char>(text[offset]) < 0x20) {
        return JsonInvoiceReaderTexts::tr("a control character in a text in quotes; write it as an escape such as \\n");
      }
      return JsonInvoiceReaderTexts::tr("unknown escape sequence after a backslash");
    case kParseErrorStringMissQuotationMark: return JsonInvoiceReaderTexts::tr("a text in quotes has no closing quote");
    case kParseErrorStringInvalidEncoding: return JsonInvoiceReaderTexts::tr("the text is not UTF-8");
    case kParseErrorNumberTooBig: return JsonInvoiceReaderTexts::tr("the number is too large");
    case kParseErrorNumberMissFraction: return JsonInvoiceReaderTexts::tr("expected digits after the decimal point");
    case kParseErrorNumberMissExponent: return JsonInvoiceReaderTexts::tr("expected digits in the exponent");
    case kParseErrorNone:
    case kParseErrorTermination:
    case kParseErrorUnspecificSyntaxError: break;
  }
  return JsonInvoiceReaderTexts::tr("malformed JSON");
}

// What the parser found wrong at `offset`, in words.
QString Phrase(rapidjson::ParseErrorCode code, const QByteArray& text, std::size_t offset) {
  const QString words = Words(code, text, offset);
  if (offset < static_cast<std::size_t>(text.size()) || code == rapidjson::kParseErrorDocumentEmpty) return words;
  return JsonInvoiceReaderTexts::tr("the text ends early; %1").arg(words);
}

// ---- The pass -------------------------------------------------------------------------------

// Builds, from the parser's events, the top object and each invoice of its list as a small
// tree of values, handing each listed invoice to `invoice` as soon as it ends, so that a long
// list is never held whole. Finds the first key given twice and the faults of the text the
// parser cannot see: nesting too deep, a top value that is no object or list, a \u escape that
// leaves half a surrogate pair.
class InvoiceTextHandler {
 public:
  // Told each listed invoice and its index; answers whether it wants more.
  using InvoiceCall = std::function<bool(const QJsonValue& invoice, qsizetype index)>;

  // The reader does not copy its stream, so `tell()` is where the parser stands while it calls
  // the handler: past a key or value, but on the bracket that starts or ends an object or list
  // (it is taken after the call). `text` is the whole text, or empty where it is read a piece
  // at a time; then the places of faults are not worked out (they are found again in the
  // whole text).
  InvoiceTextHandler(std::function<std::size_t()> tell, const QByteArray& text, InvoiceCall invoice)
      : tell_(std::move(tell)), text_(text), invoice_(std::move(invoice)) {}

  const std::optional<TextFault>& Fault() const { return fault_; }
  const std::optional<TextFault>& Duplicate() const { return duplicate_; }
  const QJsonValue& Top() const { return top_; }  // the top object, its list of invoices empty
  qsizetype InvoiceCount() const { return invoiceCount_; }
  // Where the token after the latest event starts: past blanks and one comma or colon.
  std::size_t NextToken() const;

  bool Null() { return Scalar(QJsonValue(QJsonValue::Null)); }
  bool Bool(bool value) { return Scalar(QJsonValue(value)); }
  // Every number is a double, as the checks expect.
  bool Int(int value) { return Scalar(QJsonValue(static_cast<double>(value))); }
  bool Uint(unsigned value) { return Scalar(QJsonValue(static_cast<double>(value))); }
  bool Int64(std::int64_t value) { return Scalar(QJsonValue(static_cast<double>(value))); }
  bool Uint64(std::uint64_t value) { return Scalar(QJsonValue(static_cast<double>(value))); }
  bool Double(double value) { return Scalar(QJsonValue(value)); }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }  // not asked for
  bool String(const char* bytes, rapidjson::SizeType size, bool) {
    std::optional<QString> text = Decoded(bytes, size);
    return text && Scalar(QJsonValue(*text));
  }
  bool Key(const char* bytes, rapidjson::SizeType size, bool);
  bool StartObject() { return Open(true); }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool StartArray() { return Open(false); }
  bool EndArray(rapidjson::SizeType) { return Close(); }

 private:
  struct KeyHash {
    std::size_t operator()(const QString& key) const noexcept { return qHash(key); }
  };
  struct Frame {
    bool object = false;
    bool built = false;        // its members or elements are kept; otherwise it stands empty
    bool invoiceList = false;  // the top object's "invoices": its elements go to `invoice_`
    // Not a QSet: its insertion is declared not to throw, so running out of memory there would
    // end the program instead of refusing the file.
    std::unordered_set<QString, KeyHash> keys;
    QString key;  // an object's latest key
    qsizetype index = -1;  // a list's latest element
    QJsonObject members;
    QJsonArray elements;
  };

  std::size_t Tell() const { return tell_(); }
  bool Stop(std::size_t offset, const QString& what) {
    fault_ = TextFault{offset, what};
    return false;
  }
  QString Path(const QString& key) const;
  std::optional<QString> Decoded(const char* bytes, rapidjson::SizeType size);
  bool Open(bool object);
  bool Close();
  bool Scalar(const QJsonValue& value);
  void Add(const QJsonValue& value);

  std::function<std::size_t()> tell_;
  const QByteArray& text_;
  InvoiceCall invoice_;
  bool wantsInvoices_ = true;
  std::vector<Frame> frames_;
  std::size_t previousEnd_ = 0;
  std::optional<TextFault> fault_;
  std::optional<TextFault> duplicate_;
  QJsonValue top_;
  qsizetype invoiceCount_ = 0;
};

std::size_t InvoiceTextHandler::NextToken() const {
  const auto size = static_cast<std::size_t>(text_.size());
  auto at = static_cast<qsizetype>(previousEnd_);
  auto skipBlanks = [&] {
    while (static_cast<std::size_t>(at) < size && (text_[at] == ' ' || text_[at] == '\t' || text_[at] == '\n' || text_[at] == '\r')) ++at;
  };
  skipBlanks();
  if (static_cast<std::size_t>(at) < size && (text_[at] == ',' || text_[at] == ':')) {
    ++at;
    skipBlanks();
  }
  return static_cast<std::size_t>(at);
}

QString InvoiceTextHandler::Path(const QString& key) const {
  QString path;
  for (std::size_t f = 0; f + 1 < frames_.size(); ++f) {
    path = frames_[f].object ? ChildPlace(path, frames_[f].key) : path + QStringLiteral("[%1]").arg(frames_[f].index);
  }
  return ChildPlace(path, key);
}

// The first \u escape of a second surrogate half without a first half just before it, in the
// text in quotes that starts at `quote`: where its backslash stands and the escape as written.
std::optional<std::pair<std::size_t, QString>> LoneSecondHalf(const QByteArray& text, std::size_t quote) {
  bool afterFirstHalf = false;
  for (auto at = static_cast<qsizetype>(quote) + 1; at < text.size() && text[at] != '"';) {
    if (text[at] != '\\') {
      afterFirstHalf = false;
      ++at;
      continue;
    }
    if (text.mid(at + 1, 1) != "u") {
      afterFirstHalf = false;
      at += 2;
      continue;
    }
    const QByteArray escape = text.mid(at, 6);
    const uint unit = escape.mid(2).toUInt(nullptr, 16);
    if (unit >= 0xDC00 && unit <= 0xDFFF && !afterFirstHalf) return std::make_pair(static_cast<std::size_t>(at), QString::fromLatin1(escape));
    afterFirstHalf = unit >= 0xD800 && unit <= 0xDBFF;
    at += 6;
  }
  return std::nullopt;
}

std::optional<QString> InvoiceTextHandler::Decoded(const char* bytes, rapidjson::SizeType size) {
  // The text is valid UTF-8, but a \u escape of a lone second surrogate half comes out as
  // bytes that are not (the parser checks first halves itself); only such a character's lead
  // byte 0xED is worth a second look. It is named where it is written, as written.
  if (std::memchr(bytes, 0xED, size) != nullptr && FirstInvalidUtf8(bytes, size) >= 0) {
    const std::size_t quote = NextToken();
    const auto lone = LoneSecondHalf(text_, quote);
    Stop(lone ? lone->first : quote,
         JsonInvoiceReaderTexts::tr("not valid JSON: the escape %1 is a lone surrogate: the second half of a pair, with no first half "
                        "(\\uD800 to \\uDBFF) before it")
             .arg(lone ? lone->second : QStringLiteral("\\u")));
    return std::nullopt;
  }
  return QString::fromUtf8(bytes, static_cast<qsizetype>(size));
}

bool InvoiceTextHandler::Key(const char* bytes, rapidjson::SizeType size, bool) {
  std::optional<QString> key = Decoded(bytes, size);
  if (!key) return false;
  Frame& frame = frames_.back();
  if (!duplicate_) {
    if (frame.keys.count(*key) != 0) {
      duplicate_ = TextFault{NextToken(), JsonInvoiceReaderTexts::tr("%1: the key is given twice in one object").arg(Path(*key))};
      // Nothing after it is reported but a fault of the text, so nothing more is built.
      wantsInvoices_ = false;
      for (Frame& open : frames_) open.built = false;
    } else {
      frame.keys.insert(*key);
    }
  }
  frame.key = std::move(*key);
  previousEnd_ = Tell();
  return true;
}

bool InvoiceTextHandler::Open(bool object) {
  // Nothing else looks at a signal while a file is read on the command line.
  StopIfInterrupted();
  if (frames_.size() >= kMaxNesting) {
    return Stop(Tell(), JsonInvoiceReaderTexts::tr("not valid JSON: the text is nested more than %1 deep").arg(kMaxNesting));
  }
  Frame frame;
  frame.object = object;
  if (frames_.empty()) {
    frame.built = object;  // a list at the top is refused whatever it holds
  } else {
    Frame& parent = frames_.back();
    if (!parent.object) ++parent.index;
    frame.built = frames_.size() < kDeepestLookedInto && (parent.built || (parent.invoiceList && wantsInvoices_));
    frame.invoiceList = !object && frames_.size() == 1 && parent.object && parent.key == QLatin1String("invoices");
  }
  frames_.push_back(std::move(frame));
  previousEnd_ = Tell() + 1;
  return true;
}

bool InvoiceTextHandler::Close() {
  Frame frame = std::move(frames_.back());
  frames_.pop_back();
  if (frame.invoiceList) invoiceCount_ = frame.index + 1;
  const QJsonValue value = frame.object ? QJsonValue(std::move(frame.members)) : QJsonValue(std::move(frame.elements));
  if (frames_.empty()) {
    top_ = value;
  } else {
    Add(value);
  }
  previousEnd_ = Tell() + 1;
  return true;
}

bool InvoiceTextHandler::Scalar(const QJsonValue& value) {
  StopIfInterrupted();
  if (frames_.empty()) {
    return Stop(NextToken(), JsonInvoiceReaderTexts::tr("not valid JSON: expected an object { ... } at the start of the text"));
  }
  Frame& parent = frames_.back();
  if (!parent.object) ++parent.index;
  Add(value);
  previousEnd_ = Tell();
  return true;
}

void InvoiceTextHandler::Add(const QJsonValue& value) {
  Frame& parent = frames_.back();
  if (parent.invoiceList) {
    if (wantsInvoices_) wantsInvoices_ = invoice_(value, parent.index);
  } else if (parent.built) {
    if (parent.object) {
      parent.members.insert(parent.key, value);
    } else {
      parent.elements.append(value);
    }
  }
}


// What is left once the text is known to be sound: the top object's own keys, the lone
// invoice, and the first fault of a listed one, with the file's name in front of the message.
std::optional<QString> FinishInvoices(const InvoiceTextHandler& handler, const std::optional<AnsiString>& invoiceFault,
                                      const QString& name, const QString& folder, const InvoiceTake& take) {
  try {
    if (!handler.Top().isObject()) {
      Refuse(QString(), JsonInvoiceReaderTexts::tr("expected an invoice object { ... } or {\"invoices\": [ ... ]}, found a list"));
    }
    const QJsonObject top = handler.Top().toObject();
    const std::optional<QString> stamp = CheckedStamp(top, folder);
    if (!top.contains(QStringLiteral("invoices"))) {
      take(LoneInvoice(top), QString());
    } else {
      CheckInvoiceList(top, handler.InvoiceCount());
      if (invoiceFault) throw EInvoiceFile(*invoiceFault);
    }
    return stamp;
  } catch (const EInvoiceFile& fault) {
    throw EInvoiceFile(FromUnicode(name + QStringLiteral(": ")) + fault.Message());
  }
}

// Hands each listed invoice to `take`; the first fault of one is kept in `fault` until the
// whole text is known to be sound and the top object's own keys are checked: those come first.
InvoiceTextHandler::InvoiceCall ListedInvoices(const InvoiceTake& take, std::optional<AnsiString>& fault) {
  return [&take, &fault](const QJsonValue& value, qsizetype index) {
    try {
      const QString place = QStringLiteral("invoices[%1]").arg(index);
      take(ListedInvoice(value, place), place);
      return true;
    } catch (const EInvoiceFile& refusal) {
      fault = refusal.Message();
      return false;
    }
  };
}

// A file read a piece at a time, each piece added to a digest as it comes: a stream of bytes
// as the parser reads them, its end a zero byte. A read that fails, or a file longer than
// allowed, ends it early and is told by Failed().
class DigestingFileStream {
 public:
  using Ch = char;

  DigestingFileStream(int fd, qint64 maxBytes, QCryptographicHash& digest) : fd_(fd), maxBytes_(maxBytes), digest_(digest) {
    Fill();
    // A byte-order mark is no part of the text, as for a whole text.
    if (end_ - current_ >= 3 && std::memcmp(current_, "\xEF\xBB\xBF", 3) == 0) current_ += 3;
  }

  Ch Peek() const { return current_ < end_ ? *current_ : '\0'; }
  Ch Take() {
    if (current_ == end_) return '\0';
    const Ch c = *current_++;
    if (current_ == end_) Fill();
    return c;
  }
  std::size_t Tell() const { return static_cast<std::size_t>(before_ + (current_ - buffer_)); }
  // Everything of the file has been read and taken.
  bool AtEnd() const { return current_ == end_ && ended_ && !failed_; }
  bool Failed() const { return failed_; }

  // Not an output stream.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  std::size_t PutEnd(Ch*) { return 0; }

 private:
  void Fill() {
    before_ += end_ - buffer_;
    current_ = end_ = buffer_;
    if (ended_) return;
    ssize_t n = 0;
    do {
      n = ::read(fd_, buffer_, sizeof buffer_);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
      ended_ = true;
      failed_ = n < 0;
      return;
    }
    digest_.addData(QByteArrayView(buffer_, n));
    end_ = buffer_ + n;
    if (before_ + n > maxBytes_) {
      failed_ = ended_ = true;
      end_ = buffer_;
    }
  }

  int fd_;
  qint64 maxBytes_;
  QCryptographicHash& digest_;
  char buffer_[64 * 1024];
  const char* current_ = buffer_;
  const char* end_ = buffer_;
  qint64 before_ = 0;  // bytes of the file before the buffer
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace

namespace {

// Reads the whole text `bytes`, handing each listed invoice to `call`, and refuses a fault of
// the text itself; once the text is known to be sound, gives `finish` the handler.
template <class Finish>
auto ReadWholeText(const QByteArray& bytes, const QString& name, InvoiceTextHandler::InvoiceCall call, Finish&& finish) {
  // A byte-order mark is no part of the text an editor shows, so places are counted after it.
  const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  const QByteArray text = QByteArray::fromRawData(bytes.constData() + bom, bytes.size() - bom);
  const auto size = static_cast<std::size_t>(text.size());

  rapidjson::MemoryStream stream(text.constData(), size);
  InvoiceTextHandler handler([&stream] { return stream.Tell(); }, text, std::move(call));
  rapidjson::Reader reader;
  const rapidjson::ParseResult parsed = reader.Parse<kParseFlags>(stream, handler);

  // The parser takes a zero byte for the end of the text, so text may remain after it.
  if (parsed.IsError() || stream.Tell() != size) {
    const qsizetype invalid = FirstInvalidUtf8(text.constData(), size);
    if (invalid >= 0) {
      RefuseAt(name, text, static_cast<std::size_t>(invalid), NotUtf8(text, invalid));
    }
    if (handler.Fault()) RefuseAt(name, text, handler.Fault()->offset, handler.Fault()->what);
    const rapidjson::ParseErrorCode code = parsed.IsError() ? parsed.Code() : rapidjson::kParseErrorDocumentRootNotSingular;
    // What is not a value is named where it starts, not where the parser gave up on it.
    std::size_t at = parsed.IsError() ? parsed.Offset() : stream.Tell();
    if (code == rapidjson::kParseErrorValueInvalid) at = std::min(at, handler.NextToken());
    RefuseAt(name, text, at, JsonInvoiceReaderTexts::tr("not valid JSON: %1").arg(Phrase(code, text, at)));
  }
  if (handler.Duplicate()) RefuseAt(name, text, handler.Duplicate()->offset, handler.Duplicate()->what);
  return finish(handler);
}

}  // namespace

std::optional<QString> ReadJsonInvoiceText(const QByteArray& bytes, const QString& name, const QString& folder,
                                           const InvoiceTake& take) {
  std::optional<AnsiString> invoiceFault;
  return ReadWholeText(bytes, name, ListedInvoices(take, invoiceFault), [&](const InvoiceTextHandler& handler) {
    return FinishInvoices(handler, invoiceFault, name, folder, take);
  });
}

JsonInvoiceTree ReadJsonInvoiceTree(const QByteArray& bytes, const QString& name) {
  JsonInvoiceTree tree;
  const auto keep = [&tree](const QJsonValue& invoice, qsizetype) {
    tree.invoices.push_back(invoice);
    return true;
  };
  ReadWholeText(bytes, name, keep, [&](const InvoiceTextHandler& handler) {
    if (!handler.Top().isObject()) {
      Refuse(name, JsonInvoiceReaderTexts::tr("expected an invoice object { ... } or {\"invoices\": [ ... ]}, found a list"));
    }
    tree.top = handler.Top().toObject();
    tree.count = handler.InvoiceCount();
    return 0;
  });
  return tree;
}

StreamedInvoices ReadJsonInvoiceStream(int fd, qint64 maxBytes, const QString& name, const QString& folder,
                                       const InvoiceTake& take) {
  StreamedInvoices result;
  QCryptographicHash digest(QCryptographicHash::Sha256);
  std::optional<AnsiString> invoiceFault;
  DigestingFileStream stream(fd, maxBytes, digest);
  const QByteArray noText;
  InvoiceTextHandler handler([&stream] { return stream.Tell(); }, noText, ListedInvoices(take, invoiceFault));
  rapidjson::Reader reader;
  const rapidjson::ParseResult parsed = reader.Parse<kParseFlags>(stream, handler);
  if (parsed.IsError() || !stream.AtEnd() || handler.Duplicate()) return result;
  result.sound = true;
  result.stamp = FinishInvoices(handler, invoiceFault, name, folder, take);
  result.digest = digest.result();
  return result;
}
