#pragma once

#include <QByteArray>
#include <QImage>

#include "platform/AnsiString.h"

// An image read from a BMP file. LoadFromFile replaces the image or throws one of:
//   EFOpenError("Cannot open file NAME")   the file cannot be opened (NAME as given; its
//       Reason() says why: what the system said, or that it is not a regular file);
//   EInvalidGraphic("Bitmap image is not valid")   the header is not a bitmap's, its sizes are
//       out of bounds, or the pixel data does not decode;
//   EReadError("Stream read error")   the file ends before its pixel data (for run-length
//       data, before the end-of-bitmap mark).
// On failure the bitmap keeps its previous image. Header sizes are bounded before anything is
// allocated: no image may need more than kMaxImageBytes. LoadFromFile remembers the last
// bytes decoded and their image for the whole process, unlocked (a load of the same bytes
// gets that very image, so every copy of a stamp shares one): load on the window thread only.
class TBitmap {
 public:
  static constexpr long long kMaxImageBytes = 64LL * 1024 * 1024;
  static constexpr int kMaxSide = 32768;  // pixels, in either direction

  void LoadFromFile(const AnsiString& fileName);

  bool Empty() const { return image_.isNull(); }
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};

// The bytes of an image file as LoadFromFile reads them: a regular file of at most
// kMaxImageBytes, opened without blocking. Throws LoadFromFile's EFOpenError for a file that
// cannot be opened or is no regular file, EInvalidGraphic("Bitmap image is not valid") for
// one that is too large, EReadError("Stream read error") for one that cannot be read.
QByteArray ReadImageFile(const AnsiString& fileName);

// Decodes BMP file bytes already in memory, with the checks and errors of LoadFromFile.
QImage DecodeBitmap(const QByteArray& fileBytes);

// The image of the last bytes decoded through it. A PDF stores an image once per cache key, so
// handing back the very image decoded before lets every copy of an unchanged stamp share one
// image object. Kept for the life of the process; used on the window thread only.
class LastDecodedImage {
 public:
  QImage Of(const QByteArray& bytes, QImage (*decode)(const QByteArray&)) {
    if (image_.isNull() || bytes_ != bytes) {
      image_ = decode(bytes);
      bytes_ = bytes;
    }
    return image_;
  }

 private:
  QByteArray bytes_;
  QImage image_;
};
