/*
 * Runs a private cupsd for one test and drives it with the CUPS command-line tools. The
 * constructor writes both configuration files into a temporary directory and forks cupsd on them.
 * It polls until the socket accepts a connection or the child ends, then optionally adds the queue
 * and makes it the default. CUPS_SERVER is set only after that. Admin passes -h and the socket to
 * each tool. SilentPrintServer binds a socket that listens but never accepts.
 * ShortPrintServerBound swaps the BoundedWait print-server bound and puts the previous value back.
 */
#include "tests/support/PrivateCupsServer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "output/BoundedWait.h"
#include "tests/support/TestFiles.h"

namespace {

// True only when connect on a fresh Unix stream socket succeeds; the descriptor is closed either
// way. The path copy keeps one byte for the terminator.
bool Connects(const QString& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path - 1);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

}  // namespace

PrivateCupsServer::PrivateCupsServer(const Options& options) {
  // pid_ stays -1 here, so Running() is false and the destructor's Stop does nothing.
  if (!dir_.isValid()) {
    ADD_FAILURE() << "no temporary directory for the print server";
    return;
  }
  WriteConfiguration(options.extraConfiguration);
  const QByteArray config = QFile::encodeName(dir_.filePath(QStringLiteral("cupsd.conf")));
  const QByteArray files = QFile::encodeName(dir_.filePath(QStringLiteral("cups-files.conf")));
  // In the child, execl replaces the process. If exec fails, _exit(127) ends the child at once,
  // without running the parent's exit handlers or test framework a second time.
  pid_ = ::fork();
  if (pid_ == 0) {
    ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", config.constData(), "-s", files.constData(), nullptr);
    ::_exit(127);
  }
  // On failure, Stop ends and reaps the child. server_ stays empty, so CUPS_SERVER keeps its
  // earlier value.
  if (!WaitForSocket()) {
    ADD_FAILURE() << "cupsd did not start; see " << dir_.filePath(QStringLiteral("log/error_log")).toStdString();
    Stop();
    return;
  }
  // -E enables the queue and lets it accept jobs, with /dev/null as its device. The second lpadmin
  // call makes it the default. Each Admin call overwrites rc, so each check sees its own command's
  // exit code.
  if (options.queue) {
    int rc = 0;
    Admin(QStringLiteral("lpadmin"), {QStringLiteral("-p"), kQueue, QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("file:///dev/null")}, &rc);
    EXPECT_EQ(rc, 0) << "lpadmin -p";
    Admin(QStringLiteral("lpadmin"), {QStringLiteral("-d"), kQueue}, &rc);
    EXPECT_EQ(rc, 0) << "lpadmin -d";
  }
  // Set last, so CUPS_SERVER only ever points at a server that answered.
  server_.emplace("CUPS_SERVER", QFile::encodeName(Socket()).constData());
}

PrivateCupsServer::~PrivateCupsServer() { Stop(); }

void PrivateCupsServer::WriteConfiguration(const QString& extra) const {
  for (const char* sub : {"spool", "cache", "state", "tmp", "log"}) QDir(dir_.path()).mkpath(QString::fromLatin1(sub));
  // cupsd runs its filters as lp, which must reach these folders.
  const QByteArray root = QFile::encodeName(dir_.path());
  ::chmod(root.constData(), 0755);
  const QString d = dir_.path();
  for (const char* sub : {"tmp", "log"}) {
    const QByteArray path = QFile::encodeName(d + QLatin1Char('/') + QString::fromLatin1(sub));
    ::chown(path.constData(), 7, 7);  // lp:lp on Debian
  }
  // Every %1 is the temporary directory, so spool, cache, state, temporary and log files all stay
  // inside it. Only ServerBin and DataDir point at the installed CUPS.
  WriteFileBytes(dir_.filePath(QStringLiteral("cups-files.conf")),
                 QStringLiteral("User lp\nGroup lp\n"
                                "RequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\nTempDir %1/tmp\n"
                                "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                                "ServerRoot %1\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n")
                     .arg(d)
                     .toUtf8());
  // Listen names the same path as Socket(). PreserveJobFiles keeps the spool documents that
  // JobDocument names. The extra lines come last, after the access rules.
  WriteFileBytes(dir_.filePath(QStringLiteral("cupsd.conf")),
                 QStringLiteral("Listen %1/cups.sock\nPreserveJobFiles Yes\nLogLevel warn\nBrowsing No\n"
                                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n%2\n")
                     .arg(d, extra)
                     .toUtf8());
}

bool PrivateCupsServer::WaitForSocket() const {
  // Polls every 20 ms for up to 20 s. If waitpid with WNOHANG returns the pid, the child has ended
  // (for example, exec failed), so the wait gives up at once instead of running out the deadline.
  const QDeadlineTimer deadline(20000);
  while (!deadline.hasExpired()) {
    if (Connects(Socket())) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) return false;
    QThread::msleep(20);
  }
  return false;
}

std::string PrivateCupsServer::Admin(const QString& program, const QStringList& arguments, int* exitCode) const {
  return RunCommand(program, QStringList{QStringLiteral("-h"), Socket()} + arguments, exitCode);
}

QString PrivateCupsServer::JobDocument(int jobId) const {
  // The job id is zero-padded to five digits: job 12 gives spool/d00012-001.
  return dir_.filePath(QStringLiteral("spool/d%1-001").arg(jobId, 5, 10, QLatin1Char('0')));
}

void PrivateCupsServer::Pause() const {
  if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void PrivateCupsServer::Resume() const {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
}

std::string PrivateCupsServer::PendingJobs() const { return Admin(QStringLiteral("lpstat"), {QStringLiteral("-o")}); }

std::string PrivateCupsServer::CompletedJobs() const {
  return Admin(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o")});
}

void PrivateCupsServer::Stop() {
  // Stop may be called more than once: pid_ becomes -1 after the child is reaped, so later calls
  // and the destructor do nothing.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGCONT);  // a paused server must be able to end
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

// listen with a backlog of 16 lets connections complete without accept ever being called. The
// checks are non-fatal, so CUPS_SERVER is set even when bind fails.
SilentPrintServer::SilentPrintServer() {
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, QFile::encodeName(Socket()).constData(), sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  EXPECT_EQ(::listen(fd_, 16), 0) << std::strerror(errno);
  server_.emplace("CUPS_SERVER", QFile::encodeName(Socket()).constData());
}

SilentPrintServer::~SilentPrintServer() { ::close(fd_); }

// The previous bound is read in the initializer, before the new one is set, so the destructor can
// put it back.
ShortPrintServerBound::ShortPrintServerBound(int milliseconds) : previous_(BoundedWait::PrintServerBound()) {
  BoundedWait::SetPrintServerBound(std::chrono::milliseconds(milliseconds));
}

ShortPrintServerBound::~ShortPrintServerBound() { BoundedWait::SetPrintServerBound(previous_); }

// Takes the first "job " followed by digits: "print queue Q, job 12" gives 12, and text without a
// match gives 0.
int JobIdFrom(const QString& target) {
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("job (\\d+)")).match(target);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}
