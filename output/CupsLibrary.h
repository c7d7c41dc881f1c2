#pragma once

#include <string>

// libcups, the printing system's client library, opened on first use rather than at start-up:
// it brings many libraries (TLS, Kerberos, Avahi, ...) that a run which never prints need not
// map. The program links no libcups and no header here includes libcups's own.
//
// Load opens the library file and resolves every function the program calls, all of them or
// the library counts as not loaded; it may be called on any thread. A file is opened once and
// kept for the life of the process; a failure is tried again on the next Load. The table
// itself, with libcups's own function types, is in output/CupsFunctions.h, which only the
// files that call libcups include.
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
