/*
 * Checks where and how TaxPrint prints the party data: trade names, representatives, addresses,
 * registration numbers, business type and item, and the serial number. DataOf prints a whole
 * sheet, keeps the upper copy and collects its texts from the first black one onward. At and
 * TextAt then look texts up by their offset from the copy origin at form point (100, 100).
 * Line-splitting cases are stated in CP949 byte lengths, where each Hangul takes two bytes. One
 * test compares the rendered pixels of a two-line name with each line printed alone.
 */
#include <gtest/gtest.h>

#include "tests/render/SheetTest.h"

namespace {

// A written text read back in form units relative to the upper copy's origin.
struct Written {
  // text holds the printed bytes, device the pixel where the text starts, and size the font size
  // in points.
  AnsiString text;
  QPoint device;
  int size;
};

class PartyBlocksTest : public SheetTest {
 protected:
  // The data texts of the upper copy, in order.
  std::vector<Written> DataOf(TaxPrint& invoice) {
    std::vector<Written> data;
    bool inData = false;
    for (const DeviceOp& op : SplitCopies(PrintSheet(invoice)).upper) {
      if (op.kind != DeviceOp::Kind::Text) continue;
      // Once the first black text is met, every later text is kept, whatever its colour.
      inData = inData || op.font.Color == clBlack;
      if (inData) data.push_back({op.text, op.from, op.font.Size});
    }
    return data;
  }
  // Texts written at a form position of the upper copy.
  std::vector<Written> At(const std::vector<Written>& data, int x, int y) {
    std::vector<Written> found;
    for (const Written& w : data) {
      // Matches exact device pixels, so x and y must be the very offsets the sheet uses.
      if (w.device == Device(100 + x, 100 + y)) found.push_back(w);
    }
    return found;
  }
  AnsiString TextAt(const std::vector<Written>& data, int x, int y) {
    const std::vector<Written> found = At(data, x, y);
    // Zero or several matches become a placeholder text, so a failing expectation shows it instead
    // of indexing an empty result.
    return found.size() == 1 ? found[0].text : AnsiString("<none or several>");
  }
};

AnsiString Repeat(const AnsiString& piece, int times) {
  AnsiString text;
  // Zero or negative times gives an empty text.
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST_F(PartyBlocksTest, BothPartiesAtTheirSizesAndPlaces) {
  TaxPrint invoice;
  FillSample(invoice);
  const std::vector<Written> data = DataOf(invoice);
  struct Case {
    const char* utf8;
    int x, y, size;
  };
  // x and y are offsets from the copy origin. Registration numbers print at 14 points, trade names
  // at 11, and representatives and addresses at 9.
  const Case cases[] = {
      {"상호명", 155, 252, 11},          {"사업자명", 550, 245, 9},       {"사업장 주소", 155, 335, 9},
      {"111-11-11111", 155, 175, 14},    {"공급받는회사", 915, 252, 11},  {"공급반는자", 1340, 245, 9},
      {"공급받는회사주소", 915, 335, 9}, {"123-12-12345", 915, 175, 14},
  };
  for (const Case& c : cases) {
    const std::vector<Written> found = At(data, c.x, c.y);
    ASSERT_EQ(found.size(), 1u) << c.utf8;
    EXPECT_EQ(found[0].text, Cp949(c.utf8));
    EXPECT_EQ(found[0].size, c.size) << c.utf8;
  }
  // Business type and item: the supplier's item stands 20 units right of its rule, the recipient's 10.
  EXPECT_EQ(TextAt(data, 155, 410), Cp949("업태"));
  EXPECT_EQ(TextAt(data, 480, 410), Cp949("업종"));
  EXPECT_EQ(TextAt(data, 915, 410), Cp949("업태"));
  EXPECT_EQ(TextAt(data, 1240, 410), Cp949("업종"));
  // Pins the supplier's item pixel, the same 1391 that its RoomBeforeNextRule case starts from.
  EXPECT_EQ(Device(100 + 480, 0).x(), 1391);
}

TEST_F(PartyBlocksTest, LongTradeNamesAndAddressesTakeTwoLines) {
  struct Case {
    const char* what;
    AnsiString text;
    bool isName;
    AnsiString first;   // empty: one line
    AnsiString second;
  };
  const AnsiString hangul8 = Repeat(Cp949("가"), 8);
  // Names split past 15 bytes and addresses past 36. The first line takes at most 14 or 35 bytes,
  // one fewer when a two-byte character would be cut. So N plus eight Hangul (17 bytes) gives N
  // and six Hangul (13 bytes), then two Hangul. Thirty Hangul of address give 17 (34 bytes), then
  // 13.
  const Case cases[] = {
      {"name of 15 bytes", Repeat("N", 15), true, "", ""},
      {"name of 16 one-byte characters", Repeat("N", 16), true, Repeat("N", 14), "NN"},
      {"name of 8 two-byte characters", hangul8, true, Repeat(Cp949("가"), 7), Cp949("가")},
      {"name with a character on 14 and 15", AnsiString("N") + hangul8, true, AnsiString("N") + Repeat(Cp949("가"), 6),
       Repeat(Cp949("가"), 2)},
      {"address of 36 bytes", Repeat("A", 36), false, "", ""},
      {"address of 37 bytes", Repeat("A", 37), false, Repeat("A", 35), "AA"},
      {"very long address", Repeat(Cp949("주"), 30), false, Repeat(Cp949("주"), 17), Repeat(Cp949("주"), 13)},
  };
  for (const Case& c : cases) {
    TaxPrint invoice;
    FillSample(invoice);
    (c.isName ? invoice.SupplierName : invoice.BuyerAddress) = c.text;
    // Only one field of the sample record is replaced; everything else stays as FillSample set it.
    const std::vector<Written> data = DataOf(invoice);
    const int x = c.isName ? 155 : 915;
    const int single = c.isName ? 252 : 335;
    // Two lines sit above and below the single-line row: 235 and 270 around 252 for the name, 320
    // and 355 around 335 for the address.
    const int firstY = c.isName ? 235 : 320;
    const int secondY = c.isName ? 270 : 355;
    if (c.first.IsEmpty()) {
      EXPECT_EQ(TextAt(data, x, single), c.text) << c.what;
      EXPECT_TRUE(At(data, x, firstY).empty()) << c.what;
    } else {
      EXPECT_EQ(TextAt(data, x, firstY), c.first) << c.what;
      EXPECT_EQ(TextAt(data, x, secondY), c.second) << c.what;
      EXPECT_TRUE(At(data, x, single).empty()) << c.what;
    }
    // The record keeps the whole text.
    EXPECT_EQ(c.isName ? invoice.SupplierName : invoice.BuyerAddress, c.text) << c.what;
  }
}

TEST_F(PartyBlocksTest, TheTwoLinesOfATradeNameLeaveEachOthersGlyphsWhole) {
  // The lines' cells overlap by 8 pixel rows (887 to 894 on the upper copy): the first line's
  // descenders reach into the second line's cell, and tall Hangul of the second line nearly up
  // to the first's.
  const AnsiString first = "gjpqy,gjpqy,gj";
  const AnsiString second = Cp949("훨훩뷁")+ "gjy";
  TaxPrint invoice;
  FillSample(invoice);
  invoice.SupplierName = first + second;
  // Device pixels 600 to 1299 across and 795 to 978 down.
  const QRect area(600, 795, 700, 184);  // both cells, above the thick rule at y 310
  const PageRegion sheet(PrintSheet(invoice), area);
  // Each line printed alone where the sheet prints it.
  auto alone = [&](const AnsiString& line, int y) {
    TaxPrint lone;
    lone.BeginPrint();
    lone.Printer->Canvas()->Font = TFont{Cp949("돋움체"), 11, clBlack};
    lone.TextOut(100 + 155, 100 + y, line);
    lone.EndPrint();
    return PageRegion(jobs_->back().pages.at(0), area);
  };
  const PageRegion firstAlone = alone(first, 235);
  const PageRegion secondAlone = alone(second, 270);
  int inked = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      // A pixel counts as glyph if it is dark in either lone render. Each such pixel must stay
      // dark on the sheet, so neither line's cell may paint over the other's ink.
      const bool dark = firstAlone.Pixel(x, y).lightness() < 128 || secondAlone.Pixel(x, y).lightness() < 128;
      if (!dark) continue;
      ++inked;
      if (sheet.Pixel(x, y).lightness() >= 128) {
        ADD_FAILURE() << "glyph pixel (" << x << ", " << y << ") erased";
        // Stops at the first erased pixel instead of reporting thousands.
        return;
      }
    }
  }
  // Keeps the check from passing on an area with no ink at all.
  EXPECT_GT(inked, 1000);
}

