#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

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
std::optional<QString> ReadJsonInvoiceText(const QByteArray& bytes, const QString& name, const QString& folder,
                                           const std::function<void(TaxPrint&&, const QString& place)>& take);
