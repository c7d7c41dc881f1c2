/*
 * Tests the warnings the JSON reader gathers while reading a file: sums and products that do not
 * add up, taxes that are neither 0 nor a tenth, and registration numbers of the wrong form or with
 * a wrong check digit. Each case builds a file with Invoice and compares its warning lines in
 * order. A warning never stops reading. Each warning is placed by its key path, which starts with
 * invoices[i] in a list file.
 */
#include "input/InvoiceWarnings.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "input/JsonInvoiceFile.h"
#include "invoice/TaxPrint.h"

namespace {

// An invoice's keys around `rest`: valid registration numbers unless `rest` gives others.
QByteArray Invoice(const QByteArray& rest, const QByteArray& supplier = "214-86-12341", const QByteArray& buyer = "105-81-54324") {
  // The registration texts are spliced between quotes as given, and rest supplies the members
  // after the buyer, without braces.
  return R"({"date": "2024-03-15", "supplier": {"name": "한빛상사", "registration": ")" + supplier +
         R"("}, "buyer": {"registration": ")" + buyer + "\"}, " + rest + "}";
}

// The warnings of a file as "place: message" lines.
std::vector<std::string> Warnings(const QByteArray& json) {
  std::vector<std::string> lines;
  // An empty directory is passed to the reader. Only the warnings are kept, and a refused file
  // would throw out of the test.
  for (const InvoiceWarning& warning : ParseJsonInvoices(json, QStringLiteral("x.json"), QString()).warnings) {
    lines.push_back(WarningText(warning).toStdString());
  }
  return lines;
}

