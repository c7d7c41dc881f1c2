/*
 * Tests the editing side of invoice input. CheckDraftInvoice finds every refusal, warning and note
 * of one invoice object. ParseInvoiceDraft and ReadInvoiceDraft keep refused values but throw
 * EInvoiceFile on text that is no invoice file. CanonicalInvoiceJson writes a draft in one fixed
 * layout. DraftRecord builds the printable TaxPrint and leaves refused values out. Most tests hold
 * these results against what ParseJsonInvoices, the reader used by the check command, reports or
 * builds for the same text, so the two paths must stay in step.
 */
#include "input/InvoiceDraft.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <string>
#include <vector>

#include "input/InvoiceChecks.h"
#include "input/JsonInvoiceFile.h"
#include "tests/support/Errors.h"
#include "tests/support/TestFiles.h"

namespace {

// The keys an invoice cannot be without, as members of a JSON object's text; both numbers
// have right check digits.
#define REQUIRED R"("date": "2024-03-15", "supplier": {"registration": "214-86-12341", "name": "한빛상사"}, "buyer": {"registration": "105-81-54324"})"

// Fails the test and shows the text if it does not parse; a text whose top level is not an object
// gives an empty object.
QJsonObject Object(const QByteArray& json) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << json.constData();
  return document.object();
}

// What `taxprint --check` prints for a lone invoice file of `json`: its refusal, or else its
// warnings and notes, each without "taxprint: ".
std::vector<std::string> CheckLines(const QByteArray& json) {
  std::vector<std::string> lines;
  try {
    const InvoiceFile file = ParseJsonInvoices(json, QStringLiteral("f.json"), QStringLiteral("."));
    for (const InvoiceWarning& warning : file.warnings) lines.push_back(("f.json: warning: " + WarningText(warning)).toStdString());
    for (const InvoiceWarning& note : file.notes) lines.push_back(("f.json: note: " + WarningText(note)).toStdString());
  } catch (const EInvoiceFile& refusal) {
    // A refusal ends reading before any warning is pushed, so a refused file yields exactly one
    // line and no warnings or notes.
    lines.push_back(ToUnicode(refusal.Message()).toStdString());
  }
  return lines;
}

// A finding as the command line's line for it would read.
std::string Line(const DraftFinding& finding) {
  // A refusal carries no kind word, so its line reads "f.json: key: message", the same as the
  // reader's refusal message; a finding without a key drops the "key: " part.
  const QString kind = finding.kind == DraftFinding::Kind::Warning ? QStringLiteral("warning: ")
                       : finding.kind == DraftFinding::Kind::Note  ? QStringLiteral("note: ")
                                                                   : QString();
  return ("f.json: " + kind + (finding.key.isEmpty() ? QString() : finding.key + ": ") + finding.message).toStdString();
}

// Every field of a record the page is drawn from.
std::vector<std::string> Fields(const TaxPrint& r) {
  // Flattens a record into strings, with amounts and flags as decimal numbers, so that one
  // EXPECT_EQ compares two records field by field.
  std::vector<std::string> f = {r.SupplierRegNo.Bytes(), r.SupplierName.Bytes(),   r.SupplierOwner.Bytes(), r.SupplierAddress.Bytes(),
                                r.SupplierBizType.Bytes(), r.SupplierBizItem.Bytes(), r.BuyerRegNo.Bytes(),  r.BuyerName.Bytes(),
                                r.BuyerOwner.Bytes(),    r.BuyerAddress.Bytes(),    r.BuyerBizType.Bytes(),  r.BuyerBizItem.Bytes(),
                                r.SerialNo.Bytes(),      r.IssueDate.Bytes(),       r.StampFile.Bytes()};
  for (const std::int64_t n : {std::int64_t{r.TotalAmount}, std::int64_t{r.SupplyAmount}, std::int64_t{r.TaxAmount},
                               std::int64_t{r.CashAmount}, std::int64_t{r.CheckAmount}, std::int64_t{r.NoteAmount},
                               std::int64_t{r.CreditAmount}, std::int64_t{r.IsReceipt}, std::int64_t{r.ShowUnitPrice},
                               std::int64_t{r.StampNamed}, std::int64_t{r.FitTexts}}) {
    f.push_back(std::to_string(n));
  }
  // Every item row is listed, blank ones too: TaxPrint::kItemRows rows of eight columns each.
  for (int row = 0; row < TaxPrint::kItemRows; ++row) {
    for (const AnsiString* text : {&r.ItemDate[row], &r.ItemName[row], &r.ItemSpec[row], &r.ItemQty[row], &r.ItemUnitPrice[row],
                                   &r.ItemSupply[row], &r.ItemTax[row], &r.ItemNote[row]}) {
      f.push_back(text->Bytes());
    }
  }
  return f;
}

