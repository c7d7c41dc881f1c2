/*
 * These tests check how invoice files in JSON are read and refused. ReadJsonInvoiceFile reads a
 * file by name. ParseJsonInvoices parses bytes under a given file name and base folder, with no
 * file needed on disk. ReadJsonInvoiceText hands each invoice to a callback and returns the stamp
 * path. Every refusal is thrown as EInvoiceFile. ThrownMessageUtf8 turns it into UTF-8 text, or
 * gives back its default when nothing is thrown, so an accepted text fails a comparison visibly.
 * The tests cover the order in which faults are reported, where they are placed, the defaults that
 * get filled in and the fit notes.
 */
#include "input/JsonInvoiceFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "input/InvoiceChecks.h"
#include "input/JsonInvoiceReader.h"
#include "tests/support/Errors.h"
#include "tests/support/TestFiles.h"

namespace {

// The keys an invoice cannot be without, as members of a JSON object's text.
#define REQUIRED R"("date": "2024-03-15", "supplier": {"registration": "214-86-12341", "name": "한빛상사"}, "buyer": {"registration": "105-81-54324"})"

// One invoice the checks accept, as a JSON object's text.
const char kGood[] = "{" REQUIRED R"(, "supply": 100000, "items": [{"name": "점검비", "supply": 100000}]})";

// An invoice of the supply value `supply` with the keys it needs.
QByteArray Minimal(int supply) { return "{" REQUIRED ", \"supply\": " + QByteArray::number(supply) + "}"; }

// The two good invoices come first, so any fault in `third` is reported at the path invoices[2],
// as several expected messages show.
QByteArray Invoices(const QByteArray& third) {
  return QByteArray("{\"invoices\": [") + kGood + ",\n" + kGood + ",\n" + third + "]}";
}

// The message a file is refused with, in UTF-8; empty when it is read.
std::string Refusal(const QByteArray& bytes, const char* name = "bad.json") {
  // The bytes go through ReadJsonInvoiceFile, so the size check, the stamp lookup and relative
  // names all apply as for a real file. An accepted file yields the default "", which the size
  // test relies on.
  WriteFileBytes(QString::fromLatin1(name), bytes);
  return ThrownMessageUtf8<EInvoiceFile>([name] { ReadJsonInvoiceFile(QString::fromLatin1(name)); }, "");
}

TEST(JsonInvoiceFileTest, EachFaultRefusesTheFileAndNamesItsPlace) {
  // Each case writes and reads files by relative name, so the ScratchDirectory is held for the
  // whole test.
  ScratchDirectory scratch;
  struct Case {
    const char* what;
    QByteArray file;
    std::string message;
  };
  // Derived numbers in these cases: 110001 is refused because the tax left out is a tenth of
  // 100000, giving 110000. In the 32-bit case, 2147483647 + 214748364 = 2362232011. The missing
  // stamps are reported with the current folder joined to the name, because the file itself was
  // read by a relative name.
  const Case cases[] = {
      {"malformed JSON: a comma before a closing brace, after two Hangul characters",
       "{\n  \"supply\": 100000,\n  \"buyer\": {\"name\": \"가나\",}\n}", "bad.json:3:26: not valid JSON: "},
      {"text after the document", "{\"supply\": 1}\n}", "bad.json:2:1: not valid JSON: "},
      {"not UTF-8: a code page 949 byte pair",
       "{\"supply\": 1,\n \"buyer\": {\"name\": \"\xB0\xA1\"}}", "bad.json:2:21: the file is not UTF-8 text (byte 0xB0 here)"},
      {"a key given twice, which Qt would drop in silence",
       R"({"supply": 1, "items": [{"supply": 5, "name": "a", "supply": 6}]})",
       "bad.json:1:52: items[0].supply: the key is given twice in one object"},
      {"an unknown key, with the nearest known one",
       Invoices(R"({"supply": 1, "buyer": {"nmae": "x"}})"), "bad.json: invoices[2].buyer.nmae: unknown key; did you mean \"name\"?"},
      {"an unknown key at the top", R"({"supply": 1, "show_unitprice": true})",
       "bad.json: show_unitprice: unknown key; did you mean \"show_unit_price\"?"},
      {"a wrong type", Invoices(R"({"supply": "100000"})"), "bad.json: invoices[2].supply: expected a whole number, found a text"},
      {"a character code page 949 lacks", Invoices(R"({"supply": 1, "buyer": {"name": "가😀"}})"),
       "bad.json: invoices[2].buyer.name: character 2 (U+1F600) is not in code page 949, so it cannot be printed"},
      {"a control character", R"({"supply": 1, "supplier": {"address": "a\tb"}})",
       "bad.json: supplier.address: character 2 is the control character U+0009, which the form cannot print"},
      {"a serial the form would not print", R"({"supply": 1, "serial": "123456789"})",
       "bad.json: serial: \"123456789\" has 9 characters; the form prints a serial number of 10 to 12 characters whole, "
       "so give one of that length or an empty one"},
      {"a serial too long", R"({"supply": 1, "serial": "1234567890123"})", "bad.json: serial: \"1234567890123\" has 13 characters;"},
      {"five items", R"({"supply": 5, "items": [{"supply": 1}, {"supply": 1}, {"supply": 1}, {"supply": 1}, {"supply": 1}]})",
       "bad.json: items: 5 items; the form has rows for 4"},
      {"an item with a zero supply", Invoices(R"({"supply": 5, "items": [{"supply": 5}, {"name": "x", "supply": 0}]})"),
       "bad.json: invoices[2].items[1].supply: an item's supply value must not be 0"},
      {"an item without a supply", R"({"supply": 5, "items": [{"name": "x"}]})", "bad.json: items[0].supply: an item needs its supply value (공급가액)"},
      {"a grouped unit price", R"({"supply": 5, "items": [{"supply": 5, "unit_price": "1,000"}]})",
       "bad.json: items[0].unit_price: \"1,000\" is not a plain number"},
      {"a fractional amount", R"({"supply": 100.5})", "bad.json: supply: 100.5 is not a whole number of won"},
      {"a fractional unit price as a number", R"({"supply": 1, "items": [{"supply": 1, "unit_price": 12.5}]})",
       "bad.json: items[0].unit_price: 12.5 is not a whole number; write a fraction as a text in quotes, such as \"12.5\""},
      {"an amount beyond 32 bits", R"({"supply": 1, "tax": 2147483648})",
       "bad.json: tax: 2147483648 is outside the amounts the form holds (-2147483648 to 2147483647)"},
      {"a total that is not supply + tax", R"({"supply": 100000, "total": 110001})",
       "bad.json: total: 110001 is not supply + tax = 100000 + 10000 = 110000"},
      {"a default total beyond 32 bits", R"({"supply": 2147483647})",
       "bad.json: total: supply + tax = 2362232011 is outside the amounts the form holds"},
      {"no supply value", R"({"date": "2024-01-01"})", "bad.json: supply: the supply value is missing"},
      {"an impossible date", R"({"supply": 1, "date": "2023-02-29"})", "bad.json: date: \"2023-02-29\" is not a date on the calendar"},
      {"an item date of another shape", R"({"supply": 1, "items": [{"supply": 1, "date": "2023-2-28"}]})",
       "bad.json: items[0].date: \"2023-2-28\" is not a date of the form YYYY-MM-DD"},
      {"an empty invoice list", R"({"invoices": []})", "bad.json: invoices: the list holds no invoice"},
      {"a list at the top", R"([{"supply": 1}])", "bad.json: expected an invoice object"},
      {"a stamp that is not there", R"({"stamp": "seal.bmp", "invoices": [)" + Minimal(1) + "]}",
       "bad.json: stamp: Cannot open file " + QDir::current().filePath(QStringLiteral("seal.bmp")).toStdString() +
           ": No such file or directory"},
      {"a stamp with a Korean name that is not there", "{" REQUIRED R"(, "stamp": "도장.bmp", "supply": 1})",
       "bad.json: stamp: Cannot open file " + QDir::current().filePath(QString::fromUtf8("도장.bmp")).toStdString() +
           ": No such file or directory"},
  };
  // Every case overwrites the same bad.json, so no case sees another case's file.
  for (const Case& c : cases) {
    const std::string message = Refusal(c.file);
    // Only a prefix of the message is compared. Cases that end at "not valid JSON: " leave the
    // wording of the description unchecked, and the OS reason after a stamp name is checked in
    // full only where it is written out.
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.what << "\n  got: " << message;
  }
}

// A file with several faults is refused for the first by kind, wherever in the text the
// others stand: text that is not UTF-8, then malformed JSON, then a key given twice, then the
// values, which are checked in a fixed order (the top object's own keys before its invoices).
TEST(JsonInvoiceFileTest, OfSeveralFaultsTheFirstByKindIsReported) {
  struct Case {
    const char* what;
    QByteArray file;
    std::string message;
  };
  // Kinds are ranked, not positions. A wrong type at 1:12 loses to malformed JSON at 2:24. In the
  // 28-byte case the length is given so that the NUL (column 27) and the 0xFF (column 28) stay in
  // the array. A NUL alone is valid UTF-8, so it is reported as text after the end instead. At
  // 1:1045 the first [ stands at column 22, so column 1045 holds the 1024th bracket, which with
  // the enclosing object makes 1025 levels.
  const Case cases[] = {
      {"a wrong type, then malformed JSON", "{\"supply\": \"x\",\n \"buyer\": {\"name\": \"a\",}}",
       "x.json:2:24: not valid JSON: expected a key in quotes"},
      {"malformed JSON, then a byte that is not UTF-8", "{\"supply\": 1,, \"buyer\": {\"name\": \"\xB0\xA1\"}}",
       "x.json:1:35: the file is not UTF-8 text (byte 0xB0 here)"},
      {"a key given twice, then a byte that is not UTF-8 after the end", QByteArray("{\"supply\": 1, \"supply\": 2}\0\xFF", 28),
       "x.json:1:28: the file is not UTF-8 text (byte 0xFF here)"},
      {"a zero byte after the end", QByteArray("{\"supply\": 1}\0", 14), "x.json:1:14: not valid JSON: text after the end of the document"},
      {"a wrong type, then a key given twice", R"({"supply": "x", "tax": 1, "tax": 2})", "x.json:1:27: tax: the key is given twice in one object"},
      {"a key given twice, then malformed JSON", R"({"supply": 1, "supply": 2, })", "x.json:1:28: not valid JSON: expected a key in quotes"},
      {"a wrong type, then nesting too deep", "{\"supply\": \"x\", \"y\": " + QByteArray(1100, '[') + QByteArray(1100, ']') + "}",
       "x.json:1:1045: not valid JSON: the text is nested more than 1024 deep"},
      {"a fault in an invoice, then a wrong stamp", R"({"invoices": [{"supply": "x"}], "stamp": 5})",
       "x.json: stamp: expected a file name in quotes, found a number"},
      {"a fault in an invoice, then an unknown key at the top", R"({"invoices": [{"supply": "x"}], "stamps": "a.bmp"})",
       "x.json: stamps: unknown key; did you mean \"stamp\"?"},
      {"faults in two invoices", R"({"invoices": [{"supply": 1, "buyer": {"nmae": "x"}}, {"supply": "x"}]})",
       "x.json: invoices[0].buyer.nmae: unknown key; did you mean \"name\"?"},
      {"faults in two invoices, the first after its list", R"({"invoices": [{"supply": 1}, 7], "invoices2": 1})",
       "x.json: invoices2: unknown key; did you mean \"invoices\"?"},
      {"in one invoice, the serial before the date whatever their order",
       R"({"supply": 1, "date": "x", "serial": "1"})", "x.json: serial: \"1\" has 1 characters;"},
      {"unknown keys in the order of their names", R"({"supply": 1, "zz": 1, "aa": 2})", "x.json: aa: unknown key;"},
  };
  // The text is given directly with an empty base folder. No file and no stamp on disk are
  // involved, which keeps the rank of faults apart from file access.
  for (const Case& c : cases) {
    const std::string message =
        ThrownMessageUtf8<EInvoiceFile>([&c] { ParseJsonInvoices(c.file, QStringLiteral("x.json"), QString()); }, "(no error)");
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.what << "\n  got: " << message;
  }
}

// A tax invoice is none without its date, the supplier's registration number and trade name
// and the buyer's registration number: missing or empty, each is refused at its place, and
// only once every other check of the invoice has passed.
TEST(JsonInvoiceFileTest, WhatAnInvoiceCannotBeWithoutIsRequiredAfterEveryOtherCheck) {
  const QByteArray supplier = R"("supplier": {"registration": "214-86-12341", "name": "한빛상사"})";
  const QByteArray buyer = R"("buyer": {"registration": "105-81-54324"})";
  const QByteArray date = R"("date": "2024-03-15")";
  struct Case {
    const char* what;
    QByteArray file;
    std::string message;
  };
  // The expected messages show that an empty string counts the same as a missing key. They also
  // show the order of checks: date, then supplier number, then supplier name, then buyer number.
  const Case cases[] = {
      {"no date", "{" + supplier + ", " + buyer + R"(, "supply": 1})", "x.json: date: an invoice needs its date of issue (작성일자)"},
      {"an empty date", "{" + supplier + ", " + buyer + R"(, "date": "", "supply": 1})",
       "x.json: date: an invoice needs its date of issue (작성일자)"},
      {"no supplier", "{" + date + ", " + buyer + R"(, "supply": 1})",
       "x.json: supplier.registration: an invoice needs the supplier's registration number (등록번호)"},
      {"no supplier's number", "{" + date + ", " + buyer + R"(, "supplier": {"name": "가"}, "supply": 1})",
       "x.json: supplier.registration: an invoice needs the supplier's registration number (등록번호)"},
      {"no supplier's name", "{" + date + ", " + buyer + R"(, "supplier": {"registration": "214-86-12341"}, "supply": 1})",
       "x.json: supplier.name: an invoice needs the supplier's trade name (상호)"},
      {"no buyer", "{" + date + ", " + supplier + R"(, "supply": 1})",
       "x.json: buyer.registration: an invoice needs the buyer's registration number (등록번호)"},
      {"an empty buyer's number", "{" + date + ", " + supplier + R"(, "buyer": {"registration": "", "name": "나"}, "supply": 1})",
       "x.json: buyer.registration: an invoice needs the buyer's registration number (등록번호)"},
      {"nothing but a supply: the date first", R"({"supply": 1})", "x.json: date: an invoice needs its date of issue (작성일자)"},
      {"in a list, at the invoice's place", "{\"invoices\": [" + Minimal(1) + R"(, {"supply": 1}]})",
       "x.json: invoices[1].date: an invoice needs its date of issue (작성일자)"},
      {"an item's fault comes first", R"({"supply": 1, "items": [{"supply": 1, "date": "x"}]})",
       "x.json: items[0].date: \"x\" is not a date of the form YYYY-MM-DD"},
      {"a wrong total comes first", R"({"supply": 1, "total": 5})", "x.json: total: 5 is not supply + tax = 1 + 0 = 1"},
      {"a later invoice's fault does not come first", "{\"invoices\": [{\"supply\": 1}, " + Minimal(1) + R"(, {"supply": "x"}]})",
       "x.json: invoices[0].date: an invoice needs its date of issue (작성일자)"},
  };
  // Unlike the tables above, this compares the whole message. That proves nothing follows the
  // fixed wording of a required-field refusal.
  for (const Case& c : cases) {
    EXPECT_EQ(ThrownMessageUtf8<EInvoiceFile>([&c] { ParseJsonInvoices(c.file, QStringLiteral("x.json"), QString()); }, "(no error)"),
              c.message)
        << c.what;
  }
}

// An item's tax left out is a tenth of its supply (truncated) when the invoice's tax is a
// tenth of the invoice's supply, given or not, and 0 when it is anything else.
TEST(JsonInvoiceFileTest, AnItemsTaxLeftOutFollowsTheInvoicesTax) {
  struct Case {
    const char* what;
    QByteArray amounts;  // the invoice's supply and tax
    std::vector<std::string> itemTaxes;
  };
  // The fourth item gives its own tax of 7, which every case keeps. The others leave tax out. The
  // item supplies need not add up to the invoice's supply for this test.
  const QByteArray items = R"(, "items": [{"supply": 60000}, {"supply": 40005}, {"supply": -15}, {"supply": 25, "tax": 7}])";
  // Worked through: a tenth of 100005 truncates to 10000. So "left out" and "10000" both pass the
  // rule, and the items get 60000→6000, 40005→4000 and -15→-1 (toward zero, not -2). A tax of 0 or
  // 9000 is not that tenth, so each item left out gets 0.
  const Case cases[] = {
      {"the invoice's tax left out", R"("supply": 100005)", {"6000", "4000", "-1", "7"}},
      {"the tenth given", R"("supply": 100005, "tax": 10000)", {"6000", "4000", "-1", "7"}},
      {"zero-rated", R"("supply": 100005, "tax": 0)", {"0", "0", "0", "7"}},
      {"a tax set by hand", R"("supply": 100005, "tax": 9000)", {"0", "0", "0", "7"}},
  };
  for (const Case& c : cases) {
    // The literal pieces join at compile time into one const char*, and Qt's operator+ then makes
    // it a QByteArray.
    const InvoiceFile file = ParseJsonInvoices("{" REQUIRED ", " + c.amounts + items + "}", QStringLiteral("x.json"), QString());
    std::vector<std::string> taxes;
    for (const AnsiString& tax : file.invoices.at(0).ItemTax) taxes.push_back(tax.Bytes());
    // ItemTax holds a slot for every row of the form, and the rows past the four items are not
    // part of the comparison, so they are cut off.
    taxes.resize(c.itemTaxes.size());
    EXPECT_EQ(taxes, c.itemTaxes) << c.what;
  }
}

// Malformed JSON is named in words at the character where it goes wrong.
TEST(JsonInvoiceFileTest, MalformedJsonIsDescribedWhereItGoesWrong) {
  const std::pair<QByteArray, std::string> cases[] = {
      {"", "x.json:1:1: not valid JSON: the file holds no JSON value"},
      {"  1", "x.json:1:3: not valid JSON: expected an object { ... } at the start of the text"},
      {R"({"supply": tru})", "x.json:1:12: not valid JSON: expected a value: an object, a list, a text in quotes, a number, "
                            "true, false or null"},
      {R"({"supply": 1 "tax": 2})", "x.json:1:14: not valid JSON: expected a comma or } after the value"},
      {R"({"items": [{} {}]})", "x.json:1:15: not valid JSON: expected a comma or ] after the value"},
      {R"({"supply" 1})", "x.json:1:11: not valid JSON: expected a colon after the key"},
      {"{\"supply\": 1,\n", "x.json:2:1: not valid JSON: the text ends early; expected a key in quotes"},
      {R"({"serial": "12\x"})", "x.json:1:15: not valid JSON: unknown escape sequence after a backslash"},
      {R"({"serial": "\u12"})", "x.json:1:13: not valid JSON: \\u must be followed by four hexadecimal digits"},

      {"{\"serial\": \"a\tb\"}", "x.json:1:14: not valid JSON: a control character in a text in quotes; write it as an escape "
                                 "such as \\n"},
      {R"({"serial": "abc)", "x.json:1:16: not valid JSON: the text ends early; a text in quotes has no closing quote"},
      {R"({"supply": 1.})", "x.json:1:14: not valid JSON: expected digits after the decimal point"},
      {R"({"supply": 1e+})", "x.json:1:15: not valid JSON: expected digits in the exponent"},
      {R"({"supply": 1e999})", "x.json:1:12: not valid JSON: the number is too large"},
  };
  for (const auto& [file, expected] : cases) {
    EXPECT_EQ(ThrownMessageUtf8<EInvoiceFile>([&file] { ParseJsonInvoices(file, QStringLiteral("x.json"), QString()); }, "(no error)"),
              expected);
  }
}

// A surrogate half without its other half stands for no character: it is named as written, at
// the escape (or the bytes) that hold it, wherever it is.
TEST(JsonInvoiceFileTest, ALoneSurrogateIsNamedAsSuchWhereItIsWritten) {
  const std::string first = " is a lone surrogate: the first half of a pair, with no second half (\\uDC00 to \\uDFFF) after it";
  const std::string second = " is a lone surrogate: the second half of a pair, with no first half (\\uD800 to \\uDBFF) before it";
  const std::pair<QByteArray, std::string> cases[] = {
      {R"({"serial": "\uD800"})", "x.json:1:13: not valid JSON: the escape \\uD800" + first},
      {R"({"serial": "ab\udbff\u0041"})", "x.json:1:15: not valid JSON: the escape \\udbff" + first},
      {R"({"serial": "a\uDC00"})", "x.json:1:14: not valid JSON: the escape \\uDC00" + second},
      {R"({"serial": "\uD83D\uDE00\n\uDE00"})", "x.json:1:27: not valid JSON: the escape \\uDE00" + second},
      {"{\"supply\": 1,\n \"buyer\": {\"가\\udc01\": 1}}", "x.json:2:14: not valid JSON: the escape \\udc01" + second},
      {"{\"serial\": \"\xED\xA0\x80\"}",
       "x.json:1:13: the file is not UTF-8 text (bytes 0xED 0xA0 0x80 here: the surrogate half U+D800, which UTF-8 does not encode)"},
      {"{\"serial\": \"a\xED\xBF\xBF\"}",
       "x.json:1:14: the file is not UTF-8 text (bytes 0xED 0xBF 0xBF here: the surrogate half U+DFFF, which UTF-8 does not encode)"},
  };
  for (const auto& [file, expected] : cases) {
    EXPECT_EQ(ThrownMessageUtf8<EInvoiceFile>([&file] { ParseJsonInvoices(file, QStringLiteral("x.json"), QString()); }, "(no error)"),
              expected);
  }
}

// A key path shows each key as written: a plain name as it is, any other in quotes with JSON's
// escapes, so that no character of it is lost on the way to the message and no key reads as two.
TEST(JsonInvoiceFileTest, AKeyPathShowsTheKeyAsWritten) {
  // Quoting applies to empty keys, keys with dots, spaces or escapes, and keys that start with a
  // digit ("1st"). Names of letters and underscores stay bare. In the last case the duplicate is
  // placed at column 34, the second "a.b", and both keys of its path are quoted.
  const std::pair<QByteArray, std::string> cases[] = {
      {R"({"supply": 1, "show_unitprice": true})", "x.json: show_unitprice: unknown key;"},
      {R"({"supply": 1, "a.b": 1})", "x.json: \"a.b\": unknown key;"},
      {R"({"supply": 1, "": 1})", "x.json: \"\": unknown key;"},
      {R"({"supply": 1, "a\u0000b": 1})", "x.json: \"a\\u0000b\": unknown key;"},
      {R"({"supply": 1, "a\nb\t\"c\\": 1})", "x.json: \"a\\nb\\t\\\"c\\\\\": unknown key;"},
      {R"({"supply": 1, "buyer": {"가😀": 1}})", "x.json: buyer.\"가\\uD83D\\uDE00\": unknown key;"},
      {R"({"supply": 1, "buyer": {"1st": 1}})", "x.json: buyer.\"1st\": unknown key;"},
      {R"({"invoices": [{"supply": 1, "items": [{"x y": 1}]}]})", "x.json: invoices[0].items[0].\"x y\": unknown key;"},
      {R"({"supply": 1, "x\"y": {"a.b": 1, "a.b": 2}})", "x.json:1:34: \"x\\\"y\".\"a.b\": the key is given twice in one object"},
  };
  for (const auto& [file, expected] : cases) {
    const std::string message =
        ThrownMessageUtf8<EInvoiceFile>([&file] { ParseJsonInvoices(file, QStringLiteral("x.json"), QString()); }, "(no error)");
    // On failure the input text is printed, because these cases carry no description.
    EXPECT_EQ(message.substr(0, expected.size()), expected) << file.toStdString();
  }
}