// A product with a fraction passes when the supply is the whole won on either side of it: 3 ×
// 33.33 = 99.99 accepts 99 and 100 but not 98. An exact product must match, so 0.3 × 10 = 3
// rejects 2. Products are computed exactly, even beyond 64 bits, which is why 30 × 0.1 is exactly
// 3 and the 32-digit product prints whole.
TEST(InvoiceWarningsTest, WhatDoesNotAddUpIsWarnedAboutAtItsPlace) {
  struct Case {
    const char* what;
    QByteArray file;
    std::vector<std::string> warnings;
  };
  // A tax is checked against a tenth of its own supply with the fraction dropped, so 10000 on
  // 100005 passes, and 0 passes too. Quantity and unit price are multiplied only when both are
  // given and both are plain numbers, but such items still count toward the sum. The sum is
  // checked only when items exist.
  const Case cases[] = {
      {"all adds up", Invoice(R"("supply": 100000, "items": [{"supply": 60000, "quantity": 3, "unit_price": "20000"},
                                 {"supply": 40000, "tax": 4000}])"),
       {}},
      {"no items: nothing to add up", Invoice(R"("supply": 100000)"), {}},
      {"the items' sum", Invoice(R"("supply": 100000, "items": [{"supply": 60000}, {"supply": 30000}])"),
       {"items: the items' supply values add up to 90000, not the invoice's supply 100000"}},
      {"in a list, the place starts at the list",
       "{\"invoices\": [" + Invoice(R"("supply": 5)") + ", " + Invoice(R"("supply": 100000, "items": [{"supply": 90000}])") + "]}",
       {"invoices[1].items: the items' supply values add up to 90000, not the invoice's supply 100000"}},
      {"quantity times unit price", Invoice(R"("supply": 14000, "items": [{"supply": 14000, "quantity": 3, "unit_price": 5000}])"),
       {"items[0].supply: the quantity 3 times the unit price 5000 is 15000, not the supply value 14000"}},
      {"decimals, exactly", Invoice(R"("supply": 1250, "items": [{"supply": 1250, "quantity": "100", "unit_price": "12.5"}])"), {}},
      {"three tenths are exactly 0.3", Invoice(R"("supply": 3, "items": [{"supply": 3, "quantity": "30", "unit_price": "0.1"}])"), {}},
      {"a product's fraction dropped", Invoice(R"("supply": 99, "items": [{"supply": 99, "quantity": "3", "unit_price": "33.33"}])"), {}},
      {"a product's fraction rounded up", Invoice(R"("supply": 100, "items": [{"supply": 100, "quantity": "3", "unit_price": "33.33"}])"), {}},
      {"a won away is another amount", Invoice(R"("supply": 98, "items": [{"supply": 98, "quantity": "3", "unit_price": "33.33"}])"),
       {"items[0].supply: the quantity 3 times the unit price 33.33 is 99.99, not the supply value 98"}},
      {"a fraction exactly one won off", Invoice(R"("supply": 2, "items": [{"supply": 2, "quantity": "0.3", "unit_price": "10"}])"),
       {"items[0].supply: the quantity 0.3 times the unit price 10 is 3, not the supply value 2"}},
      {"signs", Invoice(R"("supply": -15000, "items": [{"supply": -15000, "quantity": "-3", "unit_price": "5000"}])"), {}},
      {"a wrong sign", Invoice(R"("supply": 15000, "items": [{"supply": 15000, "quantity": "-3", "unit_price": "5000"}])"),
       {"items[0].supply: the quantity -3 times the unit price 5000 is -15000, not the supply value 15000"}},
      {"a product beyond any amount",
       Invoice(R"("supply": 1, "items": [{"supply": 1, "quantity": "99999999999999999999", "unit_price": "999999999999"}])"),
       {"items[0].supply: the quantity 99999999999999999999 times the unit price 999999999999 is "
        "99999999999899999999000000000001, not the supply value 1"}},
      {"a quantity that is no plain number is not multiplied",
       Invoice(R"("supply": 5, "items": [{"supply": 5, "quantity": "3 boxes", "unit_price": "5000"},
                                         {"supply": 5, "quantity": "1,000", "unit_price": "5000"}])"),
       {"items: the items' supply values add up to 10, not the invoice's supply 5"}},
      {"a quantity or a unit price alone is not multiplied",
       Invoice(R"("supply": 10, "items": [{"supply": 5, "quantity": 3}, {"supply": 5, "unit_price": "5000"}])"), {}},
      {"the invoice's tax", Invoice(R"("supply": 100000, "tax": 10001)"),
       {"tax: the tax 10001 is neither 0 nor a tenth of the supply value 100000, which is 10000"}},
      {"a zero-rated invoice and a tenth truncated", Invoice(R"("supply": 100005, "tax": 0, "items": [{"supply": 100005, "tax": 10000}])"), {}},
      {"an item's tax", Invoice(R"("supply": 100000, "items": [{"supply": 100000, "tax": 9000}])"),
       {"items[0].tax: the tax 9000 is neither 0 nor a tenth of the supply value 100000, which is 10000"}},
      {"the supplier's number of another form", Invoice(R"("supply": 1)", "2148612341"),
       {"supplier.registration: \"2148612341\" is not a registration number of the form NNN-NN-NNNNN"}},
      {"the buyer's check digit", Invoice(R"("supply": 1)", "214-86-12341", "105-81-54321"),
       {"buyer.registration: \"105-81-54321\" has a wrong check digit: the first nine digits give 4 as the last one, not 1"}},
      {"a masked personal number", Invoice(R"("supply": 1)", "214-86-12341", "800101-1******"), {}},
      {"a personal number", Invoice(R"("supply": 1)", "214-86-12341", "800101-1234567"), {}},
      {"every warning, in the order of the record",
       Invoice(R"("supply": 100000, "tax": 5, "items": [{"supply": 50000, "quantity": 2, "unit_price": 20000, "tax": 1}])",
               "111-11-11111", "12-34"),
       {"supplier.registration: \"111-11-11111\" has a wrong check digit: the first nine digits give 9 as the last one, not 1",
        "buyer.registration: \"12-34\" is not a registration number of the form NNN-NN-NNNNN",
        "tax: the tax 5 is neither 0 nor a tenth of the supply value 100000, which is 10000",
        "items: the items' supply values add up to 50000, not the invoice's supply 100000",
        "items[0].supply: the quantity 2 times the unit price 20000 is 40000, not the supply value 50000",
        "items[0].tax: the tax 1 is neither 0 nor a tenth of the supply value 50000, which is 5000"}},
  };
  // The what text of a case is printed when its lines differ.
  for (const Case& c : cases) EXPECT_EQ(Warnings(c.file), c.warnings) << c.what;
}