TEST(InvoiceDraftTest, EachRefusalIsFoundAtItsKeyInTheWordsOfTheCheckCommand) {
  struct Case {
    QByteArray members;  // after the required ones
    const char* key;
    const char* message;
  };
  // Each case adds members after REQUIRED so that exactly one value is refused. The total case
  // shows an absent tax taken as a tenth of the supply: 100000 / 10 = 10000.
  const Case cases[] = {
      {R"("supply": 1, "date": "2024-02-30")", "date", R"("2024-02-30" is not a date on the calendar)"},
      {R"("supply": 2147483648)", "supply", "2147483648 is outside the amounts the form holds (-2147483648 to 2147483647)"},
      {R"("supply": "1,200")", "supply", "expected a whole number, found a text"},
      {R"("supply": 100000, "total": 5)", "total", "5 is not supply + tax = 100000 + 10000 = 110000"},
      {R"("supply": 1, "buyer": {"registration": "105-81-54324", "name": "가😀"})", "buyer.name",
       "character 2 (U+1F600) is not in code page 949, so it cannot be printed"},
      {R"("supply": 10, "items": [{"supply": 10, "unit_price": "1,200"}])", "items[0].unit_price",
       R"("1,200" is not a plain number; write it like "12500" or "12.5", without grouping commas or units)"},
      {R"("supply": 10, "items": [{"supply": 10}, {"name": "x"}])", "items[1].supply", "an item needs its supply value (공급가액)"},
      {R"("supply": 1, "serial": "abc")", "serial",
       R"("abc" has 3 characters; the form prints a serial number of 10 to 12 characters whole, so give one of that length or an empty one)"},
      {R"("supply": 1, "buyer": {"name": "x"})", "buyer.registration", "an invoice needs the buyer's registration number (등록번호)"},
      {R"("supply": 1, "tax": -1000000000)", "tax",
       "-1000000000 takes 11 digit columns with its minus sign, but the tax box has 10; the box holds amounts down to -999999999"},
  };
  for (const Case& c : cases) {
    // The later key wins in Qt's reading, so a member given here replaces the required one.
    const QByteArray json = "{" REQUIRED ", " + c.members + "}";
    const std::vector<DraftFinding> findings = CheckDraftInvoice(Object(json));
    ASSERT_EQ(findings.size(), 1u) << c.members.constData();
    EXPECT_EQ(findings[0].kind, DraftFinding::Kind::Refusal);
    EXPECT_EQ(findings[0].key.toStdString(), c.key);
    EXPECT_EQ(findings[0].message.toStdString(), c.message);
    // The same invoice as a file, with its members in the same order for the reader.
    const QJsonObject object = Object(json);
    // The raw text may repeat a required key, and the reader refuses a key given twice, so the
    // file is written from the parsed object, where each key appears once.
    const QByteArray file = QJsonDocument(object).toJson();
    EXPECT_EQ(CheckLines(file), std::vector<std::string>{Line(findings[0])}) << c.members.constData();
  }
}

