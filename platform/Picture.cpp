#include "platform/Picture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <utility>

#include "platform/Bitmap.h"
#include "platform/Codepage.h"
#include "platform/Exceptions.h"

namespace {

const QByteArray kPngSignature("\x89PNG\r\n\x1A\n", 8);

struct PictureTexts {
  Q_DECLARE_TR_FUNCTIONS(Picture)
};

[[noreturn]] void NotValid() { throw EInvalidGraphic(FromUnicode(PictureTexts::tr("PNG image is not valid"))); }

QImage DecodePng(const QByteArray& fileBytes) {
  QBuffer buffer;
  buffer.setData(fileBytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  // The header's size is judged before a pixel is decoded.
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty() || size.width() > TBitmap::kMaxSide || size.height() > TBitmap::kMaxSide ||
      4LL * size.width() * size.height() > TBitmap::kMaxImageBytes) {
    NotValid();
  }
  reader.setAllocationLimit(static_cast<int>(TBitmap::kMaxImageBytes / (1024 * 1024)));
  QImage image;
  if (!reader.read(&image) || image.isNull() || image.size() != size) NotValid();
  if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
  // A seal cut out of its background lies on the paper as a printed one would.
  QImage onPaper(image.size(), QImage::Format_RGB32);
  onPaper.fill(Qt::white);
  QPainter painter(&onPaper);
  painter.drawImage(0, 0, image);
  return onPaper;
}

}  // namespace

QImage LoadPicture(const AnsiString& fileName) {
  const QByteArray bytes = ReadImageFile(fileName);
  // Apart from TBitmap's, so that a PNG seal never answers for Stamp.bmp's bytes.
  static auto* const last = new LastDecodedImage();
  return last->Of(bytes, [](const QByteArray& picture) {
    return picture.startsWith(kPngSignature) ? DecodePng(picture) : DecodeBitmap(picture);
  });
}

std::optional<PictureMemo::Identity> PictureMemo::IdentityOf(const AnsiString& fileName) {
  // A name with a zero byte in it is not the name stat would be given.
  if (fileName.Bytes().find('\0') != std::string::npos) return std::nullopt;
  struct stat info {};
  if (::stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return Identity{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

bool PictureMemo::Same(const Identity& a, const Identity& b) {
  const auto same = [](const struct timespec& x, const struct timespec& y) { return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec; };
  return a.device == b.device && a.inode == b.inode && a.size == b.size && same(a.modified, b.modified) && same(a.changed, b.changed);
}

QImage PictureMemo::Load(const AnsiString& fileName) {
  // Looked at before it is read: a file changed while it is read looks changed next time.
  const std::optional<Identity> now = IdentityOf(fileName);
  if (now && identity_ && fileName == fileName_ && Same(*now, *identity_)) return picture_;
  identity_.reset();
  picture_ = LoadPicture(fileName);
  fileName_ = fileName;
  identity_ = now;
  return picture_;
}