// The national rule: weights 1,3,7,1,3,7,1,3,5 on the first nine digits, plus the tens of five
// times the ninth; the tenth digit makes the sum a multiple of ten.
TEST(InvoiceWarningsTest, RegistrationNumbersPassByTheirCheckDigit) {
  // For 214-86-12341 the weighted digits give 2 + 3 + 28 + 8 + 18 + 7 + 2 + 9 + 20 = 97, and 5 × 4
  // = 20 adds its tens, 2, making 99, so the last digit must be 1. For 111-11-11111 the weights
  // sum to 31 and 5 × 1 has no tens, so 9 is needed.
  const std::pair<const char*, const char*> cases[] = {
      {"123-12-12345", ""},
      {"111-11-11119", ""},
      {"214-86-12341", ""},
      {"101-81-00001", ""},  // a ninth digit of 0 adds nothing: 1 + 7 + 8 + 3 = 19
      {"101-81-00092", ""},  // a ninth digit of 9 adds 4 more: 19 + 45 + 4 = 68
      {"101-81-00096", "\"101-81-00096\" has a wrong check digit: the first nine digits give 2 as the last one, not 6"},
      {"111-11-11111", "\"111-11-11111\" has a wrong check digit: the first nine digits give 9 as the last one, not 1"},
      {"123-12-1234", "\"123-12-1234\" is not a registration number of the form NNN-NN-NNNNN"},
      {"123-12-12345 ", "\"123-12-12345 \" is not a registration number of the form NNN-NN-NNNNN"},
      {"１２３-12-12345", "\"１２３-12-12345\" is not a registration number of the form NNN-NN-NNNNN"},
      {"123121234-5", "\"123121234-5\" is not a registration number of the form NNN-NN-NNNNN"},
      {"******-*******", ""},
      {"80010-11234567", "\"80010-11234567\" is not a registration number of the form NNN-NN-NNNNN"},
      {"800101-123456*", ""},
  };
  // Personal numbers of the shape NNNNNN-NNNNNNN, masked with * or not, pass without a digit
  // check. Any other shape, including full-width digits and a trailing space, is a form fault.
  for (const auto& [number, fault] : cases) EXPECT_EQ(RegistrationFault(QString::fromUtf8(number)), QString::fromUtf8(fault)) << number;
}

// The warnings come with the record they are about, as the same pass reads the file; a
// warning refuses nothing and the record prints as its data says.
TEST(InvoiceWarningsTest, WarningsAreGatheredAsTheFileIsReadAndRefuseNothing) {
  // The first invoice has a tax of 3 on a supply of 7, whose truncated tenth is 0; the second has
  // a supplier number with a wrong check digit.
  const InvoiceFile file = ParseJsonInvoices(
      "{\"invoices\": [" + Invoice(R"("supply": 7, "tax": 3)") + ", " + Invoice(R"("supply": 100000)", "111-11-11111") + "]}",
      QStringLiteral("x.json"), QString());
  ASSERT_EQ(file.invoices.size(), 2u);
  // The records keep the warned values as given, since a warning changes nothing that prints.
  EXPECT_EQ(file.invoices[0].TaxAmount, 3);
  EXPECT_EQ(file.invoices[1].SupplierRegNo, "111-11-11111");
  const std::vector<InvoiceWarning> expected = {
      {QStringLiteral("invoices[0].tax"), QStringLiteral("the tax 3 is neither 0 nor a tenth of the supply value 7, which is 0")},
      {QStringLiteral("invoices[1].supplier.registration"),
       QStringLiteral("\"111-11-11111\" has a wrong check digit: the first nine digits give 9 as the last one, not 1")}};
  // Places carry the invoices[i] prefix of a list file, and the warnings of both invoices come in
  // file order.
  EXPECT_EQ(file.warnings, expected);
}

}  // namespace
