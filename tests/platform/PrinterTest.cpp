/*
 * These tests drive the shared printer through its job lifecycle and capture each page in memory.
 * BeginDoc opens a job, canvas calls record drawing operations onto the current page, and NewPage
 * and EndDoc hand pages to a destination. Abort discards the job instead. Each job, finished or
 * aborted, is appended to the fixture's jobs_ list. Tests install other destinations through the
 * destination factory so that opening, page hand-over or finishing fails or waits on the event
 * loop. The last tests render recorded pages to images to check how brushes fill ellipses and text
 * cells, and how document info passes to jobs.
 */
#include "platform/Printer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <stdexcept>

#include "output/MemoryDestination.h"
#include "output/PagePainter.h"
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "tests/support/Errors.h"
#include "tests/support/PageQueries.h"
#include "tests/support/PrintingIntoMemory.h"
#include "tests/support/PrivateCupsServer.h"
#include "tests/support/TestFiles.h"

namespace {

using PrinterTest = PrintingIntoMemory;

// The refused BeginDoc must neither reset nor replace the open job. The line drawn before it and
// the line drawn after it both land on the one page, so that page ends with two operations.
TEST_F(PrinterTest, SecondBeginDocFailsAndLeavesTheFirstJobOpen) {
  TPrinter* printer = Printer();
  printer->BeginDoc();
  printer->Canvas()->LineTo(10, 10);
  EXPECT_EQ(PrinterError([&] { printer->BeginDoc(); }), "Printing in progress");
  EXPECT_TRUE(printer->Printing());
  printer->Canvas()->LineTo(20, 20);
  printer->EndDoc();
  ASSERT_EQ(jobs_->size(), 1u);
  ASSERT_EQ(jobs_->front().pages.size(), 1u);
  EXPECT_EQ(jobs_->front().pages[0].ops.size(), 2u);
}

// A job is opened and closed first, so each call is tried on a printer that has printed but is now
// idle. Even Handle, which only reads the device context, is refused.
TEST_F(PrinterTest, EverythingButBeginDocNeedsAnOpenJob) {
  TPrinter* printer = Printer();
  printer->BeginDoc();
  printer->EndDoc();
  TCanvas* canvas = printer->Canvas();
  TBitmap bitmap;
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"NewPage", [&] { printer->NewPage(); }},
      {"EndDoc", [&] { printer->EndDoc(); }},
      {"MoveTo", [&] { canvas->MoveTo(1, 1); }},
      {"LineTo", [&] { canvas->LineTo(1, 1); }},
      {"TextOut", [&] { canvas->TextOut(1, 1, "x"); }},
      {"Ellipse", [&] { canvas->Ellipse(1, 1, 5, 5); }},
      {"Draw", [&] { canvas->Draw(1, 1, bitmap); }},
      {"Handle", [&] { canvas->Handle(); }},
  };
  // The entry's name is streamed into the failure message, so a failing expectation shows which
  // call was accepted.
  for (const auto& [name, call] : calls) EXPECT_EQ(PrinterError(call), "Printer is not currently printing") << name;
}

// The canvas pointer taken before BeginDoc stays valid across jobs. After Abort its page reads as
// empty, but drawing and Handle are refused. The next BeginDoc gives it a new device context, and
// the aborted job stays in jobs_ ahead of the finished one.
TEST_F(PrinterTest, AbortClosesTheCanvasAndEachJobHasItsOwnDeviceContext) {
  TPrinter* printer = Printer();
  TCanvas* canvas = printer->Canvas();
  printer->BeginDoc();
  canvas->LineTo(10, 10);
  EXPECT_EQ(SetMapMode(canvas->Handle(), MM_TEXT), MM_TEXT);
  printer->Abort();
  // Page is still readable after Abort, unlike Handle, and the aborted drawing is gone from it.
  EXPECT_TRUE(canvas->Page().ops.empty());
  EXPECT_EQ(PrinterError([&] { canvas->LineTo(20, 20); }), "Printer is not currently printing");
  EXPECT_EQ(PrinterError([&] { canvas->Handle(); }), "Printer is not currently printing");
  printer->BeginDoc();
  ASSERT_NE(canvas->Handle(), nullptr);
  // The second job's context starts in MM_TEXT again, checked through the handle's own mapMode
  // field.
  EXPECT_EQ(canvas->Handle()->mapMode, MM_TEXT);
  canvas->LineTo(30, 30);
  printer->EndDoc();
  ASSERT_EQ(jobs_->size(), 2u);
  EXPECT_EQ(jobs_->at(0).state, MemoryJob::State::Aborted);
  ASSERT_EQ(jobs_->at(1).pages.size(), 1u);
  ASSERT_EQ(jobs_->at(1).pages[0].ops.size(), 1u);
  EXPECT_EQ(jobs_->at(1).pages[0].ops[0].to, QPoint(30, 30));
}

