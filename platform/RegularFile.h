#pragma once

#include <QByteArray>

// The bytes of a regular file, up to a bound. The file is opened without blocking and checked
// before a byte is read, so a FIFO, socket or device under the name fails at once instead of
// waiting for a writer that may never come. The result says what went wrong, so that each
// caller words its own message.
struct RegularFile {
  enum class Fault {
    None,
    CannotOpen,  // `error` holds errno
    NotRegular,  // a folder, FIFO, socket or device, or fstat failed
    TooLarge,    // more than the bound, by the size the file system gives or by what was read
    CannotRead,  // `error` holds errno
  };
  Fault fault = Fault::None;
  int error = 0;
  QByteArray bytes;  // the whole file when fault is None
};

RegularFile ReadRegularFile(const char* path, qint64 maxBytes);