// Nesting deeper than any invoice needs is refused at its place, however deep it goes, and a
// deep value where a text belongs is named by its kind.
TEST(JsonInvoiceFileTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  // The text is as large as a file may be, half [ and half ]. It is refused at column 1025, the
  // first bracket past 1024 levels, however much follows.
  const QByteArray deep = QByteArray(kMaxInvoiceFileBytes / 2, '[') + QByteArray(kMaxInvoiceFileBytes / 2, ']');
  EXPECT_EQ(ThrownMessageUtf8<EInvoiceFile>([&deep] { ParseJsonInvoices(deep, QStringLiteral("x.json"), QString()); }, "(no error)"),
            "x.json:1:1025: not valid JSON: the text is nested more than 1024 deep");
  // 1020 brackets inside two objects reach 1022 levels, just under the limit. So the syntax
  // passes, and the value check names the kind it found.
  const QByteArray name = "{\"supply\": 1, \"buyer\": {\"name\": " + QByteArray(1020, '[') + QByteArray(1020, ']') + "}}";
  EXPECT_EQ(ThrownMessageUtf8<EInvoiceFile>([&name] { ParseJsonInvoices(name, QStringLiteral("x.json"), QString()); }, "(no error)"),
            "x.json: buyer.name: expected a text in quotes, found a list");
}

