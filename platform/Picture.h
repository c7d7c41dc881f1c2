#pragma once

#include <QImage>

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
