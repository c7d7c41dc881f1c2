#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "invoice/TaxPrint.h"

// Reads the JSON text of an invoice file in one pass and checks it whole: the text (UTF-8,
// JSON, no key given twice in one object) and every value. Each invoice's record goes to
// `take` as soon as the invoice has been read and checked, in the file's order, with its key
// path ("invoices[2]", or empty for a file's lone invoice), so a caller may keep the records
// or only count them. Gives the stamp the file names as an absolute path from `folder`, empty
// when it names none, nullopt when it says null (no picture).
//
// Throws EInvoiceFile for the file's first fault, its message starting with `name`: text that
// is not UTF-8 first, then malformed JSON, then a key given twice (each "NAME:LINE:COLUMN: ...",
// columns in characters, a leading byte-order mark not counted), then the values
// ("NAME: invoices[2].buyer.name: ..."). Records taken before a refusal belong to the refused
// file.
using InvoiceTake = std::function<void(TaxPrint&&, const QString& place)>;
std::optional<QString> ReadJsonInvoiceText(const QByteArray& bytes, const QString& name, const QString& folder,
                                           const InvoiceTake& take);

// The first part of that reading alone, for an editor: the text is checked and refused in the
// same words (and the top value must be an object), but no value is. Gives the top object,
// whose "invoices" (when it is a list) stands empty, and the listed invoices' values apart,
// as the parser read them; `count` is how many the list holds (0 for a lone invoice).
struct JsonInvoiceTree {
  QJsonObject top;
  std::vector<QJsonValue> invoices;
  qsizetype count = 0;
};
JsonInvoiceTree ReadJsonInvoiceTree(const QByteArray& bytes, const QString& name);

// The same reading from the open file `fd`, from where it stands, a piece at a time, so that a
// long file is never held whole; every byte read is added to a SHA-256 digest. A text that is
// not sound (any fault the reading above names by line and column, a read that fails, more
// than `maxBytes`) is only told by `sound` being false: read the whole text with
// ReadJsonInvoiceText for the words. The faults of values are thrown as there.
struct StreamedInvoices {
  bool sound = false;
  std::optional<QString> stamp;  // as ReadJsonInvoiceText gives it, when sound
  QByteArray digest;             // of the file's bytes, when sound
};
StreamedInvoices ReadJsonInvoiceStream(int fd, qint64 maxBytes, const QString& name, const QString& folder,
                                       const InvoiceTake& take);
