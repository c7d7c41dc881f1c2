#pragma once

#include <QString>
#include <memory>
#include <utility>

#include "platform/Canvas.h"
#include "platform/Picture.h"
#include "platform/PrintDestination.h"

// The process-wide printer (see Printer()). One job at a time:
//   Idle --BeginDoc--> Printing, page 1 open --NewPage--> page n+1 open --EndDoc/Abort--> Idle
// BeginDoc while Printing throws EPrinter("Printing in progress") and leaves the open job alone;
// NewPage and EndDoc while Idle throw EPrinter("Printer is not currently printing"). A failure
// of the printing system is an EPrinter carrying its message; when BeginDoc fails no job is
// open, and when NewPage or EndDoc fails the job stays open for the caller to Abort. While a
// finished page is handed over, pending window events are processed, so a click may arrive
// with the job open. The printer and its canvas belong to the window thread: use them on it
// only, for nothing in them is locked and they process that thread's events.
class TPrinter {
 public:
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // What the next job's document says about itself (PrintDestination::SetDocumentInfo). The
  // next BeginDoc takes it, whether or not its job opens, so it never reaches a later job.
  void SetNextDocumentInfo(DocumentInfo info) { nextDocumentInfo_ = std::move(info); }
  void BeginDoc();
  void NewPage();
  void EndDoc();
  // Throws the open job away; the printing system gets nothing of it. No-op while Idle. Called
  // while EndDoc waits on the destination, it stops the submission and EndDoc then fails.
  void Abort();
  // After an Abort during EndDoc: what of the job the destination could not take back from the
  // printing system, in words for the user; empty when nothing.
  QString Leftover() const { return destination_ != nullptr ? destination_->Leftover() : QString(); }

  // True from the start of BeginDoc's search for a destination until the job ends.
  bool Printing() const { return destination_ != nullptr || opening_; }
  // Throws EPrinter("Printing in progress") while Printing, as BeginDoc would: for a command
  // that has work to do before its job begins.
  void RequireIdle() const;
  int PageNumber() const { return pageNumber_; }
  TCanvas* Canvas() { return &canvas_; }

  // A printer of its own whose one page on `paper` is open from the start and goes nowhere:
  // drawing on it to look at the page (a preview) neither waits, nor processes events, nor
  // touches the process-wide printer and its job. TakeRecordedPage gives the page drawn so far
  // and opens an empty one.
  // Given `pictures`, it reads pictures through that memo (which must outlive it).
  static std::unique_ptr<TPrinter> Recording(PaperGeometry paper, PictureMemo* pictures = nullptr);
  PageRecord TakeRecordedPage() { return canvas_.TakePage(); }

  // The picture in `fileName` as LoadPicture reads it, through the memo of a recording printer
  // that has one.
  QImage Picture(const AnsiString& fileName);

  // Where the last finished job went, in words for the user.
  QString LastJobTarget() const { return lastJobTarget_; }
  // The file the last finished job was written to; empty when it went to a printer.
  QString LastJobFile() const { return lastJobFile_; }

 private:
  friend TPrinter* Printer();
  TPrinter() = default;
  // Throws EPrinter("Printer is not currently printing") unless a job is open.
  void RequireJob() const;
  void HandOverPage();

  TCanvas canvas_;
  PictureMemo* pictures_ = nullptr;
  std::unique_ptr<PrintDestination> destination_;
  DocumentInfo nextDocumentInfo_;
  bool opening_ = false;
  bool finishing_ = false;  // EndDoc is waiting in the destination's Finish
  int pageNumber_ = 0;
  QString lastJobTarget_;
  QString lastJobFile_;
};

// The one printer of the process, created on first use and kept until the process ends.
TPrinter* Printer();
