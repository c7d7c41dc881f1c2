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
// output is not in the outcome). The child speaks English (LC_ALL=C, no LANGUAGE), whatever
// the environment says, unless `lang` names a locale, which it then gets as LANG alone.
inline Outcome RunChild(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                        const QString& folder, const std::function<void(QProcess& child)>& whileRunning = {},
                        const QString& lang = QString()) {
  QProcessEnvironment languageSet = environment;
  languageSet.remove(QStringLiteral("LANGUAGE"));
  languageSet.remove(QStringLiteral("LC_MESSAGES"));
  if (lang.isEmpty()) {
    languageSet.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  } else {
    languageSet.remove(QStringLiteral("LC_ALL"));
    languageSet.insert(QStringLiteral("LANG"), lang);
  }
  QProcess process;
  process.setProcessEnvironment(languageSet);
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
