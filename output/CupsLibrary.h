#pragma once

#include <string>

// libcups, the printing system's client library, opened on first use rather than at start-up:
// it brings many libraries (TLS, Kerberos, Avahi, ...) that a run which never prints need not
// map. The program links no libcups and no header here includes libcups's own.
//
// Load opens the library file and resolves every function the program calls, all of them or
// the library counts as not loaded; it may be called on any thread. A file is opened once and
// kept for the life of the process; a failure is tried again on the next Load. Cups() gives
// the table of the last successful Load and may be called only after one.
struct CupsFunctions;

class CupsLibrary {
 public:
  // The table of libcups's functions, or nullptr with `*error` saying, for the user, why the
  // library cannot be loaded.
  static const CupsFunctions* Load(std::string* error);

  // For tests: the library file opened in place of libcups.so.2 from the next Load on. Gives
  // the file it replaces.
  static std::string SetFile(const std::string& file);
};

// The functions resolved from libcups, by the names libcups gives them.
#define TAXPRINT_CUPS_FUNCTIONS(X) \
  X(cupsCancelDestJob)             \
  X(cupsCopyDestInfo)              \
  X(cupsCreateDestJob)             \
  X(cupsDoRequest)                 \
  X(cupsEncryption)                \
  X(cupsFinishDestDocument)        \
  X(cupsFreeDestInfo)              \
  X(cupsFreeDests)                 \
  X(cupsGetDestMediaDefault)       \
  X(cupsGetNamedDest)              \
  X(cupsGetOption)                 \
  X(cupsLastError)                 \
  X(cupsLastErrorString)           \
  X(cupsServer)                    \
  X(cupsStartDestDocument)         \
  X(cupsUser)                      \
  X(cupsWriteRequestData)          \
  X(httpAssembleURIf)              \
  X(httpClose)                     \
  X(httpConnect2)                  \
  X(httpSetTimeout)                \
  X(ippAddString)                  \
  X(ippAddStrings)                 \
  X(ippDelete)                     \
  X(ippFindAttribute)              \
  X(ippGetCount)                   \
  X(ippGetInteger)                 \
  X(ippGetString)                  \
  X(ippNewRequest)                 \
  X(ippPort)

// The table itself, each function with libcups's own type, exists only for the source files
// that call libcups and include its header before this one.
#ifdef _CUPS_CUPS_H_
struct CupsFunctions {
#define TAXPRINT_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  TAXPRINT_CUPS_FUNCTIONS(TAXPRINT_CUPS_MEMBER)
#undef TAXPRINT_CUPS_MEMBER
};

// The table of the last successful Load.
const CupsFunctions& Cups();
#endif