// A job with no drawing still yields exactly one page. PageNumber is 1 straight after BeginDoc,
// and EndDoc hands over that blank page and marks the job Finished.
TEST_F(PrinterTest, EndDocRightAfterBeginDocGivesOneEmptyPage) {
  Printer()->BeginDoc();
  EXPECT_EQ(Printer()->PageNumber(), 1);
  Printer()->EndDoc();
  ASSERT_EQ(jobs_->size(), 1u);
  EXPECT_EQ(jobs_->front().state, MemoryJob::State::Finished);
  ASSERT_EQ(jobs_->front().pages.size(), 1u);
  EXPECT_TRUE(jobs_->front().pages[0].ops.empty());
  EXPECT_FALSE(Printer()->Printing());
}

// The destination's Open supplies the paper, here 5100 by 6600 pixels with the printable area
// starting at (100, 120). All three pages (one from BeginDoc and one from each NewPage) must carry
// that geometry.
TEST_F(PrinterTest, EveryPageOfAJobIsOnTheJobsPaper) {
  const PaperGeometry letter{QSize(5100, 6600), QPoint(100, 120)};
  // The lambda captures this so that the replacement destination records into the same jobs_ list
  // the test reads.
  SetPrintDestinationFactory([this, letter] { return std::make_unique<MemoryDestination>(jobs_, letter); });
  Printer()->BeginDoc();
  Printer()->NewPage();
  Printer()->NewPage();
  Printer()->EndDoc();
  ASSERT_EQ(jobs_->front().pages.size(), 3u);
  for (const PageRecord& page : jobs_->front().pages) {
    EXPECT_EQ(page.paper.paperPixels, letter.paperPixels);
    EXPECT_EQ(page.paper.printableOrigin, letter.printableOrigin);
  }
}

// Pen and font set before any job survive EndDoc and the next BeginDoc. The brush was never set,
// so it keeps its white default.
TEST_F(PrinterTest, CanvasSettingsOutliveJobs) {
  TCanvas* canvas = Printer()->Canvas();
  canvas->Pen = TPen{clRed, 4};
  canvas->Font.Size = 12;
  Printer()->BeginDoc();
  canvas->LineTo(5, 5);
  Printer()->EndDoc();
  Printer()->BeginDoc();
  EXPECT_EQ(canvas->Pen.Color, clRed);
  EXPECT_EQ(canvas->Pen.Width, 4);
  EXPECT_EQ(canvas->Font.Size, 12);
  EXPECT_EQ(canvas->Brush.Color, clWhite);
}

// Each operation stores the pen, brush and font in force when it was drawn: changing the width
// from 8 to 4 after the line leaves the line's recorded width at 8. MoveTo records nothing, so the
// three drawing calls give three operations.
TEST_F(PrinterTest, OperationsAreRecordedWithTheStateInForce) {
  TCanvas* canvas = Printer()->Canvas();
  Printer()->BeginDoc();
  canvas->Pen = TPen{clNavy, 8};
  canvas->MoveTo(239, 239);
  canvas->LineTo(3911, 239);
  canvas->Pen.Width = 4;
  canvas->Ellipse(3779, 827, 3861, 909);
  canvas->Font = TFont{Cp949("돋움체"), 8, clBlack};
  // The five-byte string holds a zero byte at index 2, and only "ab" is recorded, so text ends at
  // the first zero byte.
  canvas->TextOut(100, 200, AnsiString("ab\0cd", 5));
  const PageRecord& page = canvas->Page();
  ASSERT_EQ(page.ops.size(), 3u);
  EXPECT_EQ(page.ops[0].kind, DeviceOp::Kind::Line);
  EXPECT_EQ(page.ops[0].from, QPoint(239, 239));
  EXPECT_EQ(page.ops[0].to, QPoint(3911, 239));
  EXPECT_EQ(page.ops[0].pen.Width, 8);
  EXPECT_EQ(page.ops[0].pen.Color, clNavy);
  EXPECT_EQ(page.ops[1].kind, DeviceOp::Kind::Ellipse);
  EXPECT_EQ(page.ops[1].from, QPoint(3779, 827));
  EXPECT_EQ(page.ops[1].to, QPoint(3861, 909));
  EXPECT_EQ(page.ops[1].pen.Width, 4);
  EXPECT_EQ(page.ops[1].brush.Color, clWhite);
  EXPECT_EQ(page.ops[2].kind, DeviceOp::Kind::Text);
  EXPECT_EQ(page.ops[2].text, AnsiString("ab"));
  EXPECT_EQ(page.ops[2].font.Size, 8);
}

