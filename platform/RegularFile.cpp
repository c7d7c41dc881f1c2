/*
 * Reads a whole regular file into memory, refusing anything larger than maxBytes. It opens without
 * blocking, checks with fstat that the descriptor is a regular file within the bound, then reads
 * to end of file, growing the buffer as it fills; every failure sets a fault and leaves bytes
 * empty.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/FileDescriptor.h"

RegularFile ReadRegularFile(const char* path, qint64 maxBytes) {
  RegularFile file;
  const FileDescriptor fd(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.Valid()) {
    file.fault = RegularFile::Fault::CannotOpen;
    file.error = errno;
    return file;
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    file.fault = RegularFile::Fault::NotRegular;
    return file;
  }
  if (info.st_size > maxBytes) {
    file.fault = RegularFile::Fault::TooLarge;
    return file;
  }
  // One byte more than allowed is asked for: a file that grew since fstat is still caught.
  file.bytes.resize(static_cast<qsizetype>(std::min<qint64>(info.st_size, maxBytes) + 1));
  qsizetype done = 0;
  while (done < file.bytes.size()) {
    const ssize_t n = ::read(fd.Get(), file.bytes.data() + done, static_cast<std::size_t>(file.bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.fault = RegularFile::Fault::CannotRead;
      file.error = errno;
      file.bytes.clear();
      return file;
    }
    if (n == 0) break;
    done += n;
    // A full buffer doubles, capped at maxBytes + 1: with a reported size of 0 and maxBytes 10, it
    // grows 1, 2, 4, 8, 11, so an eleventh byte is still read and reported TooLarge.
    if (done == file.bytes.size() && done <= maxBytes) file.bytes.resize(std::min<qint64>(done * 2, maxBytes + 1));
  }
  file.bytes.truncate(done);
  if (done > maxBytes) {
    file.fault = RegularFile::Fault::TooLarge;
    file.bytes.clear();
  }
  return file;
}
