#pragma once

#include <QString>
#include <memory>

class QTemporaryDir;
class TaxPrint;

// The sheet drawing reads "Stamp.bmp" from the current folder. A file that names a stamp of
// its own is drawn in a private folder where that name links to the named file; the folder is
// current only while a sheet is drawn (which processes no window events), and the previous
// current folder is back on every path. With an empty stamp, sheets are drawn where they
// always are. A bitmap error names the stamp by the user's name for it, not the link's.
class StampFolder {
 public:
  explicit StampFolder(const QString& stamp);  // Exception when the folder cannot be made
  ~StampFolder();
  StampFolder(const StampFolder&) = delete;
  StampFolder& operator=(const StampFolder&) = delete;

  void PrintSheet(TaxPrint& job) const;

 private:
  QString stamp_;
  std::unique_ptr<QTemporaryDir> folder_;
};
