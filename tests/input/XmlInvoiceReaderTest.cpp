/*
 * Tests the reading of standard XML e-tax-invoices, both through the entry points that also read
 * JSON invoice files and through the built program. Each document is a sample file, or kBase with
 * one piece of text replaced by Base, or kBase with its items rewritten by WithItems. Parsed and
 * Refusal read bytes under the name bad.xml, so a refusal reads "bad.xml:line:column: path:
 * reason". The expected positions depend on kBase keeping one element a line, so editing kBase
 * shifts the line numbers expected below. Cases cover field mapping, amended, zero-rated and
 * signed invoices, folding of items past four, each refusal, format detection by content,
 * re-reading a checked file and the program's output.
 */
#include "input/XmlInvoiceReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <string>

#include "input/InvoiceChecks.h"
#include "input/JsonInvoiceFile.h"
#include "render/DataTexts.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Errors.h"
#include "tests/support/TestFiles.h"

namespace {

// Sample documents live under tests/input/xml/, and the joined relative path goes through
// SourcePath just as the example under examples/ does.
QString XmlFile(const char* name) { return SourcePath(QStringLiteral("tests/input/xml/") + QLatin1String(name)); }

// A minimal invoice, one element a line without indentation, so that a value on line L starts
// at the column after its start tag.
const char kBase[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"                                           // 1
    "<TaxInvoice xmlns=\"urn:kr:or:kec:standard:Tax:ReusableAggregateBusinessInformationEntitySchemaModule:1:0\">\n"
    "<TaxInvoiceDocument>\n"                                                                // 3
    "<IssueID>202403154100000012345678</IssueID>\n"                                         // 4
    "<TypeCode>0101</TypeCode>\n"                                                           // 5
    "<IssueDateTime>20240315</IssueDateTime>\n"                                             // 6
    "<PurposeCode>02</PurposeCode>\n"                                                       // 7
    "</TaxInvoiceDocument>\n"                                                               // 8
    "<TaxInvoiceTradeSettlement>\n"                                                         // 9
    "<InvoicerParty>\n"                                                                     // 10
    "<ID>2148612341</ID>\n"                                                                 // 11
    "<NameText>한빛상사</NameText>\n"                                                       // 12
    "</InvoicerParty>\n"                                                                    // 13
    "<InvoiceeParty>\n"                                                                     // 14
    "<ID>1058154324</ID>\n"                                                                 // 15
    "<NameText>푸른물산</NameText>\n"                                                       // 16
    "</InvoiceeParty>\n"                                                                    // 17
    "<SpecifiedMonetarySummation>\n"                                                        // 18
    "<ChargeTotalAmount>100000</ChargeTotalAmount>\n"                                       // 19
    "<TaxTotalAmount>10000</TaxTotalAmount>\n"                                              // 20
    "<GrandTotalAmount>110000</GrandTotalAmount>\n"                                         // 21
    "</SpecifiedMonetarySummation>\n"                                                       // 22
    "</TaxInvoiceTradeSettlement>\n"                                                        // 23
    "<TaxInvoiceTradeLineItem>\n"                                                           // 24
    "<SequenceNumeric>1</SequenceNumeric>\n"                                                // 25
    "<NameText>점검비</NameText>\n"                                                         // 26
    "<InvoiceAmount>100000</InvoiceAmount>\n"                                               // 27
    "</TaxInvoiceTradeLineItem>\n"                                                          // 28
    "</TaxInvoice>\n";                                                                      // 29

// The base with one piece of text replaced (it must be there).
QByteArray Base(const char* from = nullptr, const QByteArray& to = {}) {
  // QByteArray::replace swaps every occurrence, so each `from` used below is chosen to occur once
  // in kBase. A `from` that is absent records a failure naming it, and the unchanged base is still
  // returned and read.
  QByteArray text(kBase);
  if (from) {
    EXPECT_TRUE(text.contains(from)) << from;
    text.replace(from, to);
  }
  return text;
}

// Items of the base's invoice, given as (sequence, supply, tax) in document order, in place of its one.
QByteArray WithItems(const std::vector<std::array<int, 3>>& items, int supply, int tax) {
  QByteArray rows;
  for (const auto& [sequence, itemSupply, itemTax] : items) {
    rows += "<TaxInvoiceTradeLineItem><SequenceNumeric>" + QByteArray::number(sequence) + "</SequenceNumeric><NameText>품목" +
            QByteArray::number(sequence) + "</NameText><InvoiceAmount>" + QByteArray::number(itemSupply) +
            "</InvoiceAmount><TotalTax><CalculatedAmount>" + QByteArray::number(itemTax) + "</CalculatedAmount></TotalTax></TaxInvoiceTradeLineItem>\n";
  }
  QByteArray text = Base();
  text.replace(text.indexOf("<TaxInvoiceTradeLineItem>"), text.indexOf("</TaxInvoice>") - text.indexOf("<TaxInvoiceTradeLineItem>"), rows);
  // The document's totals come from the arguments and are not summed from the items. The grand
  // total is always set to supply + tax so that the total check passes, which lets a case give
  // totals that disagree with its items.
  text.replace("<ChargeTotalAmount>100000<", "<ChargeTotalAmount>" + QByteArray::number(supply) + "<");
  text.replace("<TaxTotalAmount>10000<", "<TaxTotalAmount>" + QByteArray::number(tax) + "<");
  text.replace("<GrandTotalAmount>110000<", "<GrandTotalAmount>" + QByteArray::number(supply + tax) + "<");
  return text;
}

// Reads bytes through the JSON entry point, which takes XML too because the format is told by the
// content; bad.xml is the name every message starts with.
InvoiceFile Parsed(const QByteArray& bytes) { return ParseJsonInvoices(bytes, QStringLiteral("bad.xml"), QString()); }

// Returns the message of the EInvoiceFile thrown while reading, or "(accepted)" when reading
// returns, so each case compares one string either way.
std::string Refusal(const QByteArray& bytes) {
  return ThrownMessageUtf8<EInvoiceFile>([&bytes] { Parsed(bytes); }, "(accepted)");
}

// Turns warnings into their printed text, for use in failure messages.
std::vector<std::string> Lines(const std::vector<InvoiceWarning>& findings) {
  std::vector<std::string> lines;
  for (const InvoiceWarning& finding : findings) lines.push_back(WarningText(finding).toStdString());
  return lines;
}

TEST(XmlInvoiceReaderTest, AGeneralInvoiceFillsEveryFieldFromItsElement) {
  const InvoiceFile file = ReadJsonInvoiceFile(SourcePath(QStringLiteral("examples/e-tax-invoice.xml")));
  ASSERT_EQ(file.invoices.size(), 1u);
  EXPECT_EQ(file.approvalNumber, QStringLiteral("202403154100000012345678"));
  EXPECT_TRUE(file.stampByHand);
  // gtest evaluates the streamed message only when the expectation fails, so front() is reached
  // only when there is at least one warning.
  EXPECT_TRUE(file.warnings.empty()) << Lines(file.warnings).front();
  const TaxPrint& r = file.invoices[0];
  EXPECT_EQ(r.SerialNo, "");
  // The date YYYYMMDD comes out as YYYY-MM-DD, and registration numbers come out as 3-2-5 digits
  // with hyphens; text fields are compared in code page 949, the encoding the record holds.
  EXPECT_EQ(r.IssueDate, "2024-03-15");
  EXPECT_EQ(r.IsReceipt, 0);  // 02: claimed
  EXPECT_EQ(r.SupplierRegNo, "214-86-12341");
  EXPECT_EQ(r.SupplierName, Cp949("한빛상사"));
  EXPECT_EQ(r.SupplierOwner, Cp949("김한빛"));
  EXPECT_EQ(r.SupplierAddress, Cp949("서울 중구 세종대로 110"));
  EXPECT_EQ(r.SupplierBizType, Cp949("서비스"));
  EXPECT_EQ(r.SupplierBizItem, Cp949("소프트웨어"));
  EXPECT_EQ(r.BuyerRegNo, "105-81-54324");
  EXPECT_EQ(r.BuyerName, Cp949("푸른물산"));
  EXPECT_EQ(r.BuyerOwner, Cp949("이푸른"));
  EXPECT_EQ(r.BuyerAddress, Cp949("부산 해운대구 센텀로 45"));
  EXPECT_EQ(r.BuyerBizType, Cp949("도소매"));
  EXPECT_EQ(r.BuyerBizItem, Cp949("사무용품"));
  EXPECT_EQ(r.SupplyAmount, 150000);
  EXPECT_EQ(r.TaxAmount, 15000);
  EXPECT_EQ(r.TotalAmount, 165000);
  EXPECT_EQ(r.CashAmount, 165000);
  EXPECT_EQ(r.ShowUnitPrice, 1);
  // Sequence 1 stands second in the document and prints first.
  const char* const expected[2][8] = {{"2024-03-14", "유지보수", "월간", "1", "100000", "100000", "10000", "3월분"},
                                      {"2024-03-15", "설치비", "회", "2.5", "20000", "50000", "5000", "현장"}};
  // The columns follow the order of values: date, name, spec, quantity, unit price, supply, tax,
  // note. A quantity such as 2.5 keeps its fraction as text.
  for (int row = 0; row < 2; ++row) {
    const AnsiString values[] = {r.ItemDate[row], r.ItemName[row],   r.ItemSpec[row], r.ItemQty[row],
                                 r.ItemUnitPrice[row], r.ItemSupply[row], r.ItemTax[row], r.ItemNote[row]};
    for (int v = 0; v < 8; ++v) EXPECT_EQ(values[v], Cp949(expected[row][v])) << row << " " << v;
  }
  // There are only two items, so the third row stays empty.
  EXPECT_TRUE(r.ItemSupply[2].IsEmpty());
  EXPECT_EQ(r.StampFile, "");  // signed, not stamped: no picture
  EXPECT_FALSE(r.ItemsFolded);
}

// Covers one amended, one zero-rated and one signed invoice. An approval number may end in a
// letter, purpose code 01 gives IsReceipt 1, a masked resident number for the buyer is accepted,
// and negative amounts keep their sign in the totals and in the item texts.
TEST(XmlInvoiceReaderTest, AmendedZeroRatedAndSignedInvoices) {
  const InvoiceFile amended = ReadJsonInvoiceFile(XmlFile("amended.xml"));
  const TaxPrint& a = amended.invoices.at(0);
  EXPECT_EQ(amended.approvalNumber, QStringLiteral("20240402410000009876543A"));
  EXPECT_EQ(a.IsReceipt, 1);  // 01: received
  EXPECT_EQ(a.BuyerRegNo, "800101-1******");
  EXPECT_EQ(a.SupplyAmount, -50000);
  EXPECT_EQ(a.TaxAmount, -5000);
  EXPECT_EQ(a.TotalAmount, -55000);
  EXPECT_EQ(a.ItemSupply[0], "-50000");
  EXPECT_EQ(a.ItemTax[0], "-5000");
  EXPECT_EQ(a.ItemQty[0], "-1");
  EXPECT_EQ(a.ShowUnitPrice, 0);
  EXPECT_TRUE(amended.warnings.empty()) << Lines(amended.warnings).front();  // the masked number passes
  EXPECT_TRUE(amended.notes.empty());

  // Amounts written with .00 count as whole won, and a missing item tax prints 0. Quantity and
  // unit price keep the decimals they were written with.
  const InvoiceFile zero = ReadJsonInvoiceFile(XmlFile("zero-rated.xml"));
  const TaxPrint& z = zero.invoices.at(0);
  EXPECT_EQ(z.TaxAmount, 0);
  EXPECT_EQ(z.TotalAmount, 3000000);  // written 3000000.00
  EXPECT_EQ(z.ItemTax[0], "0");        // no tax element
  EXPECT_EQ(z.ItemQty[0], "1250.5");
  EXPECT_EQ(z.ItemUnitPrice[0], "2399.04");
  EXPECT_TRUE(zero.warnings.empty()) << Lines(zero.warnings).front();

  const InvoiceFile plain = ReadJsonInvoiceFile(SourcePath(QStringLiteral("examples/e-tax-invoice.xml")));
  // The signature only adds a note and leaves the content as the unsigned example reads; the name
  // of item 2 is compared as a sample of that.
  const InvoiceFile signedFile = ReadJsonInvoiceFile(XmlFile("signed.xml"));
  EXPECT_EQ(Lines(signedFile.notes), std::vector<std::string>{"TaxInvoice/ds:Signature: the electronic signature is not verified"});
  EXPECT_TRUE(plain.notes.empty());
  EXPECT_EQ(signedFile.invoices.at(0).ItemName[1], plain.invoices.at(0).ItemName[1]);
}

TEST(XmlInvoiceReaderTest, ItemsPastFourFoldIntoTheFourthRow) {
  const InvoiceFile file = ReadJsonInvoiceFile(XmlFile("seven-items.xml"));
  const TaxPrint& r = file.invoices.at(0);
  // With no approval number in the document, the field is an empty QString, and --check below
  // prints no approval line for this file.
  EXPECT_EQ(file.approvalNumber, QString());
  // Sequence 7 stands first in the document; rows 1 to 3 are items 1 to 3.
  EXPECT_EQ(r.ItemName[0], Cp949("부품A"));
  EXPECT_EQ(r.ItemName[1], Cp949("부품B"));
  EXPECT_EQ(r.ItemUnitPrice[1], "10000");
  EXPECT_EQ(r.ItemName[2], Cp949("부품C"));
  EXPECT_EQ(r.ItemNote[2], Cp949("비고3"));
  EXPECT_EQ(r.ItemDate[3], "2024-06-14");
  // Items 4 to 7 fold into row 3. Its name is that of the first folded item plus 외 and the count
  // of the others, its supply and tax are those items' added up, and its spec, quantity, unit
  // price and note stay empty.
  EXPECT_EQ(r.ItemName[3], Cp949("부품D 외 3건"));
  EXPECT_EQ(r.ItemSupply[3], "220000");  // 40000 + 50000 + 60000 + 70000
  EXPECT_EQ(r.ItemTax[3], "22000");
  for (const AnsiString* empty : {&r.ItemSpec[3], &r.ItemQty[3], &r.ItemUnitPrice[3], &r.ItemNote[3]}) EXPECT_TRUE(empty->IsEmpty());
  EXPECT_EQ(r.SupplyAmount, 280000);
  // The folding is reported by ItemsFolded and by a note rather than a warning, so warnings stay
  // empty.
  EXPECT_TRUE(r.ItemsFolded);
  EXPECT_TRUE(file.warnings.empty()) << Lines(file.warnings).front();
  EXPECT_EQ(Lines(file.notes), std::vector<std::string>{"TaxInvoice/TaxInvoiceTradeLineItem: items 4 to 7 print as one row, the "
                                                         "fourth: \"부품D 외 3건\", their supply values and taxes added up"});

  // An amendment's +X and -X add up to 0 and still print; a missing tax counts 0; the totals stay the document's.
  QByteArray cancelling = WithItems({{1, 1000, 100}, {2, 2000, 200}, {3, 3000, 300}, {4, 500, 50}, {5, -500, -50}}, 6000, 600);
  cancelling.replace("<TotalTax><CalculatedAmount>-50</CalculatedAmount></TotalTax>", "");
  const TaxPrint zero = Parsed(cancelling).invoices.at(0);
  EXPECT_EQ(zero.ItemSupply[3], "0");
  EXPECT_EQ(zero.ItemTax[3], "50");
  EXPECT_EQ(zero.ItemName[3], Cp949("품목4 외 1건"));
  // A folded row of 0 won still yields its 8 DataTexts on row 3, unlike a single item of 0 won,
  // which is refused below.
  int fourthRowTexts = 0;
  for (const DataText& text : ItemTexts(zero)) fourthRowTexts += text.row == 3 ? 1 : 0;
  EXPECT_EQ(fourthRowTexts, 8);  // month, day, name, standard, quantity, supply, tax, note (no unit-price column)

  // Exactly four items print as they are.
  const TaxPrint four = Parsed(WithItems({{4, 4, 0}, {3, 3, 0}, {2, 2, 0}, {1, 1, 0}}, 10, 0)).invoices.at(0);
  EXPECT_EQ(four.ItemName[3], Cp949("품목4"));
  EXPECT_EQ(four.ItemSupply[0], "1");
  EXPECT_FALSE(four.ItemsFolded);
}

TEST(XmlInvoiceReaderTest, EachFaultRefusesTheDocumentAndNamesItsPlace) {
  // Fourteen nested elements. Inside <b> under an item they reach 17 levels: TaxInvoice is 1, the
  // item 2, b 3 and the a's 4 to 17. Placed directly under an item they reach 16, the case
  // accepted after the table.
  const QByteArray deep = QByteArray("<a>").repeated(14) + QByteArray("</a>").repeated(14);
  const QByteArray hundred = WithItems(std::vector<std::array<int, 3>>(100, {1, 1, 0}), 100, 0);
  struct Case {
    const char* what;
    QByteArray document;
    std::string message;
  };
  // Columns count characters, not UTF-8 bytes. An error in a value points at its first character,
  // as 5:11 after the ten characters of <TypeCode>. An error about an element or the document
  // points just past a start tag, as 24:26 after <TaxInvoiceTradeLineItem>. A missing element has
  // no position and shows only its path.
  const Case cases[] = {
      {"an invoice without VAT", Base("<TypeCode>0101<", "<TypeCode>0301<"),
       "bad.xml:5:11: TaxInvoice/TaxInvoiceDocument/TypeCode: \"0301\" is a 계산서, an invoice without VAT, which this form of 세금계산서 does not fit"},
      {"an amended one without VAT", Base("<TypeCode>0101<", "<TypeCode>0405<"),
       "bad.xml:5:11: TaxInvoice/TaxInvoiceDocument/TypeCode: \"0405\" is a 수정계산서, an invoice without VAT, which this form of 세금계산서 does not fit"},
      {"an unknown kind", Base("<TypeCode>0101<", "<TypeCode>0107<"),
       "bad.xml:5:11: TaxInvoice/TaxInvoiceDocument/TypeCode: \"0107\" is not a type code of a tax invoice: four digits, 0101 to 0206"},
      {"a purpose code", Base("<PurposeCode>02<", "<PurposeCode>03<"),
       "bad.xml:7:14: TaxInvoice/TaxInvoiceDocument/PurposeCode: \"03\" is not a purpose code: 01 (영수, received) or 02 (청구, claimed)"},
      {"a date not on the calendar", Base(">20240315<", ">20240230<"),
       "bad.xml:6:16: TaxInvoice/TaxInvoiceDocument/IssueDateTime: \"20240230\" is not a date on the calendar"},
      {"a date written otherwise", Base(">20240315<", ">2024-03-15<"),
       "bad.xml:6:16: TaxInvoice/TaxInvoiceDocument/IssueDateTime: \"2024-03-15\" is not a date of the form YYYYMMDD"},
      {"an approval number", Base("202403154100000012345678", "2024-0315"),
       "bad.xml:4:10: TaxInvoice/TaxInvoiceDocument/IssueID: \"2024-0315\" is not an approval number of 24 letters and digits"},
      {"a supplier's number written with hyphens", Base("<ID>2148612341<", "<ID>214-86-12341<"),
       "bad.xml:11:5: TaxInvoice/TaxInvoiceTradeSettlement/InvoicerParty/ID: \"214-86-12341\" is not a registration number of 10 digits"},
      {"a supplier's resident number", Base("<ID>2148612341<", "<ID>8001011234567<"),
       "bad.xml:11:5: TaxInvoice/TaxInvoiceTradeSettlement/InvoicerParty/ID: \"8001011234567\" is not a registration number of 10 digits"},
      {"a buyer's number of 12 digits", Base("<ID>1058154324<", "<ID>105815432412<"),
       "bad.xml:15:5: TaxInvoice/TaxInvoiceTradeSettlement/InvoiceeParty/ID: \"105815432412\" is neither a registration number of 10 "
       "digits nor a resident registration number of 13"},
      {"a fraction of a won", Base("<ChargeTotalAmount>100000<", "<ChargeTotalAmount>100000.5<"),
       "bad.xml:19:20: TaxInvoice/TaxInvoiceTradeSettlement/SpecifiedMonetarySummation/ChargeTotalAmount: \"100000.5\" is not a whole number of won"},
      {"an amount beyond 32 bits", Base("<ChargeTotalAmount>100000<", "<ChargeTotalAmount>2147483648<"),
       "bad.xml:19:20: TaxInvoice/TaxInvoiceTradeSettlement/SpecifiedMonetarySummation/ChargeTotalAmount: 2147483648 is beyond the "
       "amounts the form holds, -2147483648 to 2147483647 won"},
      {"a wrong total", Base("<GrandTotalAmount>110000<", "<GrandTotalAmount>110001<"),
       "bad.xml:21:19: TaxInvoice/TaxInvoiceTradeSettlement/SpecifiedMonetarySummation/GrandTotalAmount: 110001 is not supply + tax = "
       "100000 + 10000 = 110000"},
      {"no supply value", Base("<ChargeTotalAmount>100000</ChargeTotalAmount>\n", ""),
       "bad.xml: TaxInvoice/TaxInvoiceTradeSettlement/SpecifiedMonetarySummation/ChargeTotalAmount: the invoice's supply value (공급가액) is missing"},
      {"a character code page 949 lacks", Base("한빛상사", "가😀"),
       "bad.xml:12:11: TaxInvoice/TaxInvoiceTradeSettlement/InvoicerParty/NameText: character 2 (U+1F600) is not in code page 949, "
       "so it cannot be printed"},
      {"no trade name of the supplier", Base("<NameText>한빛상사</NameText>\n", ""),
       "bad.xml: TaxInvoice/TaxInvoiceTradeSettlement/InvoicerParty/NameText: an invoice needs the supplier's trade name (상호)"},
      {"an item of 0 won", Base("<InvoiceAmount>100000<", "<InvoiceAmount>0<"),
       "bad.xml:27:16: TaxInvoice/TaxInvoiceTradeLineItem[1]/InvoiceAmount: an item's supply value must not be 0: the form stops "
       "printing item rows at such a row"},
      {"an item without its sequence number", Base("<SequenceNumeric>1</SequenceNumeric>\n", ""),
       "bad.xml:24:26: TaxInvoice/TaxInvoiceTradeLineItem[1]: an item needs its sequence number (SequenceNumeric)"},
      {"a unit price with a comma", Base("<NameText>점검비</NameText>\n", "<NameText>점검비</NameText>\n<UnitPrice><UnitAmount>1,000</UnitAmount></UnitPrice>\n"),
       "bad.xml:27:24: TaxInvoice/TaxInvoiceTradeLineItem[1]/UnitPrice/UnitAmount: \"1,000\" is not a plain number; write it like "
       "\"12500\" or \"12.5\", without grouping commas or units"},
      {"an element given twice", Base("<NameText>점검비</NameText>\n", "<NameText>점검비</NameText>\n<NameText>점검</NameText>\n"),
       "bad.xml:27:11: TaxInvoice/TaxInvoiceTradeLineItem[1]/NameText: the element is given twice; the first is on line 26"},
      {"another root", Base(":1:0\">", ":2:0\">"),
       "bad.xml:2:107: the root element is TaxInvoice in the namespace urn:kr:or:kec:standard:Tax:ReusableAggregateBusinessInformationEntitySchemaModule:2:0; "
       "a standard e-tax-invoice is TaxInvoice in the namespace urn:kr:or:kec:standard:Tax:ReusableAggregateBusinessInformationEntitySchemaModule:1:0"},
      {"malformed XML", Base("<NameText>점검비</NameText>", "<NameText>점검비</Name>"),
       "bad.xml:26:21: not well-formed XML: Opening and ending tag mismatch."},
      {"a document type declaration, with an entity it would expand",
       Base("<TaxInvoice ", "<!DOCTYPE TaxInvoice [<!ENTITY a \"aaaaaaaa\">]>\n<TaxInvoice ").replace("점검비", "&a;"),
       "bad.xml:2:47: the document has a document type declaration (<!DOCTYPE ...>), which a standard e-tax-invoice never has; it is not read"},
      {"elements 17 deep", Base("<NameText>점검비</NameText>", "<NameText>점검비</NameText><b>" + deep + "</b>"),
       "bad.xml:26:70: elements nest deeper than 16 levels"},
      {"100 items", hundred, "bad.xml:123:26: more than 99 items; a standard e-tax-invoice holds at most 99"},
      {"folded items beyond 32 bits", WithItems({{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 2000000000, 0}, {5, 2000000000, 0}}, -294967293, 0),
       "bad.xml:27:26: TaxInvoice/TaxInvoiceTradeLineItem: the supply values of items 4 to 5 add up to 4000000000, beyond the amounts "
       "the form holds, -2147483648 to 2147483647 won"},
      {"neither format: a PDF file", "\n%PDF-1.4", "bad.xml:2:1: the file is neither an invoice file in JSON, an object { ... }, nor a standard "
                                "e-tax-invoice in XML, <TaxInvoice ...>"},
      {"larger than 16 MiB", Base("<TaxInvoiceDocument>", "<!--" + QByteArray(16 * 1024 * 1024, 'x') + "--><TaxInvoiceDocument>"),
       "bad.xml: the file is larger than 16 MiB"},
  };
  // Each message is compared whole, and c.what names the failing case. In the folded case, items 4
  // and 5 add to 4000000000, which is past 2147483647, while the document's supply of -294967293
  // is 1 + 1 + 1 + 4000000000 wrapped to 32 bits. The refusal therefore comes from the folding sum
  // and is reported on item 4's line, 27.
  for (const Case& c : cases) EXPECT_EQ(Refusal(c.document), c.message) << c.what;

  // One level less is read; an ignored element may hold anything.
  EXPECT_EQ(Refusal(Base("<NameText>점검비</NameText>", "<NameText>점검비</NameText>" + deep)), "(accepted)");
  // A text too wide for its box is refused at its element, in the words of every invoice's check.
  const std::string tooWide = Refusal(Base("점검비", QByteArray("점검비").repeated(20)));
  // rfind from position 0 returns 0 only when the message starts with the given text, so only the
  // prefix is fixed and the rest of the shared check's wording may change.
  EXPECT_EQ(tooWide.rfind("bad.xml:26:11: TaxInvoice/TaxInvoiceTradeLineItem[1]/NameText: the text is too long for its box", 0), 0u)
      << tooWide;
}

// The same reader takes either format whatever the file's extension: XML named .json is read as
// XML, and JSON named .xml is read as JSON, with no approval number.
TEST(XmlInvoiceReaderTest, TheFormatIsToldByTheContentWhateverTheName) {
  ScratchDirectory scratch;
  WriteFileBytes(QStringLiteral("invoice.json"), Base());
  const InvoiceFile file = ReadJsonInvoiceFile(QStringLiteral("invoice.json"));
  EXPECT_EQ(file.invoices.at(0).ItemName[0], Cp949("점검비"));
  EXPECT_EQ(file.approvalNumber, QStringLiteral("202403154100000012345678"));
  // A byte-order mark and white space before either.
  EXPECT_EQ(Parsed("\xEF\xBB\xBF\n " + Base("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "")).invoices.size(), 1u);
  WriteFileBytes(QStringLiteral("invoice.xml"), R"({"date": "2024-03-15", "supplier": {"registration": "214-86-12341", "name": "가"},
                                                    "buyer": {"registration": "105-81-54324"}, "supply": 1})");
  EXPECT_EQ(ReadJsonInvoiceFile(QStringLiteral("invoice.xml")).invoices.at(0).SupplyAmount, 1);
  EXPECT_EQ(ReadJsonInvoiceFile(QStringLiteral("invoice.xml")).approvalNumber, QString());
}

// CheckedInvoiceFile reads the file once at construction, giving the count, approval number and
// notes. ReadAgain reads it again and hands each record to the callback, and a file that changed
// in between is refused.
TEST(XmlInvoiceReaderTest, BothReadingsOfACheckedFileReadTheXml) {
  ScratchDirectory scratch(ScratchDirectory::Stamp::None);  // an XML invoice needs no Stamp.bmp
  WriteFileBytes(QStringLiteral("a.xml"), ReadFileBytes(XmlFile("signed.xml")));
  const CheckedInvoiceFile checked(QStringLiteral("a.xml"));
  EXPECT_EQ(checked.Count(), 1);
  EXPECT_EQ(checked.ApprovalNumber(), QStringLiteral("202403154100000012345678"));
  EXPECT_EQ(checked.Notes().size(), 1u);
  std::vector<TaxPrint> taken;
  checked.ReadAgain([&taken](TaxPrint&& record) { taken.push_back(std::move(record)); });
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].SupplyAmount, 150000);
  EXPECT_EQ(taken[0].StampFile, "");

  // Changing one amount makes the second reading differ from the first, and the test expects
  // ReadAgain to throw instead of handing over records.
  WriteFileBytes(QStringLiteral("a.xml"), ReadFileBytes(XmlFile("signed.xml")).replace("150000", "150001"));
  EXPECT_EQ(ThrownMessageUtf8<EInvoiceFile>([&checked] { checked.ReadAgain([](TaxPrint&&) {}); }, "(read)"),
            "a.xml: the file changed after it was checked, so none of it is printed; check it again");
  // A refusal of the first reading is a whole reading's.
  WriteFileBytes(QStringLiteral("b.xml"), Base(">20240315<", ">20240230<"));
  EXPECT_EQ(ThrownMessageUtf8<EInvoiceFile>([] { CheckedInvoiceFile(QStringLiteral("b.xml")); }, "(read)"),
            "b.xml:6:16: TaxInvoice/TaxInvoiceDocument/IssueDateTime: \"20240230\" is not a date on the calendar");
  // Only blank lines and spaces come before x, so the refusal points at the first other character,
  // 3:3, just as the PDF case points at 2:1 past its leading newline.
  WriteFileBytes(QStringLiteral("c.xml"), "\n\n  x");
  EXPECT_EQ(ThrownMessageUtf8<EInvoiceFile>([] { CheckedInvoiceFile(QStringLiteral("c.xml")); }, "(read)").substr(0, 50),
            "c.xml:3:3: the file is neither an invoice file in ");
}

// The built program, with no display and no print server.
Outcome Taxprint(const QStringList& arguments, const QString& folder) {
  // The child gets the caller's environment without any display and with CUPS_SERVER aimed at a
  // socket path that does not exist, so the run cannot reach a display or a print server.
  // TAXPRINT_BINARY is the program's path, fixed when the tests are built.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  environment.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("/nonexistent/taxprint-no-server.sock"));
  return RunChild(QStringLiteral(TAXPRINT_BINARY), arguments, environment, folder);
}

TEST(XmlInvoiceReaderTest, TheProgramPrintsAndChecksAnXmlInvoice) {
  ScratchDirectory scratch(ScratchDirectory::Stamp::None);
  const QString seven = XmlFile("seven-items.xml");
  // --print with --pdf writes out.pdf into the scratch folder. A clean run gives exit code 0,
  // nothing on stderr, and one page for one invoice.
  const Outcome print = Taxprint({QStringLiteral("--print"), XmlFile("signed.xml"), QStringLiteral("--pdf"), QStringLiteral("out.pdf")}, scratch.Path());
  ASSERT_EQ(print.exitCode, 0) << print.err;
  EXPECT_EQ(print.err, "");
  EXPECT_EQ(PdfPages(scratch.FilePath(QStringLiteral("out.pdf"))), 1);
  const QString text = QString::fromStdString(
      RunCommand(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), scratch.FilePath(QStringLiteral("out.pdf")), QStringLiteral("-")}));
  // pdftotext -layout gives the page as text. The expected strings include spaced digits such as
  // "1 5 0 0 0 0" and "24 03 15" alongside "165,000", as the layout text shows them.
  for (const char* expected : {"214-86-12341", "105-81-54324", "한빛상사", "푸른물산", "김한빛", "이푸른", "소프트웨어", "사무용품",
                               "24 03 15", "03 14 유지보수", "03 15 설치비", "월간", "3월분", "2.5", "1 5 0 0 0 0", "1 5 0 0 0", "165,000",
                               "100000", "20000", "50000", "5000"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  }

  // --check on two files prints, for each file in argument order, its notes, its approval number
  // when it has one, and a count ending in fine. seven-items.xml gets no approval line.
  const Outcome check = Taxprint({QStringLiteral("--check"), XmlFile("signed.xml"), seven}, scratch.Path());
  EXPECT_EQ(check.exitCode, 0) << check.err;
  const std::string s = XmlFile("signed.xml").toStdString();
  const std::string v = seven.toStdString();
  EXPECT_EQ(check.out, s + ": note: TaxInvoice/ds:Signature: the electronic signature is not verified\n" + s +
                           ": approval number 202403154100000012345678\n" + s + ": 1 invoice(s), fine\n" + v +
                           ": note: TaxInvoice/TaxInvoiceTradeLineItem: items 4 to 7 print as one row, the fourth: \"부품D 외 3건\", "
                           "their supply values and taxes added up\n" +
                           v + ": 1 invoice(s), fine\n");
}

}  // namespace