// An empty TextOut records no operation.
TEST_F(PrinterTest, TextLeavesThePenAtItsEndAndEmptyTextDrawsNothing) {
  TCanvas* canvas = Printer()->Canvas();
  canvas->Font = TFont{Cp949("돋움체"), 8, clBlack};
  Printer()->BeginDoc();
  canvas->TextOut(100, 200, "");
  EXPECT_TRUE(canvas->Page().ops.empty());
  canvas->TextOut(100, 200, "1234");
  const DeviceOp& op = canvas->Page().ops.at(0);
  // Size 8 is an em of 67 pixels; the gothic face is fixed-pitch, Latin half an em wide.
  EXPECT_EQ(op.cell.topLeft(), QPoint(100, 200));
  EXPECT_NEAR(op.cell.width(), 4 * 67 / 2, 4);
  EXPECT_GE(op.cell.height(), 67);
  // TextOut leaves the pen at the cell's right edge on the same y: with a cell about 134 pixels
  // wide, that is near (234, 200).
  EXPECT_EQ(canvas->PenPos(), QPoint(100 + op.cell.width(), 200));
}

// The zero-delay timer callback runs only if the printer processes events while NewPage hands the
// first page over; otherwise the string stays "not run". Inside that callback a second BeginDoc
// must still be refused, and the job ends with its two pages.
TEST_F(PrinterTest, PendingEventsAreHandledWhileAPageIsHandedOver) {
  std::string seenDuringHandOver = "not run";
  QTimer::singleShot(0, [&] {
    seenDuringHandOver = PrinterError([] { Printer()->BeginDoc(); });
  });
  Printer()->BeginDoc();
  Printer()->NewPage();
  EXPECT_EQ(seenDuringHandOver, "Printing in progress");
  Printer()->EndDoc();
  ASSERT_EQ(jobs_->size(), 1u);
  EXPECT_EQ(jobs_->front().pages.size(), 2u);
}

// A destination that fails where it is told to.
class FailingDestination : public PrintDestination {
 public:
  // Chooses the single step that throws. Every other step succeeds, and Open returns the default
  // paper.
  enum class FailAt { Open, Page, Finish };
  explicit FailingDestination(FailAt at) : at_(at) {}
  PaperGeometry Open() override {
    if (at_ == FailAt::Open) throw EPrinter("no printer");
    return DefaultPaper();
  }
  void AddPage(const PageRecord&) override {
    if (at_ == FailAt::Page) throw EPrinter("page lost");
  }
  void Finish() override {
    if (at_ == FailAt::Finish) throw EPrinter("queue gone");
  }
  // Abort must not throw. It only counts calls, so a test can see whether the printer aborted the
  // destination.
  void Abort() noexcept override { ++aborts; }
  QString Describe() const override { return QString(); }
  // The counter is shared by every instance the factory creates, so each loop pass resets it
  // before its job.
  static inline int aborts = 0;

 private:
  FailAt at_;
};

// A throw from Open leaves no job open. A throw from AddPage or Finish, both reached during
// EndDoc, surfaces as the printer error but keeps the job open. The caller's Abort then closes it
// and calls the destination's Abort exactly once.
TEST_F(PrinterTest, FailuresOfTheDestinationBecomePrinterErrors) {
  using FailAt = FailingDestination::FailAt;
  SetPrintDestinationFactory([] { return std::make_unique<FailingDestination>(FailAt::Open); });
  EXPECT_EQ(PrinterError([] { Printer()->BeginDoc(); }), "no printer");
  EXPECT_FALSE(Printer()->Printing());

  for (FailAt at : {FailAt::Page, FailAt::Finish}) {
    SetPrintDestinationFactory([at] { return std::make_unique<FailingDestination>(at); });
    FailingDestination::aborts = 0;
    Printer()->BeginDoc();
    const std::string error = PrinterError([] { Printer()->EndDoc(); });
    EXPECT_EQ(error, at == FailAt::Page ? "page lost" : "queue gone");
    // The job stays open until its owner aborts it.
    EXPECT_TRUE(Printer()->Printing());
    Printer()->Abort();
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_EQ(FailingDestination::aborts, 1);
  }
}

