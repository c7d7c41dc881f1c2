#pragma once

#include <QImage>
#include <optional>
#include <sys/stat.h>

#include "platform/AnsiString.h"

// The picture of a seal that an invoice file names: a bitmap, or a PNG image (a file that
// starts with the PNG signature). A bitmap is read exactly as TBitmap::LoadFromFile reads it,
// with its bounds and its errors. A PNG image is read by Qt's reader under the same bounds (a
// regular file of at most TBitmap::kMaxImageBytes, at most TBitmap::kMaxSide pixels a side
// and kMaxImageBytes decoded); one outside them, or that does not decode, throws
// EInvalidGraphic("PNG image is not valid"). Transparent parts become the paper's white. The
// result is an RGB32 image, one pixel a printer dot; the same bytes as at the previous load
// give that very image, as for TBitmap (load on the window thread only).
QImage LoadPicture(const AnsiString& fileName);

// A picture kept while its file stays as it was, for drawing one sheet again and again (a
// preview that follows every keystroke): the same name, device, inode and size, and the same
// modification and change times, give the picture read before without reading the file. Any
// other file, or one that cannot be looked at, is read by LoadPicture, which says why it
// cannot be. A print reads its seal anew for every copy and uses no memo.
class PictureMemo {
 public:
  QImage Load(const AnsiString& fileName);

 private:
  struct Identity {
    dev_t device;
    ino_t inode;
    off_t size;
    struct timespec modified;
    struct timespec changed;
  };
  static std::optional<Identity> IdentityOf(const AnsiString& fileName);
  static bool Same(const Identity& a, const Identity& b);

  AnsiString fileName_;
  std::optional<Identity> identity_;  // of the file the picture was read from; none: no picture
  QImage picture_;
};
