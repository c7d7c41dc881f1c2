#include "input/JsonInvoiceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <optional>

#include "input/InvoiceChecks.h"
#include "input/JsonInvoiceReader.h"
#include "input/TextFits.h"
#include "input/XmlInvoiceReader.h"
#include "platform/Bitmap.h"
#include "platform/Codepage.h"
#include "platform/Exceptions.h"
#include "platform/Picture.h"
#include "platform/RegularFile.h"

namespace {

struct JsonInvoiceFileTexts {
  Q_DECLARE_TR_FUNCTIONS(JsonInvoiceFile)
};

[[noreturn]] void RefuseTooLarge(const QString& name) {
  Refuse(name, JsonInvoiceFileTexts::tr("the file is larger than %1 MiB").arg(kMaxInvoiceFileBytes / (1024 * 1024)));
}

// What an invoice read and accepted adds to its file's findings: its warnings and the notes on
// its fitted texts.
void GatherFindings(const TaxPrint& invoice, const QString& place, std::vector<InvoiceWarning>& warnings,
                    std::vector<InvoiceWarning>& notes) {
  for (InvoiceWarning& warning : InvoiceWarnings(invoice, place)) warnings.push_back(std::move(warning));
  for (InvoiceWarning& note : FittedTextNotes(invoice, place)) notes.push_back(std::move(note));
}

// Gives a record the stamp its file names: a picture's path, or none at all for `"stamp": null`
// (stamped by hand); a file that names none leaves the record's Stamp.bmp.
void ApplyStamp(TaxPrint& invoice, const QString& stamp, bool byHand) {
  if (!byHand && stamp.isEmpty()) return;
  invoice.StampFile = AnsiString(QFile::encodeName(stamp).constData());
  invoice.StampNamed = !byHand;
}

// Refuses the file `path` when the picture it names (`stamp`; empty: Stamp.bmp in the current
// folder) cannot be loaded as printing will load it: the stamp's own message; the toolkit's
// keeps its words, with a sentence in the user's language after it.
void CheckStamp(const QString& path, const QString& stamp) {
  const auto refuse = [&](const Exception& fault, const QString& reason) {
    QString what = ToUnicode(fault.Message()) + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    const QString note = ToolkitNote(fault);
    if (!note.isEmpty()) what = QStringLiteral("%1 (%2)").arg(what, note);
    Refuse(path, stamp.isEmpty() ? JsonInvoiceFileTexts::tr("the stamp Stamp.bmp in the current folder: %1").arg(what)
                                 : QStringLiteral("stamp: %1").arg(what));
  };
  TaxPrint record;
  ApplyStamp(record, stamp, false);
  try {
    if (stamp.isEmpty()) {
      TBitmap().LoadFromFile(record.StampFile);
    } else {
      LoadPicture(record.StampFile);
    }
  } catch (const EFOpenError& fault) {
    refuse(fault, ToUnicode(fault.Reason()));
  } catch (const Exception& fault) {
    refuse(fault, QString());
  }
}

enum class Format { Json, Xml };

// A byte a JSON value may start with: anything that is not an object is then refused by the JSON
// reader in its own words.
bool IsJsonStart(char byte) { return std::strchr("{[\"-0123456789tfn", byte) != nullptr && byte != '\0'; }

// The format of a file by its first significant byte (FirstSignificantByte); an empty file is
// left to the JSON reader, which says it holds nothing. A byte neither format starts with is
// refused as neither.
Format FormatOf(const QByteArray& head, const QString& name) {
  const qsizetype at = FirstSignificantByte(head);
  if (at < 0 || IsJsonStart(head[at])) return Format::Json;
  if (head[at] == '<') return Format::Xml;
  const QByteArray before = head.left(at).mid(head.startsWith("\xEF\xBB\xBF") ? 3 : 0);
  const qsizetype lineStart = before.lastIndexOf('\n') + 1;
  Refuse(QStringLiteral("%1:%2:%3").arg(name).arg(before.count('\n') + 1).arg(before.size() - lineStart + 1),
         JsonInvoiceFileTexts::tr("the file is neither an invoice file in JSON, an object { ... }, nor a standard e-tax-invoice "
                                  "in XML, <TaxInvoice ...>"));
}

InvoiceFile XmlInvoiceFile(const QByteArray& bytes, const QString& name) {
  XmlInvoice invoice = ReadXmlInvoice(bytes, name);
  InvoiceFile file;
  file.path = name;
  file.stampByHand = true;
  file.approvalNumber = invoice.approvalNumber;
  file.warnings = std::move(invoice.warnings);
  file.notes = std::move(invoice.notes);
  file.invoices.push_back(std::move(invoice.record));
  return file;
}

// The bytes of the open file `fd` from where it stands to its end; nothing when a read fails or
// there are more than `maxBytes`.
std::optional<QByteArray> ReadToEnd(int fd, qint64 maxBytes) {
  QByteArray bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return bytes;
    if (bytes.size() + got > maxBytes) return std::nullopt;
    bytes.append(buffer, got);
  }
}

// The bytes from the start of the open file `fd` up to its first significant byte, without
// moving its offset: enough to tell its format.
QByteArray Head(int fd) {
  QByteArray head;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, head.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return head;
    head.append(buffer, got);
    if (FirstSignificantByte(head) >= 0 || head.size() > kMaxInvoiceFileBytes) return head;
  }
}

}  // namespace