TEST(InvoiceDraftTest, EveryRefusalOfAnInvoiceIsFoundAtOnceTheReadersFirst) {
  const QByteArray json = R"({"date": "2024-13-01", "supplier": {"registration": "214-86-12341", "name": "한빛상사"},
      "buyer": {"name": "푸른들"}, "supply": "12만", "tax": "x", "total": 5,
      "items": [{"supply": 5}, {"supply": 0, "unit_price": "1,2"}]})";
  // All six refusals come back from one call, in the reader's order: the date, the amounts, the
  // items row by row with unit_price before supply, and the missing buyer registration last.
  const std::vector<DraftFinding> findings = CheckDraftInvoice(Object(json));
  std::vector<std::string> keys;
  for (const DraftFinding& finding : findings) keys.push_back(finding.key.toStdString());
  // The total is not compared with refused amounts; a refused date is not missing as well.
  EXPECT_EQ(keys, (std::vector<std::string>{"date", "supply", "tax", "items[1].unit_price", "items[1].supply", "buyer.registration"}));
  EXPECT_EQ(findings[4].message.toStdString(), "an item's supply value must not be 0: the form stops printing item rows at such a row");
  // The reader stops at its first refusal, so its single line must equal the draft's first
  // finding.
  EXPECT_EQ(CheckLines(json), std::vector<std::string>{Line(findings[0])});
}

TEST(InvoiceDraftTest, WarningsAndNotesComeOnlyWithoutRefusalsAsTheCheckCommandSaysThem) {
  const QByteArray json = R"({"date": "2024-03-15", "supplier": {"registration": "111-11-11111", "name": "한빛상사"},
      "buyer": {"registration": "105-81-54324", "representative": "공급반는자"}, "supply": 100000, "tax": 9000,
      "items": [{"supply": 60000, "quantity": "3", "unit_price": "1000"}]})";
  // The supplier number fails its check digit, the tax 9000 is not 10000, and the one item's 60000
  // neither sums to the supply nor equals 3 × 1000. Each of these is a warning, and the
  // representative's text gets a note.
  const std::vector<DraftFinding> findings = CheckDraftInvoice(Object(json));
  std::vector<std::string> lines;
  for (const DraftFinding& finding : findings) lines.push_back(Line(finding));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       R"(f.json: warning: supplier.registration: "111-11-11111" has a wrong check digit: the first nine digits give 9 as the last one, not 1)",
                       "f.json: warning: tax: the tax 9000 is neither 0 nor a tenth of the supply value 100000, which is 10000",
                       "f.json: warning: items: the items' supply values add up to 60000, not the invoice's supply 100000",
                       "f.json: warning: items[0].supply: the quantity 3 times the unit price 1000 is 3000, not the supply value 60000",
                       "f.json: note: buyer.representative: prints condensed to 85 % of its width to fit its box",
                   }));
  // The check command prints the same lines in the same order, warnings before notes.
  EXPECT_EQ(CheckLines(json), lines);

  QJsonObject refused = Object(json);
  refused.insert(QStringLiteral("date"), QStringLiteral("2024-02-30"));
  // One refused value withholds all the warnings and notes above, so only the date's refusal is
  // found.
  ASSERT_EQ(CheckDraftInvoice(refused).size(), 1u);
  EXPECT_EQ(CheckDraftInvoice(refused)[0].key, QStringLiteral("date"));
}