// A destination whose Finish waits with the window answering, as a print server's does, and
// meanwhile the printer is told to abort (a signal, or the window closing).
class WaitingDestination : public PrintDestination {
 public:
  // Shared through a shared_ptr, so the test can still read it after the printer has destroyed the
  // destination.
  struct Log {
    bool aborted = false;
    bool destroyed = false;
    bool destroyedDuringFinish = false;
  };
  explicit WaitingDestination(std::shared_ptr<Log> log) : log_(std::move(log)) {}
  ~WaitingDestination() override { log_->destroyed = true; }

  PaperGeometry Open() override { return DefaultPaper(); }
  void AddPage(const PageRecord&) override {}
  // Queues an Abort on the printer and then processes events, so that Abort runs while Finish is
  // still on the stack. destroyedDuringFinish records whether that re-entrant Abort deleted this
  // object under it. The throw then reports the stop as EndDoc's failure.
  void Finish() override {
    QTimer::singleShot(0, [] { Printer()->Abort(); });
    QCoreApplication::processEvents();
    log_->destroyedDuringFinish = log_->destroyed;
    if (log_->aborted) throw EPrinter("stopped while waiting");
  }
  void Abort() noexcept override { log_->aborted = true; }
  QString Describe() const override { return QStringLiteral("waiting"); }

 private:
  std::shared_ptr<Log> log_;
};

// The destination's Abort is reached during Finish, but the destination must survive until Finish
// returns. EndDoc reports the destination's message, and only the caller's later Abort destroys
// the destination.
TEST_F(PrinterTest, AnAbortWhileEndDocWaitsStopsTheJobAndLeavesItsDestinationToEndDoc) {
  auto log = std::make_shared<WaitingDestination::Log>();
  SetPrintDestinationFactory([log] { return std::make_unique<WaitingDestination>(log); });
  TPrinter* printer = Printer();
  printer->BeginDoc();
  EXPECT_EQ(PrinterError([printer] { printer->EndDoc(); }), "stopped while waiting");
  EXPECT_TRUE(log->aborted);
  EXPECT_FALSE(log->destroyedDuringFinish);
  // The job is still open, for the caller to abort as after any failed EndDoc.
  EXPECT_TRUE(printer->Printing());
  printer->Abort();
  EXPECT_FALSE(printer->Printing());
  EXPECT_TRUE(log->destroyed);
}

// With the factory cleared, printing goes through a private CUPS server that has no queue. The job
// must end up as exactly one PDF, named with the "tax-invoice-" prefix, in the scratch directory,
// and LastJobTarget must give its full path.
TEST_F(PrinterTest, AServerWithoutQueuesSendsTheJobToAPdfFileInTheCurrentDirectory) {
  SetPrintDestinationFactory(nullptr);
  PrivateCupsServer server(PrivateCupsServer::Options{.queue = false, .extraConfiguration = QString()});
  ASSERT_TRUE(server.Running());
  ScratchDirectory scratch;
  Printer()->BeginDoc();
  Printer()->Canvas()->LineTo(100, 100);
  Printer()->EndDoc();
  const QStringList files = scratch.Files();
  ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(files[0].startsWith(QStringLiteral("tax-invoice-")) && files[0].endsWith(QStringLiteral(".pdf")));
  EXPECT_EQ(Printer()->LastJobTarget(), scratch.FilePath(files[0]));
}

