#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "input/FileFindings.h"
#include "input/InvoiceWarnings.h"
#include "invoice/InvoiceSummary.h"
#include "invoice/TaxPrint.h"
#include "platform/FileDescriptor.h"

// An invoice file read and checked whole: one record per invoice, each ready to print as it
// stands (every field written, rows without items empty, the stamp file it prints with).
struct InvoiceFile {
  QString path;                  // the file as the user named it
  QString stamp;                 // absolute path of the stamp the file names; empty: Stamp.bmp here
  bool stampByHand = false;      // "stamp": null: no picture, the owner stamps each copy by hand
  std::vector<TaxPrint> invoices;
  std::vector<InvoiceWarning> warnings;  // of every invoice, in the file's order; they refuse nothing
  std::vector<InvoiceWarning> notes;     // texts fitted into their boxes, in the file's order
  QString approvalNumber;                // an XML invoice's approval number (승인번호); empty for JSON
};

// Reads an invoice file, its format told by its content: a UTF-8 JSON file (its first byte after
// white space one a JSON value starts with) or one electronic tax invoice in the national
// standard XML ('<', read as XmlInvoiceReader.h says); any other content is refused as neither.
// A JSON file holds one invoice object, or {"stamp": ..., "invoices": [...]}.
// Any fault refuses the whole file with EInvoiceFile, whose message starts with the file's
// name and names the place: "FILE:LINE:COLUMN: ..." (1-based, columns in characters) where
// the text itself is at fault (not UTF-8, malformed JSON, a key given twice), and
// "FILE: invoices[2].buyer.name: ..." (a key path, indices from 0) for the rest. The stamp is
// checked too: it must load as printing will load it (Stamp.bmp as a bitmap, a named one as a
// bitmap or a PNG image); one that cannot be opened is refused with the system's reason after
// the toolkit's message ("Cannot open file NAME: No such file or directory").
// What looks wrong but may be right is not refused: each invoice's warnings are gathered as
// it is read.
InvoiceFile ReadJsonInvoiceFile(const QString& path);

// The same checks on bytes already in memory, without the stamp's file: `name` stands for the
// file in messages and `folder` is where a named stamp is looked for.
InvoiceFile ParseJsonInvoices(const QByteArray& bytes, const QString& name, const QString& folder);

// An invoice file checked whole in a first pass that keeps no record, then read again, invoice
// by invoice, for printing in a second pass over the same open file: what a file of any length
// takes in memory is its warnings and notes. Nothing is handed over that the first pass did not
// check: the second pass digests the bytes it reads anew, and a file that changed in between
// fails it, after records may have been taken; whoever printed them throws the job away.
class CheckedInvoiceFile {
 public:
  // Reads and checks the file as ReadJsonInvoiceFile does, with the same refusals (EInvoiceFile).
  explicit CheckedInvoiceFile(const QString& path);

  const QString& Path() const { return path_; }
  int Count() const { return count_; }
  const FileFindings& Warnings() const { return warnings_; }
  const FileFindings& Notes() const { return notes_; }
  // An XML invoice's approval number (승인번호); empty for JSON files and where none is given.
  const QString& ApprovalNumber() const { return summary_.approvalNumber; }
  // The invoices of the first pass as a whole, for the printed document's metadata.
  const InvoiceSummary& Summary() const { return summary_; }

  // Reads the file again from its start and hands each invoice's record, ready to print with
  // its stamp, to `take` in the file's order. Throws EInvoiceFile ("FILE: the file changed
  // after it was checked, ...") when the bytes read are not those checked; whatever `take`
  // throws travels out at once.
  void ReadAgain(const std::function<void(TaxPrint&&)>& take) const;

 private:
  QString path_;
  int count_ = 0;
  FileFindings warnings_;
  FileFindings notes_;
  InvoiceSummary summary_;
  QString stamp_;
  bool stampByHand_ = false;
  bool xml_ = false;
  QByteArray digest_;
  std::shared_ptr<FileDescriptor> file_;  // the open file both passes read
};

// The bytes of the invoice file `path`, refused (EInvoiceFile, "FILE: cannot open the file:
// REASON", "... it is not a regular file", "... larger than 16 MiB", "FILE: cannot read the
// file: REASON") as every reading of an invoice file refuses them.
QByteArray ReadInvoiceFileBytes(const QString& path);

// Files larger than this are refused before they are read.
inline constexpr qint64 kMaxInvoiceFileBytes = 16 * 1024 * 1024;
