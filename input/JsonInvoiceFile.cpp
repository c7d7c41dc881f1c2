#include "input/JsonInvoiceFile.h"

#include <QCoreApplication>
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

struct JsonInvoiceFileTexts {
  Q_DECLARE_TR_FUNCTIONS(JsonInvoiceFile)
};

[[noreturn]] void RefuseTooLarge(const QString& name) {
  Refuse(name, JsonInvoiceFileTexts::tr("the file is larger than %1 MiB").arg(kMaxInvoiceFileBytes / (1024 * 1024)));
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
      Refuse(path, JsonInvoiceFileTexts::tr("cannot open the file: %1").arg(QString::fromLocal8Bit(std::strerror(source.error))));
    case RegularFile::Fault::NotRegular: Refuse(path, JsonInvoiceFileTexts::tr("cannot open the file: it is not a regular file"));
    case RegularFile::Fault::TooLarge: RefuseTooLarge(path);
    case RegularFile::Fault::CannotRead:
      Refuse(path, JsonInvoiceFileTexts::tr("cannot read the file: %1").arg(QString::fromLocal8Bit(std::strerror(source.error))));
  }
  InvoiceFile file = ParseJsonInvoices(source.bytes, path, QFileInfo(path).absolutePath());
  if (file.stampByHand) return file;
  // The stamp's own message; the toolkit's keeps its words, with a sentence in the user's language after it.
  const auto refuse = [&](const Exception& fault, const QString& reason) {
    QString what = ToUnicode(fault.Message()) + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    const QString note = ToolkitNote(fault);
    if (!note.isEmpty()) what = QStringLiteral("%1 (%2)").arg(what, note);
    Refuse(path, file.stamp.isEmpty() ? JsonInvoiceFileTexts::tr("the stamp Stamp.bmp in the current folder: %1").arg(what)
                                      : QStringLiteral("stamp: %1").arg(what));
  };
  try {
    if (file.stamp.isEmpty()) {
      TBitmap().LoadFromFile(file.invoices.front().StampFile);
    } else {
      LoadPicture(file.invoices.front().StampFile);
    }
  } catch (const EFOpenError& fault) {
    refuse(fault, ToUnicode(fault.Reason()));
  } catch (const Exception& fault) {
    refuse(fault, QString());
  }
  return file;
}
