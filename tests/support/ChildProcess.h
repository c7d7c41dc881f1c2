#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

// What a program run as a child process did: its exit code (-1 when it did not exit by
// itself) and everything it wrote.
struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs `program` with `arguments` in `folder` and the environment `environment`, and waits
// for it to end: a child still running after two minutes fails the test. `whileRunning`, when
// set, gets the child once it has started, before the wait (what it reads of the child's
// output is not in the outcome).
inline Outcome RunChild(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                        const QString& folder, const std::function<void(QProcess& child)>& whileRunning = {}) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(folder);
  process.start(program, arguments);
  if (whileRunning && process.waitForStarted()) whileRunning(process);
  EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString() << " did not end";
  Outcome run;
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}
