#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "input/InvoiceWarnings.h"
#include "invoice/TaxPrint.h"

// Reads one electronic tax invoice in the national standard XML (root element TaxInvoice in
// kTaxInvoiceNamespace) into an invoice record, with the checks every invoice gets. Only the
// elements the form prints from are read; every other one (contacts, payment, the signature)
// is read past. Callers rely on:
// - a refusal is EInvoiceFile, "NAME:LINE:COLUMN: PATH: what" where the fault has a place in the
//   text (columns in characters, from 1), and "NAME: PATH: what" for an element that is missing;
//   PATH is the element path from the root, an item as TaxInvoiceTradeLineItem[K] (K-th in the
//   document);
// - no document type declaration is accepted, so no entity is ever declared, expanded or
//   fetched; elements nest at most kMaxXmlNesting deep;
// - more than four items are folded into the form's fourth row (its date, its name followed by
//   " 외 N건", the supply and tax of the fourth to the last added up), which a note tells;
// - the record prints no seal picture (StampFile empty) and no serial number.

inline constexpr char kTaxInvoiceNamespace[] =
    "urn:kr:or:kec:standard:Tax:ReusableAggregateBusinessInformationEntitySchemaModule:1:0";
inline constexpr int kMaxXmlNesting = 16;

struct XmlInvoice {
  TaxPrint record;
  QString approvalNumber;                // IssueID, 24 letters and digits; empty when not given
  std::vector<InvoiceWarning> warnings;  // as InvoiceWarnings gives them, placed by element path
  std::vector<InvoiceWarning> notes;     // fitted texts, folded items, an unverified signature
};

// The invoice in `bytes` (at most the invoice file's size bound); `name` stands for the file.
XmlInvoice ReadXmlInvoice(const QByteArray& bytes, const QString& name);

// The offset of the first byte after a UTF-8 byte-order mark and white space, or -1 when there
// is none: the byte that tells a JSON file ('{') from an XML one ('<').
qsizetype FirstSignificantByte(const QByteArray& bytes);