// Each invoice is handed over as soon as it has been read, so a caller may count the records
// without keeping them; a refusal found later refuses them all the same.
TEST(JsonInvoiceFileTest, InvoicesAreHandedOverOneByOneAsTheTextIsRead) {
  std::vector<std::int32_t> supplies;
  QStringList places;
  // The callback takes each invoice by rvalue with its place. It records only the supply and the
  // place, to show that the caller need not keep the records.
  auto take = [&](TaxPrint&& invoice, const QString& place) {
    supplies.push_back(invoice.SupplyAmount);
    places << place;
  };
  const QByteArray two = "{\"invoices\": [" + Minimal(1) + ", " + Minimal(2) + "], ";
  // The stamp path is returned joined to the given folder ("/data" + "s.bmp"). It is named after
  // the list, yet the invoices have already been handed over by then.
  EXPECT_EQ(ReadJsonInvoiceText(two + R"("stamp": "s.bmp"})", QStringLiteral("x.json"), QStringLiteral("/data"), take),
            QStringLiteral("/data/s.bmp"));
  EXPECT_EQ(supplies, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(places, (QStringList{QStringLiteral("invoices[0]"), QStringLiteral("invoices[1]")}));
  supplies.clear();
  // Both invoices were handed over before the stamp's wrong type was found, so a caller must
  // discard what it took when the call throws. The places are not cleared before this call, so
  // they are reset further down before they are compared again.
  EXPECT_EQ(ThrownMessageUtf8<EInvoiceFile>(
                [&] { ReadJsonInvoiceText(two + R"("stamp": 5})", QStringLiteral("x.json"), QString(), take); }, "(no error)"),
            "x.json: stamp: expected a file name in quotes, found a number");
  EXPECT_EQ(supplies, (std::vector<std::int32_t>{1, 2}));
  places.clear();
  ReadJsonInvoiceText(Minimal(3), QStringLiteral("x.json"), QString(), take);
  // An invoice at the top, outside any list, is handed over with an empty place.
  EXPECT_EQ(places, QStringList{QString()});
}

TEST(JsonInvoiceFileTest, TheFileItselfAndItsStampAreChecked) {
  ScratchDirectory scratch;
  // 16 MiB are read; one byte more is refused before anything is parsed.
  QByteArray big(kMaxInvoiceFileBytes - Minimal(1).size(), ' ');
  // The padding plus Minimal(1) comes to exactly kMaxInvoiceFileBytes, which the ASSERT pins at 16
  // MiB.
  big.prepend(Minimal(1));
  ASSERT_EQ(big.size(), 16 * 1024 * 1024);
  // Minimal(1) names no stamp, so its acceptance needs the Stamp.bmp in the current folder. The
  // removal of Stamp.bmp further down must stay after this line.
  EXPECT_EQ(Refusal(big, "big.json"), "");
  EXPECT_EQ(Refusal(big + ' ', "big.json"), "big.json: the file is larger than 16 MiB");

  QFile::remove(QStringLiteral("missing.json"));
  // 36 characters cover "missing.json: cannot open the file: ". The reason from the OS that
  // follows is not compared.
  EXPECT_EQ(ThrownMessageUtf8<EInvoiceFile>([] { ReadJsonInvoiceFile(QStringLiteral("missing.json")); }, "(no error)").substr(0, 36),
            "missing.json: cannot open the file: ");

  // Only a regular file is read: a FIFO in the file's place is refused at once, not waited on.
  ASSERT_EQ(::mkfifo("pipe.json", 0600), 0);
  QDir().mkdir(QStringLiteral("folder.json"));
  for (const char* notAFile : {"pipe.json", "folder.json"}) {
    EXPECT_EQ(ThrownMessageUtf8<EInvoiceFile>([notAFile] { ReadJsonInvoiceFile(QString::fromLatin1(notAFile)); }, "(no error)"),
              std::string(notAFile) + ": cannot open the file: it is not a regular file");
  }

  // 100 bytes of 'x' open fine but are not a bitmap. This turns the earlier "not there" refusal
  // for seal.bmp into a "not valid" one.
  WriteFileBytes(QStringLiteral("seal.bmp"), QByteArray(100, 'x'));
  EXPECT_EQ(Refusal(R"({"stamp": "seal.bmp", "invoices": [)" + Minimal(1) + "]}"), "bad.json: stamp: Bitmap image is not valid");
  QFile::remove(QStringLiteral("Stamp.bmp"));
  // With no stamp named, Stamp.bmp is looked up in the current folder, and the message names it
  // that way.
  EXPECT_EQ(Refusal(Minimal(1)), "bad.json: the stamp Stamp.bmp in the current folder: Cannot open file Stamp.bmp: No such file or directory");
}

TEST(JsonInvoiceFileTest, AnInvoiceFillsEveryFieldOfItsRecord) {
  // The base folder "/somewhere" is given, but no invoice names a stamp, so the parsed file's
  // stamp stays empty.
  const InvoiceFile file = ParseJsonInvoices(R"({"invoices": [
    {"serial": "1234567890", "date": "2024-02-29", "receipt": true, "show_unit_price": true,
     "supplier": {"registration": "111-11-11111", "name": "상호명", "representative": "대표",
                  "address": "주소", "business_type": "업태", "business_item": "업종"},
     "buyer": {"registration": "******-*******", "name": "받는자"},
     "supply": -15,
     "items": [{"date": "2024-02-29", "name": "품목", "standard": "규격", "quantity": 3, "unit_price": "12.5",
                "supply": -15, "tax": -1, "note": "비고"}]},
    {)" REQUIRED R"(, "supply": 100000, "tax": 7},
    {)" REQUIRED R"(, "supply": 100000, "tax": 10000, "total": 110000}]})",
                                             QStringLiteral("good.json"), QStringLiteral("/somewhere"));
  EXPECT_TRUE(file.stamp.isEmpty());
  ASSERT_EQ(file.invoices.size(), 3u);
  const TaxPrint& first = file.invoices[0];
  EXPECT_EQ(first.SerialNo, "1234567890");
  EXPECT_EQ(first.IssueDate, "2024-02-29");
  EXPECT_EQ(first.SupplierRegNo, "111-11-11111");
  // Text fields are compared against their code page 949 bytes. Registration numbers, dates and
  // serials are compared as given.
  EXPECT_EQ(first.SupplierName, Cp949("상호명"));
  EXPECT_EQ(first.SupplierOwner, Cp949("대표"));
  EXPECT_EQ(first.SupplierAddress, Cp949("주소"));
  EXPECT_EQ(first.SupplierBizType, Cp949("업태"));
  EXPECT_EQ(first.SupplierBizItem, Cp949("업종"));
  EXPECT_EQ(first.BuyerName, Cp949("받는자"));
  EXPECT_EQ(first.BuyerRegNo, "******-*******");
  // A tenth of the supply, truncated toward zero, and their sum.
  EXPECT_EQ(first.SupplyAmount, -15);
  EXPECT_EQ(first.TaxAmount, -1);
  // -15 / 10 truncates to -1, so the total is -15 + -1 = -16.
  EXPECT_EQ(first.TotalAmount, -16);
  EXPECT_EQ(first.IsReceipt, 1);
  EXPECT_EQ(first.ShowUnitPrice, 1);
  EXPECT_EQ(first.ItemDate[0], "2024-02-29");
  EXPECT_EQ(first.ItemName[0], Cp949("품목"));
  EXPECT_EQ(first.ItemSpec[0], Cp949("규격"));
  EXPECT_EQ(first.ItemQty[0], "3");
  EXPECT_EQ(first.ItemUnitPrice[0], "12.5");
  EXPECT_EQ(first.ItemSupply[0], "-15");
  EXPECT_EQ(first.ItemTax[0], "-1");
  EXPECT_EQ(first.ItemNote[0], Cp949("비고"));
  // Only the first row of the form is filled; each later row's supply is left empty.
  for (int row = 1; row < TaxPrint::kItemRows; ++row) EXPECT_TRUE(first.ItemSupply[row].IsEmpty()) << row;

  const TaxPrint& second = file.invoices[1];
  // A tax given by hand is kept as 7 and added into the total, 100000 + 7. Receipt and unit-price
  // display default to 0.
  EXPECT_EQ(second.TaxAmount, 7);
  EXPECT_EQ(second.TotalAmount, 100007);
  EXPECT_EQ(second.IsReceipt, 0);
  EXPECT_EQ(second.ShowUnitPrice, 0);
  EXPECT_EQ(second.IssueDate, "2024-03-15");
  EXPECT_EQ(file.invoices[2].TotalAmount, 110000);
}