TEST_F(PartyBlocksTest, SerialNumbersOfTenBytesOrMoreInSixPieces) {
  // Form x offsets of the six pieces, all on row 100.
  const int pieceX[] = {1120, 1180, 1300, 1360, 1420, 1480};
  struct Case {
    AnsiString serial;
    std::vector<AnsiString> pieces;  // empty: nothing printed
  };
  // Fewer than 10 bytes prints nothing. From 10 on, the first ten bytes go out in two-byte pieces,
  // the sixth piece takes bytes 11 and 12, and anything past 12 is dropped.
  const Case cases[] = {
      {"", {}},
      {"123456789", {}},
      {"1234567890", {"12", "34", "56", "78", "90", ""}},
      {"12345678901", {"12", "34", "56", "78", "90", "1"}},
      {"123456789012", {"12", "34", "56", "78", "90", "12"}},
      {"12345678901234", {"12", "34", "56", "78", "90", "12"}},
  };
  for (const Case& c : cases) {
    TaxPrint invoice;
    FillSample(invoice);
    invoice.SerialNo = c.serial;
    const std::vector<Written> data = DataOf(invoice);
    for (int i = 0; i < 6; ++i) {
      const std::vector<Written> found = At(data, pieceX[i], 100);
      // An empty expected piece means nothing may be printed at that place.
      const bool printed = i < static_cast<int>(c.pieces.size()) && !c.pieces[i].IsEmpty();
      ASSERT_EQ(found.size(), printed ? 1u : 0u) << c.serial.c_str() << " piece " << i + 1;
      if (printed) {
        EXPECT_EQ(found[0].text, c.pieces[i]);
        EXPECT_EQ(found[0].size, 12);
      }
    }
  }
}

TEST_F(PartyBlocksTest, PartyDataIsBlackInTheGothicFaceOnBothCopies) {
  TaxPrint invoice;
  FillSample(invoice);
  const SheetCopies copies = SplitCopies(PrintSheet(invoice));
  for (const std::vector<DeviceOp>* copy : {&copies.upper, &copies.lower}) {
    const std::vector<DeviceOp> name = TextsWritten(*copy, Cp949("공급받는회사"));
    ASSERT_EQ(name.size(), 1u);
    EXPECT_EQ(name[0].font.Color, clBlack);
    EXPECT_EQ(name[0].font.Name, Cp949("돋움체"));
  }
}

}  // namespace
