/*
 * Lets a sheet print with a stamp named anywhere: the constructor links the stamp as Stamp.bmp in
 * a new temporary folder, and PrintSheet makes that folder current while the sheet is drawn,
 * restoring the previous folder even when drawing throws. Read errors then name the stamp; without
 * a stamp, sheets print as they are.
 */
#include "app/StampFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "invoice/TaxPrint.h"
#include "platform/Codepage.h"
#include "platform/Exceptions.h"

namespace {

// Makes `folder` current for the life of the object.
class CurrentFolder {
 public:
  explicit CurrentFolder(const QString& folder) : previous_(QDir::currentPath()) { QDir::setCurrent(folder); }
  ~CurrentFolder() { QDir::setCurrent(previous_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  QString previous_;
};

}  // namespace

StampFolder::StampFolder(const QString& stamp) : stamp_(stamp) {
  if (stamp_.isEmpty()) return;
  folder_ = std::make_unique<QTemporaryDir>();
  // A link, not a copy, so each sheet reads the stamp file as it is then; a failed folder or link
  // refuses the stamp here.
  if (!folder_->isValid() || !QFile::link(stamp_, folder_->filePath(QStringLiteral("Stamp.bmp")))) {
    throw Exception(FromUnicode(QStringLiteral("Cannot prepare the stamp %1 for printing").arg(stamp_)));
  }
}

StampFolder::~StampFolder() = default;

void StampFolder::PrintSheet(TaxPrint& job) const {
  if (!folder_) {
    job.PrintSheet();
    return;
  }
  const AnsiString name = FromUnicode(QStringLiteral("The stamp %1: ").arg(stamp_));
  try {
    const CurrentFolder here(folder_->path());
    job.PrintSheet();
  } catch (const EFOpenError& error) {
    throw EFOpenError(name + error.Message());
  } catch (const EInvalidGraphic& error) {
    throw EInvalidGraphic(name + error.Message());
  } catch (const EReadError& error) {
    throw EReadError(name + error.Message());
  }
}