TEST(JsonInvoiceFileTest, ANamedStampIsFoundBesideTheFileAndBOMAndEscapedKeysAreUnderstood) {
  // The leading bytes are a UTF-8 byte order mark, which is skipped. "../seal.bmp" is resolved
  // against "/data/invoices" and normalised to "/data/seal.bmp".
  const InvoiceFile file = ParseJsonInvoices("\xEF\xBB\xBF{\"stamp\": \"../seal.bmp\", \"invoices\": [" + Minimal(1) + "]}",
                                             QStringLiteral("x.json"), QStringLiteral("/data/invoices"));
  EXPECT_EQ(file.stamp, QStringLiteral("/data/seal.bmp"));
  // Each invoice also carries the stamp path, as an AnsiString.
  EXPECT_EQ(file.invoices.front().StampFile, AnsiString("/data/seal.bmp"));
  // An escaped key is the same key: given twice all the same.
  EXPECT_EQ(ThrownMessageUtf8<EInvoiceFile>(
                [] { ParseJsonInvoices("\xEF\xBB\xBF{\"supply\": 1,\n \"\\u0073upply\": 2}", QStringLiteral("x.json"), QString()); },
                "(no error)"),
            "x.json:2:2: supply: the key is given twice in one object");
}

TEST(JsonInvoiceFileTest, AStampWithAKoreanNameIsOpenedByTheNameTheFileSystemHas) {
  ScratchDirectory scratch;
  QDir().mkdir(QString::fromUtf8("도장"));
  // The copy uses the Stamp.bmp present in the scratch folder. The folder and file names hold
  // Hangul and a space.
  ASSERT_TRUE(QFile::copy(QStringLiteral("Stamp.bmp"), QString::fromUtf8("도장/회사 도장.bmp")));
  WriteFileBytes(QStringLiteral("one.json"), "{" REQUIRED R"(, "stamp": "도장/회사 도장.bmp", "supply": 1})");
  const InvoiceFile file = ReadJsonInvoiceFile(QStringLiteral("one.json"));
  // StampFile holds the absolute path's UTF-8 bytes, not code page 949. Those are the bytes the
  // file system is given to open it.
  EXPECT_EQ(file.invoices.front().StampFile, AnsiString(QDir::current().filePath(QString::fromUtf8("도장/회사 도장.bmp")).toUtf8().constData()));
}

}  // namespace

