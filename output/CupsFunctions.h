#pragma once

// The functions of libcups that the program calls, resolved by CupsLibrary::Load. Only the
// source files that talk to the print server include this header, and with it libcups's own:
// the rest of the program, tests included, sees neither.
#include <cups/cups.h>

#include "output/CupsLibrary.h"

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
  X(cupsGetDests2)                 \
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
  X(httpError)                     \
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

// The table itself, each function with libcups's own type.
struct CupsFunctions {
#define TAXPRINT_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  TAXPRINT_CUPS_FUNCTIONS(TAXPRINT_CUPS_MEMBER)
#undef TAXPRINT_CUPS_MEMBER
};

// The table of the last successful Load.
const CupsFunctions& Cups();
