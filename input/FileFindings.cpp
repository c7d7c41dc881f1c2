/*
 * Keeps a file's findings compactly. Add cuts a listed invoice's "invoices[N]" off each place
 * inside it and keeps N as a number. Kept stores each distinct text once, and operator[] rebuilds
 * the whole place and message from those indices.
 */
#include "input/FileFindings.h"

#include <optional>

namespace {

QString ListedPlace(std::uint32_t invoice) { return QStringLiteral("invoices[%1]").arg(invoice); }

// N when `place` is "invoices[N]" written as the reader writes it; otherwise none.
std::optional<std::uint32_t> ListedInvoice(const QString& place) {
  const QString head = QStringLiteral("invoices[");
  if (!place.startsWith(head) || !place.endsWith(QLatin1Char(']'))) return std::nullopt;
  bool ok = false;
  // sliced drops the head and the closing bracket, so "invoices[12]" gives "12". UINT32_MAX is
  // refused below because that value marks an unlisted place.
  const uint number = place.sliced(head.size(), place.size() - head.size() - 1).toUInt(&ok);
  // The text is written back from the number, so the number must give back the same text.
  if (!ok || number == UINT32_MAX || ListedPlace(number) != place) return std::nullopt;
  return number;
}

}  // namespace

void FileFindings::Add(const QString& invoicePlace, std::vector<InvoiceWarning>&& found) {
  if (found.empty()) return;
  const std::optional<std::uint32_t> listed = ListedInvoice(invoicePlace);
  for (InvoiceWarning& finding : found) {
    // A place outside the invoice's own is kept whole and unlisted. "invoices[2].items[0]" under
    // "invoices[2]" keeps 2 and ".items[0]".
    const bool within = listed && finding.place.startsWith(invoicePlace);
    findings_.push_back({within ? *listed : kNotListed, Kept(within ? finding.place.sliced(invoicePlace.size()) : finding.place),
                         Kept(finding.message)});
  }
}

InvoiceWarning FileFindings::operator[](std::size_t index) const {
  const Finding& finding = findings_[index];
  const QString& place = texts_[finding.place];
  return {finding.invoice == kNotListed ? place : ListedPlace(finding.invoice) + place, texts_[finding.message]};
}

std::uint32_t FileFindings::Kept(const QString& text) {
  const auto known = known_.find(text);
  if (known != known_.end()) return known->second;
  const auto index = static_cast<std::uint32_t>(texts_.size());
  texts_.push_back(text);
  known_.emplace(text, index);
  return index;
}