namespace {

// Every text that prints fitted into its box is named, with how it is fitted; texts that fit as
// they are get no note, and a note refuses nothing.
TEST(JsonInvoiceFileTest, EveryFittedTextIsNoted) {
  // The first invoice, kGood, fits as written and adds no note. Every note in the list belongs to
  // the second invoice.
  const InvoiceFile file = ParseJsonInvoices(R"({"invoices": [)" + QByteArray(kGood) + R"(,
      {"date": "2024-03-15", "supply": 30000,
       "supplier": {"registration": "214-86-12341", "name": "한빛상사", "business_type": "통신업,도소매,부동산,사업서비스"},
       "buyer": {"registration": "105-81-54324", "representative": "김철수외1인",
                 "address": "서울특별시 영등포구 여의대로 24 전국경제인연합회관 12층 대회의실 옆 사무동"},
       "show_unit_price": true, "items": [{"supply": 30000, "quantity": 1, "unit_price": "30000.5"}]}]})",
                                             QStringLiteral("x.json"), QString());
  ASSERT_EQ(file.invoices.size(), 2u);
  const std::vector<InvoiceWarning> expected = {
      {QStringLiteral("invoices[1].supplier.business_type"),
       QStringLiteral("prints at 7 points instead of 9 and condensed to 67 % of its width to fit its box")},
      {QStringLiteral("invoices[1].buyer.representative"), QStringLiteral("prints condensed to 78 % of its width to fit its box")},
      {QStringLiteral("invoices[1].buyer.address"),
       QStringLiteral("its second line prints condensed to 98 % of its width to fit its box")},
      {QStringLiteral("invoices[1].items[0].unit_price"), QStringLiteral("prints condensed to 93 % of its width to fit its box")},
  };
  // The notes are compared in full and in order, each keyed by its path. The second invoice is
  // still accepted.
  EXPECT_EQ(file.notes, expected);
  // FitTexts is set on the invoice that has fitted texts.
  EXPECT_TRUE(file.invoices[1].FitTexts);
}

}  // namespace