InvoiceFile ParseJsonInvoices(const QByteArray& bytes, const QString& name, const QString& folder) {
  if (bytes.size() > kMaxInvoiceFileBytes) RefuseTooLarge(name);
  if (FormatOf(bytes, name) == Format::Xml) return XmlInvoiceFile(bytes, name);
  InvoiceFile file;
  file.path = name;
  const std::optional<QString> stamp = ReadJsonInvoiceText(bytes, name, folder, [&file](TaxPrint&& invoice, const QString& place) {
    GatherFindings(invoice, place, file.warnings, file.notes);
    file.invoices.push_back(std::move(invoice));
  });
  file.stamp = stamp.value_or(QString());
  file.stampByHand = !stamp.has_value();
  for (TaxPrint& invoice : file.invoices) ApplyStamp(invoice, file.stamp, file.stampByHand);
  return file;
}

QByteArray ReadInvoiceFileBytes(const QString& path) {
  const RegularFile source = ReadRegularFile(QFile::encodeName(path).constData(), kMaxInvoiceFileBytes);
  switch (source.fault) {
    case RegularFile::Fault::None: break;
    case RegularFile::Fault::CannotOpen:
      Refuse(path, JsonInvoiceFileTexts::tr("cannot open the file: %1").arg(QString::fromLocal8Bit(std::strerror(source.error))));
    case RegularFile::Fault::NotRegular: Refuse(path, JsonInvoiceFileTexts::tr("cannot open the file: it is not a regular file"));
    case RegularFile::Fault::TooLarge: RefuseTooLarge(path);
    case RegularFile::Fault::CannotRead:
      Refuse(path, JsonInvoiceFileTexts::tr("cannot read the file: %1").arg(QString::fromLocal8Bit(std::strerror(source.error))));
  }
  return source.bytes;
}

InvoiceFile ReadJsonInvoiceFile(const QString& path) {
  InvoiceFile file = ParseJsonInvoices(ReadInvoiceFileBytes(path), path, QFileInfo(path).absolutePath());
  if (!file.stampByHand) CheckStamp(path, file.stamp);
  return file;
}

CheckedInvoiceFile::CheckedInvoiceFile(const QString& path) : path_(path), file_(std::make_shared<FileDescriptor>()) {
  // What cannot be read in pieces is read whole, to be refused in the words of a whole reading.
  const auto refuseAsWhole = [&path] {
    ReadJsonInvoiceFile(path);
    Refuse(path, JsonInvoiceFileTexts::tr("the file changed while it was read"));
  };
  file_->Reset(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat info {};
  if (!file_->Valid() || ::fstat(file_->Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxInvoiceFileBytes) {
    refuseAsWhole();
  }
  const QByteArray head = Head(file_->Get());
  const qsizetype first = FirstSignificantByte(head);
  if (first >= 0 && !IsJsonStart(head[first])) {
    // An XML invoice is one invoice, read whole; anything else is refused as a whole reading refuses it.
    if (head[first] != '<') refuseAsWhole();
    const std::optional<QByteArray> bytes = ReadToEnd(file_->Get(), kMaxInvoiceFileBytes);
    if (!bytes) refuseAsWhole();
    const InvoiceFile file = XmlInvoiceFile(*bytes, path);
    xml_ = true;
    count_ = 1;
    warnings_.Add(QString(), std::vector<InvoiceWarning>(file.warnings));
    notes_.Add(QString(), std::vector<InvoiceWarning>(file.notes));
    summary_.Add(file.invoices.front());
    summary_.approvalNumber = file.approvalNumber;
    stampByHand_ = true;
    digest_ = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256);
    return;
  }
  const StreamedInvoices streamed =
      ReadJsonInvoiceStream(file_->Get(), kMaxInvoiceFileBytes, path, QFileInfo(path).absolutePath(), [this](TaxPrint&& invoice, const QString& place) {
        warnings_.Add(place, InvoiceWarnings(invoice, place));
        notes_.Add(place, FittedTextNotes(invoice, place));
        summary_.Add(invoice);
        ++count_;
      });
  if (!streamed.sound) refuseAsWhole();
  digest_ = streamed.digest;
  stampByHand_ = !streamed.stamp.has_value();
  stamp_ = streamed.stamp.value_or(QString());
  if (!stampByHand_) CheckStamp(path, stamp_);
}

void CheckedInvoiceFile::ReadAgain(const std::function<void(TaxPrint&&)>& take) const {
  if (xml_) {
    std::optional<QByteArray> bytes;
    if (::lseek(file_->Get(), 0, SEEK_SET) == 0) bytes = ReadToEnd(file_->Get(), kMaxInvoiceFileBytes);
    if (!bytes || QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256) != digest_) {
      Refuse(path_, JsonInvoiceFileTexts::tr("the file changed after it was checked, so none of it is printed; check it again"));
    }
    take(std::move(XmlInvoiceFile(*bytes, path_).invoices.front()));
    return;
  }
  int count = 0;
  StreamedInvoices streamed;
  if (::lseek(file_->Get(), 0, SEEK_SET) == 0) {
    streamed = ReadJsonInvoiceStream(file_->Get(), kMaxInvoiceFileBytes, path_, QFileInfo(path_).absolutePath(),
                                     [&](TaxPrint&& invoice, const QString&) {
                                       ApplyStamp(invoice, stamp_, stampByHand_);
                                       ++count;
                                       take(std::move(invoice));
                                     });
  }
  if (!streamed.sound || streamed.digest != digest_ || count != count_) {
    Refuse(path_, JsonInvoiceFileTexts::tr("the file changed after it was checked, so none of it is printed; check it again"));
  }
}
