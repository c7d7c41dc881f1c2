/*
 * Checks the invoice record TaxPrint against the in-memory printer that PrintingIntoMemory
 * provides. The checks cover its field types and declaration order, the empty texts of a new
 * record, how its drawing calls scale invoice coordinates into device points, how TextOut handles
 * zero bytes, and which calls each job state allows. Drawing tests call BeginPrint first, then
 * read the operations on the canvas's current page or the finished jobs in jobs_.
 */
#include "invoice/TaxPrint.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "output/MemoryDestination.h"
#include "platform/Exceptions.h"
#include "platform/Printer.h"
#include "tests/support/PrintingIntoMemory.h"
#include "tests/support/TestFiles.h"

namespace {

class TaxPrintTest : public PrintingIntoMemory {
 protected:
  // The page the canvas is drawing on now; lines, ellipses and texts appear in its ops list in the
  // order they were drawn.
  const PageRecord& OpenPage() { return Printer()->Canvas()->Page(); }
};

TEST(TaxPrintRecordTest, FieldsHaveTheirTypesAndOrder) {
  static_assert(std::is_same_v<decltype(TaxPrint::Printer), TPrinter*>);
  static_assert(std::is_same_v<decltype(TaxPrint::TotalAmount), std::int32_t>);
  static_assert(std::is_same_v<decltype(TaxPrint::CreditAmount), std::int32_t>);
  static_assert(std::is_same_v<decltype(TaxPrint::IsReceipt), std::uint8_t>);
  static_assert(std::is_same_v<decltype(TaxPrint::ShowUnitPrice), std::uint8_t>);
  static_assert(std::is_same_v<decltype(TaxPrint::ItemNote), AnsiString[4]>);
  const TaxPrint r;
  // Addresses rise in declaration order, so a field moved in the header makes some neighbouring
  // pair compare the wrong way round.
  const void* inOrder[] = {&r.Printer,      &r.SupplierRegNo, &r.SupplierName,  &r.SupplierOwner, &r.SupplierAddress,
                           &r.SupplierBizType, &r.SupplierBizItem, &r.BuyerRegNo, &r.BuyerName,     &r.BuyerOwner,
                           &r.BuyerAddress, &r.BuyerBizType,  &r.BuyerBizItem,  &r.SerialNo,      &r.IssueDate,
                           &r.TotalAmount,  &r.SupplyAmount,  &r.TaxAmount,     &r.CashAmount,    &r.CheckAmount,
                           &r.NoteAmount,   &r.CreditAmount,  &r.IsReceipt,     &r.ShowUnitPrice, &r.ItemDate,
                           &r.ItemName,     &r.ItemSpec,      &r.ItemQty,       &r.ItemUnitPrice, &r.ItemSupply,
                           &r.ItemTax,      &r.ItemNote};
  for (std::size_t i = 1; i < std::size(inOrder); ++i) EXPECT_LT(inOrder[i - 1], inOrder[i]) << "field " << i;
}

TEST(TaxPrintRecordTest, ANewRecordHasEveryTextEmpty) {
  const TaxPrint r;
  for (const AnsiString* text : {&r.SupplierRegNo, &r.SupplierName, &r.BuyerBizItem, &r.SerialNo, &r.IssueDate}) {
    EXPECT_TRUE(text->IsEmpty());
  }
  // Every column array is read at each row index below kItemRows, so each array must have at least
  // that many elements.
  for (int row = 0; row < TaxPrint::kItemRows; ++row) {
    for (const AnsiString* column : {r.ItemDate, r.ItemName, r.ItemSpec, r.ItemQty, r.ItemUnitPrice, r.ItemSupply, r.ItemTax, r.ItemNote}) {
      EXPECT_TRUE(column[row].IsEmpty());
    }
  }
}

TEST_F(TaxPrintTest, PrimitivesConvertEachCoordinate) {
  TaxPrint invoice;
  invoice.BeginPrint();
  EXPECT_EQ(invoice.Printer, Printer());
  invoice.MoveTo(100, 100);
  // In the expected points each coordinate is just under 2.4 times its value, cut toward zero: 100
  // gives 239, 1630 gives 3911, 1609 gives 3861, and -5 gives -11 rather than -12. MoveTo only
  // moves the pen and records no operation.
  EXPECT_EQ(Printer()->Canvas()->PenPos(), QPoint(239, 239));
  invoice.LineTo(1630, 100);
  // An ellipse is recorded by its bounding box, with both corners converted like the ends of a
  // line.
  invoice.Ellipse(1575, 345, 1609, 379);
  invoice.MoveTo(0, -5);
  invoice.LineTo(1, 5);
  const PageRecord& page = OpenPage();
  ASSERT_EQ(page.ops.size(), 3u);
  EXPECT_EQ(page.ops[0].from, QPoint(239, 239));
  EXPECT_EQ(page.ops[0].to, QPoint(3911, 239));
  EXPECT_EQ(page.ops[1].from, QPoint(3779, 827));
  EXPECT_EQ(page.ops[1].to, QPoint(3861, 909));
  EXPECT_EQ(page.ops[2].from, QPoint(0, -11));
  EXPECT_EQ(page.ops[2].to, QPoint(2, 11));
  // The record converts coordinates itself and leaves the device context's mapping mode unchanged.
  EXPECT_EQ(Printer()->Canvas()->Handle()->mapMode, MM_TEXT);
}

TEST_F(TaxPrintTest, TextIsWrittenUpToItsFirstZeroByteAndEmptyTextNotAtAll) {
  TaxPrint invoice;
  invoice.BeginPrint();
  // Neither an empty text nor one that starts with a zero byte draws anything.
  invoice.TextOut(100, 100, "");
  invoice.TextOut(100, 100, AnsiString("\0hidden", 7));
  EXPECT_TRUE(OpenPage().ops.empty());
  invoice.TextOut(200, 1600, AnsiString("12\0" "34", 5));
  ASSERT_EQ(OpenPage().ops.size(), 1u);
  EXPECT_EQ(OpenPage().ops[0].text, AnsiString("12"));
  // Only the bytes before the first zero are drawn; the cell's corner (200, 1600) converts to
  // (479, 3839) like any other point.
  EXPECT_EQ(OpenPage().ops[0].cell.topLeft(), QPoint(479, 3839));
}

TEST_F(TaxPrintTest, JobStates) {
  auto first = std::make_unique<TaxPrint>();
  first->BeginPrint();
  first->LineTo(10, 10);
  TaxPrint second;
  try {
    // Only one job may be open on the shared printer, so BeginPrint on a second record throws.
    second.BeginPrint();
    FAIL() << "a second job began";
  } catch (const EPrinter& error) {
    EXPECT_EQ(error.Message(), AnsiString("Printing in progress"));
  }
  // Destroying a record leaves its job open.
  TPrinter* printer = first->Printer;
  first.reset();
  EXPECT_TRUE(printer->Printing());
  EXPECT_EQ(printer->Canvas()->Page().ops.size(), 1u);

  TaxPrint owner;
  // A record takes over the open job simply by pointing at its printer; its EndPrint then closes
  // that job.
  owner.Printer = printer;
  owner.EndPrint();
  // Once the job has ended, NewPage and EndPrint report that the printer is not printing, and the
  // drawing calls below also throw.
  for (auto call : {&TaxPrint::NewPage, &TaxPrint::EndPrint}) {
    try {
      (owner.*call)();
      ADD_FAILURE() << "no error";
    } catch (const EPrinter& error) {
      EXPECT_EQ(error.Message(), AnsiString("Printer is not currently printing"));
    }
  }
  EXPECT_THROW(owner.LineTo(1, 1), EPrinter);
  EXPECT_THROW(owner.TextOut(1, 1, "x"), EPrinter);
  EXPECT_THROW(owner.Ellipse(1, 1, 5, 5), EPrinter);
  // The failed calls added no job and no page; only the first record's single line was printed.
  ASSERT_EQ(jobs_->size(), 1u);
  EXPECT_EQ(jobs_->front().pages.size(), 1u);
}

TEST_F(TaxPrintTest, EndPrintRightAfterBeginPrintGivesOneEmptyPage) {
  TaxPrint invoice;
  invoice.BeginPrint();
  invoice.EndPrint();
  ASSERT_EQ(jobs_->size(), 1u);
  ASSERT_EQ(jobs_->front().pages.size(), 1u);
  EXPECT_TRUE(jobs_->front().pages[0].ops.empty());
}

}  // namespace
