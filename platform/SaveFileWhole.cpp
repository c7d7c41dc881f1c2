#include "platform/SaveFileWhole.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

#include "platform/Codepage.h"
#include "platform/FileDescriptor.h"

namespace {

struct SaveFileWholeTexts {
  Q_DECLARE_TR_FUNCTIONS(SaveFileWhole)
};

std::function<int(SaveStep)>& StepFaults() {
  static std::function<int(SaveStep)> hook;
  return hook;
}

// The errno a test makes `step` fail with, or 0.
int StagedFault(SaveStep step) {
  const auto& hook = StepFaults();
  return hook ? hook(step) : 0;
}

// A temporary file beside the target, removed when it goes unless it was renamed.
class Temporary {
 public:
  explicit Temporary(const QByteArray& target) : target_(target) {}
  ~Temporary() {
    file_.Reset();
    if (!name_.isEmpty()) ::unlink(name_.constData());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  // Creates the file as an ordinary new file (0666 less the umask); errno on failure.
  int Create() {
    if (const int staged = StagedFault(SaveStep::Create)) return staged;
    const QFileInfo target(QFile::decodeName(target_));
    const QByteArray folder = QFile::encodeName(target.path());
    const QByteArray stem = QFile::encodeName(target.fileName());
    for (int attempt = 0; attempt < 100; ++attempt) {
      // Hidden, and named after the target, so that one left by a crash says whose it is.
      const QByteArray name = folder + "/." + stem + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
      const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        file_.Reset(fd);
        name_ = name;
        return 0;
      }
      if (errno != EEXIST) return errno;
    }
    return EEXIST;
  }

  int Fd() const { return file_.Get(); }
  const QByteArray& Name() const { return name_; }

  // Closes the file, reporting what the file system says of its last writes.
  int Close() {
    if (::close(file_.Release()) != 0 && errno != EINTR) return errno;
    return 0;
  }
  // The file has become the target: nothing is left to remove.
  void Renamed() { name_.clear(); }

 private:
  QByteArray target_;
  QByteArray name_;
  FileDescriptor file_;
};

int WriteAll(int fd, const QByteArray& bytes) {
  if (const int staged = StagedFault(SaveStep::Write)) return staged;
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += n;
  }
  return 0;
}

}  // namespace

void SaveFileWhole(const QString& path, const QByteArray& bytes) {
  const auto fail = [&path](int error) {
    throw ESaveError(FromUnicode(
        SaveFileWholeTexts::tr("Cannot save the file %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)))));
  };
  const QByteArray target = QFile::encodeName(path);
  struct stat old {};
  const bool replacing = ::stat(target.constData(), &old) == 0;

  Temporary temporary(target);
  if (const int error = temporary.Create()) fail(error);
  if (const int error = WriteAll(temporary.Fd(), bytes)) fail(error);
  if (const int staged = StagedFault(SaveStep::Sync)) fail(staged);
  if (::fsync(temporary.Fd()) != 0) fail(errno);
  if (const int staged = StagedFault(SaveStep::Permissions)) fail(staged);
  if (replacing && ::fchmod(temporary.Fd(), old.st_mode & 07777) != 0) fail(errno);
  if (const int error = temporary.Close()) fail(error);
  if (const int staged = StagedFault(SaveStep::Rename)) fail(staged);
  if (::rename(temporary.Name().constData(), target.constData()) != 0) fail(errno);
  temporary.Renamed();

  // The rename is lasting once the folder is on the disk. The file is saved either way, so a
  // folder that cannot be flushed is not reported.
  const FileDescriptor folder(::open(QFile::encodeName(QFileInfo(path).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Valid()) ::fsync(folder.Get());
}

void SetSaveStepFaultsForTesting(std::function<int(SaveStep)> hook) { StepFaults() = std::move(hook); }
