#include "input/InvoiceDraft.h"

InvoiceDraft ReadInvoiceDraft(const QString&) { return {}; }
InvoiceDraft ParseInvoiceDraft(const QByteArray&, const QString&) { return {}; }
QByteArray CanonicalInvoiceJson(const InvoiceDraft&) { return {}; }
std::vector<DraftFinding> CheckDraftInvoice(const QJsonObject&) { return {}; }
TaxPrint DraftRecord(const QJsonObject&, const std::optional<QJsonValue>&, const QString&) { return {}; }
QJsonValue TypedAmount(const QString&) { return {}; }
QString FieldText(const QJsonValue&) { return {}; }
std::int64_t ComputedTax(std::int32_t) { return 0; }
std::int64_t ComputedTotal(std::int32_t, std::int64_t) { return 0; }
std::optional<std::int32_t> OfferedItemSupply(const QString&, const QString&) { return std::nullopt; }
