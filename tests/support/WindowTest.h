#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "tests/support/TestFiles.h"

// The main window as start-up creates it, shown, in a scratch folder that holds the sample
// stamp. Every error a click raises is caught by the application's hook and kept in shown_ as
// UTF-8, so no test waits on a modal box; onShown_, when set, runs on each one as it is shown
// (where the user would have the box in front of them). What the window tells the user that
// is not an error is kept in information_ the same way. A test whose window starts with an
// invoice file sets invoiceFile_ before WindowTest::SetUp. Jobs go wherever the printer sends
// them: a test that wants them in memory calls PrintIntoMemory, one that wants a print server
// starts its own. TearDown closes the window, aborts any job left open and restores the
// printer's own choice of destination.
class WindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void Click();

  ScratchDirectory scratch_;
  QString invoiceFile_;
  std::unique_ptr<TForm1> window_;
  std::vector<std::string> shown_;
  std::function<void(const std::string&)> onShown_;
  std::vector<std::string> information_;
};

// Answers the first message box that comes up while it lives: it looks for one on every turn
// of the event loop, notes its text and icon and accepts it. A box that comes up after
// something else has run the event loop is found all the same, which a one-shot timer would
// miss, leaving the test hanging on the box. The search stops after a bounded number of turns
// so that nothing keeps running when no box comes; Answered() then tells the test at once.
class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer();

  bool Answered() const { return answered_; }
  const QString& Text() const { return text_; }
  QMessageBox::Icon Icon() const { return icon_; }

 private:
  void Look();

  static constexpr int kMaxTurns = 100000;

  QTimer timer_;
  int turns_ = 0;
  bool answered_ = false;
  QString text_;
  QMessageBox::Icon icon_ = QMessageBox::NoIcon;
};
