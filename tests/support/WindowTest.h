#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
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
  const QString& InformativeText() const { return informativeText_; }
  // The texts of the box's buttons, in Qt's order.
  const QStringList& Buttons() const { return buttons_; }
  QMessageBox::Icon Icon() const { return icon_; }

 private:
  void Look();

  static constexpr int kMaxTurns = 100000;

  QTimer timer_;
  int turns_ = 0;
  bool answered_ = false;
  QString text_;
  QString informativeText_;
  QStringList buttons_;
  QMessageBox::Icon icon_ = QMessageBox::NoIcon;
};

// Watches the message boxes that come up while it lives, on every turn of any event loop (a
// job's waits and a box's own loop included), for a test that lets the application show its
// boxes itself. Each box is noted once, as it first shows; a box that waits on the user (a
// modal one) is then accepted, as a user would once they read it, while a box that waits on
// nobody is left open for the test to look at and close. A box still open after kLimitMs is
// closed by the watch, so that a box which wrongly holds a job cannot hang the test: Forced()
// says so. The boxes still open when the watch goes are closed.
class MessageBoxWatch {
 public:
  struct Box {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool modal = false;
    QStringList openWithIt;  // the texts of the boxes noted before and still open as it showed
    QPointer<QMessageBox> box;
  };

  MessageBoxWatch();
  ~MessageBoxWatch();
  MessageBoxWatch(const MessageBoxWatch&) = delete;
  MessageBoxWatch& operator=(const MessageBoxWatch&) = delete;

  const std::vector<Box>& Seen() const { return seen_; }
  // The message boxes now shown, whether the watch has noted them yet or not.
  static std::vector<QMessageBox*> Open();
  bool Forced() const { return forced_; }

  static constexpr qint64 kLimitMs = 20000;

 private:
  void Look();

  QTimer timer_;
  QElapsedTimer clock_;
  std::vector<Box> seen_;
  std::vector<qint64> shownAt_;
  bool forced_ = false;
};
