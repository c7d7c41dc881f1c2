#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include "platform/Printer.h"
#include "tests/support/Guards.h"
#include "tests/support/PrivateCupsServer.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowTest.h"

namespace {

// The child run gets the parent's print server through this variable (the test programs
// point CUPS_SERVER at nothing whoever starts them).
constexpr const char* kChildServer = "TAXPRINT_TEST_CHILD_CUPS_SERVER";

bool LibcupsMapped() { return ReadFileBytes(QStringLiteral("/proc/self/maps")).contains("/libcups.so"); }

// The program itself needs no libcups to start: neither it nor any library it loads at start-up
// depends on it.
TEST(LibcupsLoadingTest, TheBuiltProgramDoesNotNeedLibcupsToStart) {
  int exitCode = -1;
  const std::string libraries = RunCommand(QStringLiteral("ldd"), {QStringLiteral(TAXPRINT_BINARY)}, &exitCode);
  ASSERT_EQ(exitCode, 0) << libraries;
  EXPECT_NE(libraries.find("libQt6Widgets"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("libcups"), std::string::npos) << libraries;
}

// A fresh process of this test program starts the window and clicks once; libcups must be
// mapped only from that click on.
TEST(LibcupsLoadingTest, LibcupsIsMappedOnlyFromTheFirstJobToAQueue) {
  PrivateCupsServer server;
  ASSERT_TRUE(server.Running());
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kChildServer), server.Socket());
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=LibcupsLoadingChild.*")});
  ASSERT_TRUE(child.waitForFinished(60000));
  const std::string output = child.readAll().toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
  const std::string completed = server.CompletedJobs();
  EXPECT_NE(completed.find(std::string(PrivateCupsServer::kQueue) + "-1 "), std::string::npos) << completed;
}

// Runs only as the child of the test above.
using LibcupsLoadingChild = WindowTest;

TEST_F(LibcupsLoadingChild, DISABLED_WindowThenOneClick) {
  const QByteArray server = qgetenv(kChildServer);
  if (server.isEmpty()) GTEST_SKIP() << "runs only as the child of LibcupsLoadingTest";
  // The printer looks at CUPS_SERVER only when a job opens.
  const ScopedEnvironment pointed("CUPS_SERVER", server.constData());
  EXPECT_FALSE(LibcupsMapped()) << "libcups mapped before the first print";
  Click();
  EXPECT_EQ(shown_, std::vector<std::string>{});
  EXPECT_TRUE(Printer()->LastJobTarget().startsWith(QStringLiteral("print queue"))) << Printer()->LastJobTarget().toStdString();
  EXPECT_TRUE(LibcupsMapped()) << "libcups not mapped after a job to a queue";
}

}  // namespace