TEST(InvoiceDraftTest, ReadingForEditingKeepsRefusedValuesButRefusesWhatIsNoInvoiceFile) {
  // The impossible date, "12만" and "1,2" are kept as written so that an editor can show them
  // again.
  const InvoiceDraft kept = ParseInvoiceDraft(R"({"invoices": [{"date": "2024-02-30", "supply": "12만", "items": [{"unit_price": "1,2"}]}]})",
                                              QStringLiteral("f.json"));
  ASSERT_EQ(kept.invoices.size(), 1u);
  // listed is set because the file wraps its invoices in an "invoices" list; with no stamp key,
  // stamp stays empty.
  EXPECT_TRUE(kept.listed);
  EXPECT_FALSE(kept.stamp.has_value());
  EXPECT_EQ(kept.invoices[0].value(QStringLiteral("supply")).toString(), QStringLiteral("12만"));

  struct Case {
    QByteArray file;
    const char* message;
  };
  const Case cases[] = {
      {R"({"date": })", "f.json:1:10: not valid JSON: expected a value: an object, a list, a text in quotes, a number, true, false or null"},
      {R"({"date": "2024-05-01", "date": "x"})", "f.json:1:24: date: the key is given twice in one object"},
      {R"({"invoices": [{"supply": 1}, {"buyer": {"nmae": "x"}}]})", R"(f.json: invoices[1].buyer.nmae: unknown key; did you mean "name"?)"},
      {R"({"stamp": null, "stam": 1})", R"(f.json: stam: unknown key; did you mean "stamp"?)"},
      {R"({"supply": "1", "items": {}})", "f.json: items: expected a list [ ... ], found an object"},
      {R"({"supply": "1", "buyer": "x"})", "f.json: buyer: expected an object { ... }, found a text"},
      {R"({"supply": "1", "items": [{"name": ["x"]}]})", "f.json: items[0].name: expected a text in quotes, found a list"},
      {R"({"items": [{}, {}, {}, {}, {}]})", "f.json: items: 5 items; the form has rows for 4"},
      {R"({"stamp": 5})", "f.json: stamp: expected a file name in quotes, found a number"},
      {R"({"invoices": []})", "f.json: invoices: the list holds no invoice"},
      {R"([{}])", R"(f.json: expected an invoice object { ... } or {"invoices": [ ... ]}, found a list)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ThrownMessageUtf8<EInvoiceFile>([&] { ParseInvoiceDraft(c.file, QStringLiteral("f.json")); }, "(read)"), c.message)
        << c.file.constData();
  }

  ScratchDirectory scratch;
  // A missing file is refused with its path and the system's error text.
  EXPECT_EQ(ThrownMessageUtf8<EInvoiceFile>([&] { ReadInvoiceDraft(scratch.FilePath(QStringLiteral("none.json"))); }, "(read)"),
            (scratch.FilePath(QStringLiteral("none.json")) + QStringLiteral(": cannot open the file: No such file or directory")).toStdString());
}

// A canonical file as written by hand: every kind of value, Hangul as it is, escapes for
// control characters and quotes.
const char kCanonical[] = R"({
  "stamp": null,
  "invoices": [
    {
      "serial": "2403150001",
      "date": "2024-03-15",
      "supplier": {
        "registration": "214-86-12341",
        "name": "한빛\"상사\"",
        "business_item": "사무\\용품"
      },
      "buyer": {
        "registration": "105-81-54324"
      },
      "supply": 1250,
      "tax": 0,
      "receipt": true,
      "show_unit_price": false,
      "items": [
        {
          "date": "2024-03-04",
          "quantity": 100,
          "unit_price": "12.5",
          "supply": 1250,
          "note": "a\nb\u0001"
        }
      ]
    },
    {
      "date": "2024-02-30",
      "supplier": {},
      "supply": "12만",
      "total": 12.5,
      "items": []
    }
  ]
}
)";

TEST(InvoiceDraftTest, CanonicalTextKeepsItsBytesAndOrdersAnyOther) {
  const InvoiceDraft draft = ParseInvoiceDraft(kCanonical, QStringLiteral("f.json"));
  // Reading and then writing a file that is already in the canonical layout gives back the same
  // bytes.
  EXPECT_EQ(CanonicalInvoiceJson(draft).toStdString(), kCanonical);

  // The same file compact and in another order.
  const QByteArray shuffled =
      R"({"invoices": [{"items": [{"note": "a\nb\u0001", "supply": 1250, "unit_price": "12.5", "quantity": 1e2, "date": "2024-03-04"}],)"
      R"( "show_unit_price": false, "receipt": true, "tax": 0, "supply": 1250, "buyer": {"registration": "105-81-54324"},)"
      R"( "supplier": {"business_item": "사무\\용품", "name": "한빛\"상사\"", "registration": "214-86-12341"},)"
      R"( "date": "2024-03-15", "serial": "2403150001"}, {"items": [], "total": 12.5, "supply": "12만", "supplier": {}, "date": "2024-02-30"}],)"
      R"( "stamp": null})";
  EXPECT_EQ(CanonicalInvoiceJson(ParseInvoiceDraft(shuffled, QStringLiteral("f.json"))).toStdString(), kCanonical);

  // A lone invoice stays one, its stamp first.
  const QByteArray lone = "{\n  \"stamp\": \"seal.png\",\n  \"supply\": 5\n}\n";
  // The stamp of a lone invoice is moved out of the invoice object into the draft, then written
  // back first.
  const InvoiceDraft loneDraft = ParseInvoiceDraft(R"({"supply": 5, "stamp": "seal.png"})", QStringLiteral("f.json"));
  EXPECT_FALSE(loneDraft.listed);
  EXPECT_FALSE(loneDraft.invoices[0].contains(QStringLiteral("stamp")));
  EXPECT_EQ(CanonicalInvoiceJson(loneDraft), lone);
}

