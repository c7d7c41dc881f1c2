/*
 * Opens libcups at run time and fills a heap table with each function that TAXPRINT_CUPS_FUNCTIONS
 * lists. One mutex guards both loading and the file name. A loaded table is kept per file name and
 * never freed, so a later Load of the same file returns that same table. The atomic pointer holds
 * the table Load last returned, and Cups() reads it without locking. A failed Load caches nothing,
 * so the next call tries again.
 */
#include "output/CupsLibrary.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QString>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "output/CupsFunctions.h"

namespace {

struct CupsLibraryTexts {
  Q_DECLARE_TR_FUNCTIONS(CupsLibrary)
};

std::mutex& LibraryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& LibraryName() {
  static std::string name = "libcups.so.2";
  return name;
}

std::atomic<const CupsFunctions*>& LoadedLibrary() {
  static std::atomic<const CupsFunctions*> library{nullptr};
  return library;
}

}  // namespace

const CupsFunctions* CupsLibrary::Load(std::string* error) {
  const std::lock_guard<std::mutex> lock(LibraryMutex());
  static std::map<std::string, const CupsFunctions*> opened;  // kept for the life of the process
  const std::string name = LibraryName();
  // A cached hit still repoints the atomic, so after SetFile restores an earlier file, Cups()
  // gives that file's table again.
  if (const auto found = opened.find(name); found != opened.end()) {
    LoadedLibrary() = found->second;
    return found->second;
  }
  void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    *error = (why != nullptr ? CupsLibraryTexts::tr("The printing library %1 could not be loaded: %2.").arg(QString::fromStdString(name), QString::fromLocal8Bit(why))
                             : CupsLibraryTexts::tr("The printing library %1 could not be loaded.").arg(QString::fromStdString(name)))
                 .toStdString();
    return nullptr;
  }
  auto library = std::make_unique<CupsFunctions>();
  std::string missing;
// Every function is still resolved, but only the first missing name is kept for the message.
#define TAXPRINT_CUPS_RESOLVE(function)                                                       \
  library->function = reinterpret_cast<decltype(&::function)>(::dlsym(handle, #function)); \
  if (library->function == nullptr && missing.empty()) missing = #function;
  TAXPRINT_CUPS_FUNCTIONS(TAXPRINT_CUPS_RESOLVE)
#undef TAXPRINT_CUPS_RESOLVE
  if (!missing.empty()) {
    ::dlclose(handle);
    *error = CupsLibraryTexts::tr("The printing library %1 could not be loaded: it has no %2.")
                 .arg(QString::fromStdString(name), QString::fromStdString(missing))
                 .toStdString();
    return nullptr;
  }
  // From here the map holds the only pointer to the table, and nothing deletes it.
  opened[name] = library.get();
  LoadedLibrary() = library.get();
  return library.release();
}

std::string CupsLibrary::SetFile(const std::string& file) {
  const std::lock_guard<std::mutex> lock(LibraryMutex());
  return std::exchange(LibraryName(), file);
}

// Valid only after a successful Load; until then the pointer is null.
const CupsFunctions& Cups() { return *LoadedLibrary().load(); }
