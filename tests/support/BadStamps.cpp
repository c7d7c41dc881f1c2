/*
 * Builds three bad stamps from a valid stamp's bytes and installs one as Stamp.bmp in the current
 * folder.
 */
#include "tests/support/BadStamps.h"

#include <QFile>

#include "tests/support/TestFiles.h"

void BadStamp::Install() const {
  // Removing first leaves no file for the missing stamp, and otherwise clears whatever stamp came
  // before.
  QFile::remove(QStringLiteral("Stamp.bmp"));
  if (present) WriteFileBytes(QStringLiteral("Stamp.bmp"), bytes);
}

std::vector<BadStamp> BadStamps(const QByteArray& good) {
  return {
      {"missing", false, QByteArray(), "Cannot open file Stamp.bmp"},
      {"not a bitmap", true, QByteArray("This is plain text, not a picture."), "Bitmap image is not valid"},
      {"cut short", true, good.left(good.size() - 100), "Stream read error"},
  };
}
