// Loads arbitrary bytes as Stamp.bmp is loaded: through TBitmap::LoadFromFile on a file. The
// file is an in-memory one, named through /proc, so every input takes the whole path from
// open() on. Only the three bitmap errors may come out; anything else is a finding.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("Stamp.bmp", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  TBitmap bitmap;
  try {
    bitmap.LoadFromFile(path.c_str());
    if (bitmap.Empty() || static_cast<long long>(bitmap.Width()) * bitmap.Height() * 4 > TBitmap::kMaxImageBytes) std::abort();
  } catch (const EInvalidGraphic&) {
  } catch (const EReadError&) {
  }
  return 0;
}
