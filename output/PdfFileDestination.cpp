/*
 * Writes each print job to a temporary file in a folder that is opened once as a handle, then
 * gives the finished document a name that no existing file holds. Open resolves the folder,
 * refuses a taken exact name and starts a PdfStream over a QFile sharing the temporary file's
 * descriptor; AddPage feeds that stream. Finish flushes, syncs and sets permissions, then
 * publishes by hard link, no-replace rename or exclusive copy, moving to the next method whenever
 * the file system refuses one. Every failure goes through FailAndClean, which runs Abort before
 * throwing, and the destructor runs Abort too, so handles and any hidden name are released on
 * every way out.
 */
#include "output/PdfFileDestination.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/Codepage.h"
#include "platform/Exceptions.h"

namespace {

// Gives the helpers below tr() under the PdfFileDestination context, so their messages are
// translated with the class's own.
struct PdfFileDestinationTexts {
  Q_DECLARE_TR_FUNCTIONS(PdfFileDestination)
};

// A function-local static, so the hook exists on first use; an empty function means no step is
// faulted.
std::function<int(PdfFileDestination::Step)>& StepFaults() {
  static std::function<int(PdfFileDestination::Step)> hook;
  return hook;
}

// True when a test has the step fail; errno is then set as the failed call would set it.
bool Staged(PdfFileDestination::Step step) {
  const auto& hook = StepFaults();
  const int error = hook ? hook(step) : 0;
  if (error == 0) return false;
  errno = error;
  return true;
}

// strerror returns text in the locale's encoding, hence fromLocal8Bit.
QString ErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A folder in a message. The current folder has no path once it has been removed (the system
// gives none), and a message must still say which folder it means.
QString FolderInWords(const QString& path) { return path.isEmpty() ? PdfFileDestinationTexts::tr("the current folder") : path; }

[[noreturn]] void Fail(const QString& what) { throw EPrinter(FromUnicode(what)); }

// The umask can only be read by setting it, so it is set to 0 and put straight back; with a mask
// of 022 the result is 0666 & ~022 = 0644.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Six characters from 62 give about 5.7e10 names; the leading dot hides the file and the ".part"
// ending marks it unfinished.
QByteArray HiddenTemporaryName() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QByteArray name(".tax-invoice-");
  for (int i = 0; i < 6; ++i) name.append(kLetters[QRandomGenerator::global()->bounded(62)]);
  return name + ".pdf.part";
}

// Loops because write may take fewer bytes than asked; EINTR retries, and a zero-byte write is
// turned into EIO so errno is always set when this returns false.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void PdfFileDestination::SetStepFaultsForTesting(std::function<int(Step)> hook) { StepFaults() = std::move(hook); }

// The dated stem is fixed when the destination is built, not when the job opens; directory_ stays
// empty, so Open uses "." as it is at that time.
PdfFileDestination::PdfFileDestination()
    : displayDirectory_(QDir::currentPath()),
      stem_(QStringLiteral("tax-invoice-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))) {}

// Delegates first so stem_ has its dated default, and replaces it only with a non-empty stem.
PdfFileDestination::PdfFileDestination(const QDir& directory, QString stem) : PdfFileDestination() {
  directory_ = QFile::encodeName(directory.absolutePath());
  displayDirectory_ = directory.absolutePath();
  if (!stem.isEmpty()) stem_ = std::move(stem);
}

// "/x.pdf" has its slash at 0, so its folder is "/" rather than an empty path; "a/b/c.pdf" gives
// folder "a/b" and name "c.pdf".
std::unique_ptr<PdfFileDestination> PdfFileDestination::NewFile(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) {
    // A bare name is opened through the current folder's handle, whatever that folder's name.
    auto destination = std::make_unique<PdfFileDestination>();
    destination->exactName_ = path;
    return destination;
  }
  auto destination = std::make_unique<PdfFileDestination>(QDir(slash == 0 ? QStringLiteral("/") : path.left(slash)));
  destination->exactName_ = path.mid(slash + 1);
  return destination;
}

PdfFileDestination::~PdfFileDestination() { Abort(); }

QString PdfFileDestination::DisplayPath(const QByteArray& name) const {
  return QDir(displayDirectory_).filePath(QFile::decodeName(name));
}

PaperGeometry PdfFileDestination::Open() {
  const QByteArray folder = directory_.value_or(QByteArray("."));
  // O_PATH takes a handle without reading the folder; every later call names files relative to it.
  directoryFd_.Reset(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!directoryFd_.Valid()) {
    Fail(PdfFileDestinationTexts::tr("Cannot write a PDF file in %1: %2").arg(FolderInWords(displayDirectory_), ErrorText(errno)));
  }
  if (!exactName_.isEmpty()) {
    struct stat existing {};
    // AT_SYMLINK_NOFOLLOW makes even a dangling symlink count as taken. This is only an early
    // refusal: Finish refuses again, since the name may be taken meanwhile.
    if (::fstatat(directoryFd_.Get(), QFile::encodeName(exactName_).constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
      const QString path = DisplayPath(QFile::encodeName(exactName_));
      directoryFd_.Reset();
      Fail(PdfFileDestinationTexts::tr("The file %1 already exists; it is not replaced.").arg(path));
    }
  }
  OpenTemporaryFile();
  // DontCloseHandle leaves fileFd_ the owner of the descriptor; Abort closes file_ before
  // resetting fileFd_.
  if (!file_.open(fileFd_.Get(), QIODevice::ReadWrite, QFileDevice::DontCloseHandle)) {
    FailAndClean(PdfFileDestinationTexts::tr("Cannot write a PDF file in %1: %2").arg(FolderInWords(displayDirectory_), file_.errorString()));
  }
  const PaperGeometry paper = DefaultPaper();
  stream_ = std::make_unique<PdfStream>(&file_, paper);
  stream_->MakeArchival(info_);
  return paper;
}

void PdfFileDestination::OpenTemporaryFile() {
  // Private to its owner while it is written; it gets an ordinary file's permissions at the end.
  publish_ = Publish::Link;
  if (!Staged(Step::UnnamedFile)) {
    // Mode 0600 keeps the file private until Finish sets its final permissions.
    fileFd_.Reset(::openat(directoryFd_.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fileFd_.Valid()) return;
  }
  // No unnamed files here (or no such thing in this kernel): a hidden name, removed on every
  // way out. Any other cause of the failure shows again in the named attempt.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Up to 100 random names; only EEXIST retries, any other error ends the loop.
    QByteArray name = HiddenTemporaryName();
    fileFd_.Reset(::openat(directoryFd_.Get(), name.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fileFd_.Valid()) {
      temporaryName_ = std::move(name);
      return;
    }
    if (errno != EEXIST) break;
  }
  // errno is saved before the folder handle is closed, since closing may change it.
  const int error = errno;
  directoryFd_.Reset();
  Fail(PdfFileDestinationTexts::tr("Cannot write a PDF file in %1: %2").arg(FolderInWords(displayDirectory_), ErrorText(error)));
}

void PdfFileDestination::AddPage(const PageRecord& page) { stream_->AddPage(page); }

void PdfFileDestination::Finish() {
  const bool written = stream_->Finish();
  stream_.reset();
  // Nothing is flushed unless the stream finished; the fsync below then makes the bytes durable
  // before the file is given a name.
  const bool flushed = written && file_.flush() && file_.error() == QFileDevice::NoError;
  if (!flushed || ::fsync(fileFd_.Get()) != 0) {
    // When the flush failed, errno need not describe it, so QFile's own message is used; otherwise
    // errno comes from fsync.
    const QString why = flushed ? ErrorText(errno) : file_.errorString();
    FailAndClean(PdfFileDestinationTexts::tr("Cannot write the PDF file in %1: %2").arg(FolderInWords(displayDirectory_), why));
  }
  if (::fchmod(fileFd_.Get(), NewFileMode()) != 0) {
    FailAndClean(PdfFileDestinationTexts::tr("Cannot give the new PDF file in %1 its permissions: %2").arg(FolderInWords(displayDirectory_), ErrorText(errno)));
  }
  // With the dated stem the attempts are "STEM.pdf", "STEM-2.pdf", up to "STEM-999.pdf"; an exact
  // name gets one try.
  const int attempts = exactName_.isEmpty() ? 999 : 1;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    const QString name = !exactName_.isEmpty() ? exactName_
                         : attempt == 1       ? stem_ + QStringLiteral(".pdf")
                                              : QStringLiteral("%1-%2.pdf").arg(stem_).arg(attempt);
    const QByteArray nativeName = QFile::encodeName(name);
    if (PublishAs(nativeName)) {
      finalPath_ = DisplayPath(nativeName);
      Abort();  // the temporary file's name and handles; the document keeps its own name
      return;
    }
    if (!exactName_.isEmpty()) {
      FailAndClean(PdfFileDestinationTexts::tr("The file %1 already exists; it is not replaced.").arg(DisplayPath(nativeName)));
    }
  }
  FailAndClean(PdfFileDestinationTexts::tr("Cannot create a PDF file in %1: every name is taken").arg(FolderInWords(displayDirectory_)));
}

bool PdfFileDestination::PublishAs(const QByteArray& name) {
  const int dir = directoryFd_.Get();
  // publish_ persists across attempts, so once links are refused, later names go straight to the
  // next method.
  if (publish_ == Publish::Link) {
    int linked = -1;
    if (!Staged(Step::Link)) {
      if (temporaryName_.isEmpty()) {
        // The documented way to name an unnamed file; AT_EMPTY_PATH would need a privilege.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fileFd_.Get());
        linked = ::linkat(AT_FDCWD, self.constData(), dir, name.constData(), AT_SYMLINK_FOLLOW);
      } else {
        linked = ::linkat(dir, temporaryName_.constData(), dir, name.constData(), 0);
      }
    }
    if (linked == 0) return true;
    // A taken name is not an error here: the caller moves on to the next name or refuses an exact
    // one.
    if (errno == EEXIST) return false;
    // Hard links refused (FAT file systems, some network mounts): publish another way.
    publish_ = temporaryName_.isEmpty() ? Publish::Copy : Publish::Rename;
  }
  if (publish_ == Publish::Rename) {
    if (!Staged(Step::NoReplaceRename) &&
        ::renameat2(dir, temporaryName_.constData(), dir, name.constData(), RENAME_NOREPLACE) == 0) {
      temporaryName_.clear();  // the hidden name is the document's name now
      return true;
    }
    if (errno == EEXIST) return false;
    publish_ = Publish::Copy;
  }
  return CopyTo(name);
}

bool PdfFileDestination::CopyTo(const QByteArray& name) {
  const FileDescriptor target(
      ::openat(directoryFd_.Get(), name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666));
  if (!target.Valid()) {
    if (errno == EEXIST) return false;
    FailAndClean(PdfFileDestinationTexts::tr("Cannot create the PDF file %1: %2").arg(DisplayPath(name), ErrorText(errno)));
  }
  int error = 0;
  if (Staged(Step::Copy)) error = errno;
  char buffer[64 * 1024];
  // pread from offset 0 reads the whole temporary file whatever the QFile's position; the loop
  // ends at end of file (n == 0) or on the first error.
  for (off_t at = 0; error == 0;) {
    const ssize_t n = ::pread(fileFd_.Get(), buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (n > 0 && !WriteAll(target.Get(), buffer, static_cast<std::size_t>(n)))) error = errno;
    if (n <= 0) break;
    at += n;
  }
  if (error == 0 && ::fsync(target.Get()) != 0) error = errno;
  if (error != 0) {
    // The copy is ours alone (it was created exclusively): it goes with the failure.
    ::unlinkat(directoryFd_.Get(), name.constData(), 0);
    FailAndClean(PdfFileDestinationTexts::tr("Cannot write the PDF file %1: %2").arg(DisplayPath(name), ErrorText(error)));
  }
  return true;
}

void PdfFileDestination::FailAndClean(const QString& message) {
  Abort();
  Fail(message);
}

// Each step checks or clears its own state, so Abort may run after Finish, from FailAndClean and
// again from the destructor.
void PdfFileDestination::Abort() noexcept {
  stream_.reset();
  file_.close();
  // Only a hidden name needs unlinking; an unnamed file that was never linked disappears when its
  // last descriptor closes.
  if (!temporaryName_.isEmpty() && directoryFd_.Valid()) ::unlinkat(directoryFd_.Get(), temporaryName_.constData(), 0);
  temporaryName_.clear();
  fileFd_.Reset();
  directoryFd_.Reset();
}