// A red rule of 8 pixels along y 100, crossed by a navy ellipse from (200, 50) to (300, 150)
// and by a text cell from (20, 80) to (79, 119), both with a white brush of `style`.
PageRecord RuleUnderEllipseAndText(TBrushStyle style) {
  PageRecord page;
  page.paper = PaperGeometry{QSize(400, 400), QPoint(0, 0)};
  DeviceOp line;
  line.kind = DeviceOp::Kind::Line;
  line.from = QPoint(0, 100);
  line.to = QPoint(399, 100);
  // An 8-pixel pen centred on y 100 makes row 100 red at x 10, 50, 250 and 350, except where
  // something painted later covers it.
  line.pen = TPen{clRed, 8};
  page.ops.push_back(line);
  DeviceOp ellipse;
  ellipse.kind = DeviceOp::Kind::Ellipse;
  ellipse.from = QPoint(200, 50);
  ellipse.to = QPoint(300, 150);
  ellipse.pen = TPen{clNavy, 4};
  ellipse.brush.Style = style;
  page.ops.push_back(ellipse);
  DeviceOp text;
  text.kind = DeviceOp::Kind::Text;
  text.text = " ";
  // The cell spans x 20 to 79 and y 80 to 119, so it crosses the rule at y 100. The text is a
  // single space, so the cell's background, not glyph ink, decides the pixel at (50, 100).
  text.cell = QRect(20, 80, 60, 40);
  text.ascent = 30;
  text.brush.Style = style;
  page.ops.push_back(text);
  return page;
}

// With bsClear neither shape paints its interior, so the rule shows through both. x 201 lies on
// the ellipse's left edge at its centre row y 100, so that pixel is navy.
TEST(PagePainterTest, AClearBrushFillsNeitherTextCellNorEllipse) {
  const QImage image = RenderPage(RuleUnderEllipseAndText(bsClear));
  EXPECT_EQ(image.pixelColor(50, 100), QColor(255, 0, 0));   // the rule under the text cell
  EXPECT_EQ(image.pixelColor(250, 100), QColor(255, 0, 0));  // and inside the ellipse
  EXPECT_EQ(image.pixelColor(201, 100), QColor(0, 0, 128));  // the ellipse's outline
}

// A solid white brush covers the rule inside the text cell and inside the ellipse. x 350 lies
// outside both and stays red, and the image is exactly the paper's size.
TEST(PagePainterTest, TextCellIsOpaqueAndEllipseIsFilledWithTheBrush) {
  const PageRecord page = RuleUnderEllipseAndText(bsSolid);
  const QImage image = RenderPage(page);
  EXPECT_EQ(image.size(), page.paper.paperPixels);
  EXPECT_EQ(image.pixelColor(10, 100), QColor(255, 0, 0));    // the rule
  EXPECT_EQ(image.pixelColor(50, 100), QColor(255, 255, 255));  // under the text cell
  EXPECT_EQ(image.pixelColor(250, 100), QColor(255, 255, 255));  // inside the ellipse
  EXPECT_EQ(image.pixelColor(201, 100), QColor(0, 0, 128));    // its outline
  EXPECT_EQ(image.pixelColor(350, 100), QColor(255, 0, 0));

  // A region of the page reads as the whole page does, pixel for pixel.
  const QRect area(5, 60, 380, 90);
  // PageRegion paints only the rectangle x 5 to 384 by y 60 to 149, which crosses the rule, the
  // text cell and the ellipse. It must still match the full render pixel for pixel.
  const PageRegion region(page, area);
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      ASSERT_EQ(region.Pixel(x, y), image.pixelColor(x, y)) << x << ", " << y;
    }
  }
}

// Info set with SetNextDocumentInfo is used by one BeginDoc only. The refused BeginDoc consumes
// "refused", so the third BeginDoc opens its job with an empty title instead of "refused" or
// "first".
TEST_F(PrinterTest, TheNextDocumentInfoGoesToTheNextJobOnly) {
  TPrinter* printer = Printer();
  DocumentInfo info;
  info.title = QStringLiteral("first");
  printer->SetNextDocumentInfo(info);
  printer->BeginDoc();
  // A job refused while another is open takes its info with it.
  info.title = QStringLiteral("refused");
  printer->SetNextDocumentInfo(info);
  EXPECT_EQ(PrinterError([&] { printer->BeginDoc(); }), "Printing in progress");
  printer->EndDoc();
  printer->BeginDoc();
  printer->EndDoc();
  ASSERT_EQ(jobs_->size(), 2u);
  EXPECT_EQ(jobs_->at(0).info.title, QStringLiteral("first"));
  EXPECT_EQ(jobs_->at(1).info.title, QString());
}

}  // namespace
