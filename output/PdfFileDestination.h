#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <functional>
#include <memory>
#include <optional>

#include "output/PdfStream.h"
#include "platform/FileDescriptor.h"
#include "platform/PrintDestination.h"

// The built-in PDF printer: each job becomes a new file STEM.pdf in a folder (by default
// "tax-invoice-DATE-TIME.pdf" in the current one), whole or not at all, never replacing a file
// (a taken name gets "-2", "-3", ...). The folder is opened once when the job opens and is
// used through that handle only, so its name need not be valid text (a folder named in code
// page 949 on a UTF-8 system works) and a rename of it meanwhile does not matter.
//
// Pages go to an unnamed temporary file in the folder; when the document is complete it gets
// the permissions of an ordinary new file and is linked to its final name. Where the file
// system has no unnamed files, a hidden named one (".tax-invoice-XXXXXX.pdf.part") takes its
// place; where it refuses hard links, the document is published by a rename that refuses to
// replace, or else by an exclusive create of the final name and a copy. An aborted or failed
// job, and a destination destroyed before Finish, leave nothing behind.
//
// Every file is an archival PDF/A-1b document; the document info given before Open is its
// title and metadata (PdfStream::MakeArchival).
class PdfFileDestination : public PrintDestination {
 public:
  // A job for the current folder, whichever it is when the job opens, with the dated name.
  PdfFileDestination();
  explicit PdfFileDestination(const QDir& directory, QString stem = QString());
  // A job for exactly the file `path`, which must not exist yet: a taken name is refused
  // (when the job opens, and again when the file is published), never replaced or varied.
  static std::unique_ptr<PdfFileDestination> NewFile(const QString& path);
  ~PdfFileDestination() override;

  void SetDocumentInfo(const DocumentInfo& info) override { info_ = info; }
  PaperGeometry Open() override;
  void AddPage(const PageRecord& page) override;
  void Finish() override;
  void Abort() noexcept override;
  // The file's path, for the user (its folder's name as well as it decodes).
  QString Describe() const override { return finalPath_; }
  QString FilePath() const override { return finalPath_; }

  // The file-system steps a test may make fail, as a file system that lacks them would.
  enum class Step { UnnamedFile, Link, NoReplaceRename, Copy };
  // Tests only: before each step the hook is asked for an errno to fail that step with
  // (0: the step runs). An empty hook restores the real file system. Process-wide.
  static void SetStepFaultsForTesting(std::function<int(Step)> hook);

 private:
  enum class Publish { Link, Rename, Copy };

  void OpenTemporaryFile();
  // Tries to give the document the name `name`; false when the name is taken.
  bool PublishAs(const QByteArray& name);
  bool CopyTo(const QByteArray& name);
  QString DisplayPath(const QByteArray& name) const;
  [[noreturn]] void FailAndClean(const QString& message);

  std::optional<QByteArray> directory_;  // empty: the current folder
  QString displayDirectory_;
  QString stem_;
  QString exactName_;  // the one name NewFile allows; empty: STEM.pdf, STEM-2.pdf, ...
  FileDescriptor directoryFd_;
  FileDescriptor fileFd_;
  QByteArray temporaryName_;  // the hidden name while it exists; empty for an unnamed file
  Publish publish_ = Publish::Link;
  QFile file_;
  DocumentInfo info_;
  std::unique_ptr<PdfStream> stream_;
  QString finalPath_;
};