TEST(InvoiceDraftTest, TheReaderTakesTheCanonicalTextAndPreviewRecordsAreItsRecords) {
  const QString example = SourcePath(QStringLiteral("examples/three-invoices.json"));
  // The example is read twice: once as written, and once after a round trip through the draft and
  // its canonical text.
  const InvoiceFile original = ParseJsonInvoices(ReadFileBytes(example), example, QStringLiteral("/tmp"));
  const InvoiceDraft draft = ReadInvoiceDraft(example);
  const InvoiceFile rewritten = ParseJsonInvoices(CanonicalInvoiceJson(draft), example, QStringLiteral("/tmp"));
  ASSERT_EQ(original.invoices.size(), 3u);
  ASSERT_EQ(rewritten.invoices.size(), 3u);
  EXPECT_EQ(rewritten.warnings, original.warnings);
  EXPECT_EQ(rewritten.notes, original.notes);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Fields(rewritten.invoices[i]), Fields(original.invoices[i])) << i;
    // For each invoice, DraftRecord must build the same record as the reader when given the same
    // stamp and directory.
    EXPECT_EQ(Fields(DraftRecord(draft.invoices[i], draft.stamp, QStringLiteral("/tmp"))), Fields(original.invoices[i])) << i;
  }

  // Stamps as the reader gives them to printing.
  const QJsonObject invoice = draft.invoices[0];
  // No stamp key gives the default file name and a null stamp gives no file. A named stamp is
  // resolved against the directory, so "../seal.png" from "/x/y" gives "/x/seal.png".
  EXPECT_EQ(DraftRecord(invoice, std::nullopt, QStringLiteral("/x")).StampFile.Bytes(), "Stamp.bmp");
  EXPECT_EQ(DraftRecord(invoice, QJsonValue(QJsonValue::Null), QStringLiteral("/x")).StampFile.Bytes(), "");
  const TaxPrint named = DraftRecord(invoice, QJsonValue(QStringLiteral("../seal.png")), QStringLiteral("/x/y"));
  EXPECT_EQ(named.StampFile.Bytes(), "/x/seal.png");
  EXPECT_TRUE(named.StampNamed);
}

TEST(InvoiceDraftTest, APreviewRecordOfRefusedValuesLeavesThemOut) {
  const std::string longName(300, 'x');
  // The supply "abc", the item date "x" and, below, a 300-character buyer address are each
  // refused, yet the rest of the invoice still fills the record.
  QJsonObject invoice = Object("{" REQUIRED R"(, "supply": "abc", "tax": 500, "total": 7, "items": [{"supply": 9, "note": "a", "date": "x"}]})");
  QJsonObject buyer = invoice.value(QStringLiteral("buyer")).toObject();
  buyer.insert(QStringLiteral("address"), QString::fromStdString(longName));
  invoice.insert(QStringLiteral("buyer"), buyer);
  const TaxPrint record = DraftRecord(invoice, std::nullopt, QStringLiteral("/tmp"));
  // A refused amount is drawn as 0 instead of withholding the whole record.
  EXPECT_EQ(record.SupplyAmount, 0);
  EXPECT_EQ(record.TaxAmount, 500);
  EXPECT_EQ(record.TotalAmount, 500);  // the sum of what stands, not the refused total
  EXPECT_EQ(record.BuyerAddress.Bytes(), "");
  EXPECT_EQ(record.ItemDate[0].Bytes(), "");
  EXPECT_EQ(record.ItemSupply[0].Bytes(), "9");
  EXPECT_EQ(record.ItemNote[0].Bytes(), "a");
  // Texts are held in code page 949, so the expected name is encoded the same way.
  EXPECT_EQ(record.SupplierName.Bytes(), Cp949("한빛상사").Bytes());

  // An amount too wide for its digit columns is not drawn either.
  const TaxPrint wide = DraftRecord(Object("{" REQUIRED R"(, "supply": 5, "tax": -1000000000})"), std::nullopt, QStringLiteral("/tmp"));
  EXPECT_EQ(wide.SupplyAmount, 5);
  // A tax of -1000000000 needs 11 columns with its sign and the box has 10, so the tax is drawn as
  // 0 while the supply 5 stays.
  EXPECT_EQ(wide.TaxAmount, 0);
}

