#include "input/JsonInvoiceFile.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "input/InvoiceChecks.h"
#include "input/JsonInvoiceReader.h"
#include "input/TextFits.h"
#include "platform/Bitmap.h"
#include "platform/Codepage.h"
#include "platform/Exceptions.h"
#include "platform/Picture.h"
#include "platform/RegularFile.h"

namespace {

[[noreturn]] void RefuseTooLarge(const QString& name) {
  Refuse(name, QStringLiteral("the file is larger than %1 MiB").arg(kMaxInvoiceFileBytes / (1024 * 1024)));
}

}  // namespace

InvoiceFile ParseJsonInvoices(const QByteArray& bytes, const QString& name, const QString& folder) {
  if (bytes.size() > kMaxInvoiceFileBytes) RefuseTooLarge(name);
  InvoiceFile file;
  file.path = name;
  const std::optional<QString> stamp = ReadJsonInvoiceText(bytes, name, folder, [&file](TaxPrint&& invoice, const QString& place) {
    for (InvoiceWarning& warning : InvoiceWarnings(invoice, place)) file.warnings.push_back(std::move(warning));
    for (InvoiceWarning& note : FittedTextNotes(invoice, place)) file.notes.push_back(std::move(note));
    file.invoices.push_back(std::move(invoice));
  });
  file.stamp = stamp.value_or(QString());
  file.stampByHand = !stamp.has_value();
  if (file.stampByHand || !file.stamp.isEmpty()) {
    const AnsiString stampFile(QFile::encodeName(file.stamp).constData());
    for (TaxPrint& invoice : file.invoices) {
      invoice.StampFile = stampFile;
      invoice.StampNamed = !file.stampByHand;
    }
  }
  return file;
}

InvoiceFile ReadJsonInvoiceFile(const QString& path) {
  const RegularFile source = ReadRegularFile(QFile::encodeName(path).constData(), kMaxInvoiceFileBytes);
  switch (source.fault) {
    case RegularFile::Fault::None: break;
    case RegularFile::Fault::CannotOpen:
      Refuse(path, QStringLiteral("cannot open the file: %1").arg(QString::fromLocal8Bit(std::strerror(source.error))));
    case RegularFile::Fault::NotRegular: Refuse(path, QStringLiteral("cannot open the file: it is not a regular file"));
    case RegularFile::Fault::TooLarge: RefuseTooLarge(path);
    case RegularFile::Fault::CannotRead:
      Refuse(path, QStringLiteral("cannot read the file: %1").arg(QString::fromLocal8Bit(std::strerror(source.error))));
  }
  InvoiceFile file = ParseJsonInvoices(source.bytes, path, QFileInfo(path).absolutePath());
  if (file.stampByHand) return file;
  const QString place = file.stamp.isEmpty() ? QStringLiteral("the stamp Stamp.bmp in the current folder: ") : QStringLiteral("stamp: ");
  try {
    if (file.stamp.isEmpty()) {
      TBitmap().LoadFromFile(file.invoices.front().StampFile);
    } else {
      LoadPicture(file.invoices.front().StampFile);
    }
  } catch (const EFOpenError& fault) {
    const QString reason = ToUnicode(fault.Reason());
    Refuse(path, place + ToUnicode(fault.Message()) + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
  } catch (const Exception& fault) {
    Refuse(path, place + ToUnicode(fault.Message()));
  }
  return file;
}