TEST(InvoiceDraftTest, TypedAmountsAndOfferedValues) {
  struct Case {
    const char* typed;
    QJsonValue::Type type;
    const char* field;  // as it shows again in its field
  };
  // A typed text becomes a number only when it reads as a plain JSON number; grouping commas,
  // leading zeros, units and a leading space keep it a text. An empty text gives Undefined, and
  // FieldText shows numbers without an exponent, so 1e3 shows as 1000.
  const Case cases[] = {
      {"", QJsonValue::Undefined, ""},      {"1200", QJsonValue::Double, "1200"},   {"-5", QJsonValue::Double, "-5"},
      {"12.5", QJsonValue::Double, "12.5"}, {"1e3", QJsonValue::Double, "1000"},    {"1,200", QJsonValue::String, "1,200"},
      {"007", QJsonValue::String, "007"},   {"12원", QJsonValue::String, "12원"},   {" 5", QJsonValue::String, " 5"},
      {"1e15", QJsonValue::Double, "1000000000000000"},
  };
  for (const Case& c : cases) {
    const QJsonValue value = TypedAmount(QString::fromUtf8(c.typed));
    EXPECT_EQ(value.type(), c.type) << c.typed;
    EXPECT_EQ(FieldText(value).toStdString(), c.field) << c.typed;
  }

  // A typed text is written as one, so that the reader names it.
  QJsonObject invoice = Object("{" REQUIRED "}");
  invoice.insert(QStringLiteral("supply"), TypedAmount(QStringLiteral("1,200")));
  InvoiceDraft draft;
  draft.invoices.push_back(invoice);
  // The canonical text writes the typed "1,200" in quotes, so reading it back gives the reader's
  // refusal of a text where a whole number belongs.
  EXPECT_TRUE(CanonicalInvoiceJson(draft).contains("\n  \"supply\": \"1,200\"\n}\n"));
  EXPECT_EQ(CheckLines(CanonicalInvoiceJson(draft)), std::vector<std::string>{"f.json: supply: expected a whole number, found a text"});

  EXPECT_EQ(FieldText(QJsonValue(true)), QStringLiteral("true"));

  // The offered tax is a tenth with the fraction dropped toward zero: 100009 gives 10000, and -15
  // gives -1, not -2.
  EXPECT_EQ(ComputedTax(100009), 10000);
  EXPECT_EQ(ComputedTax(-15), -1);
  EXPECT_EQ(ComputedTotal(100009, 10000), 110009);
  // An offered item supply is quantity × unit price, so 3 × 12.5 = 37.5 is offered as 37. A
  // quantity that is not a plain number offers nothing, and neither does a product beyond
  // 2147483647 such as 3000000 × 1000.
  EXPECT_EQ(OfferedItemSupply(QStringLiteral("3"), QStringLiteral("12.5")), 37);
  EXPECT_EQ(OfferedItemSupply(QStringLiteral("-2"), QStringLiteral("1200")), -2400);
  EXPECT_EQ(OfferedItemSupply(QStringLiteral("3개"), QStringLiteral("1")), std::nullopt);
  EXPECT_EQ(OfferedItemSupply(QStringLiteral("3000000"), QStringLiteral("1000")), std::nullopt);
}

}  // namespace
