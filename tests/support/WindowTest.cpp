/*
 * Fixtures for window tests. WindowTest routes the application's exception and information hooks
 * into vectors before Initialize. It then builds the window, shows it and waits until it is
 * exposed. MessageBoxAnswerer and MessageBoxWatch both scan the top-level widgets from a repeating
 * timer, so they find a box whichever event loop happens to be running.
 */
#include "tests/support/WindowTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <algorithm>

#include "platform/Application.h"
#include "platform/Codepage.h"
#include "tests/support/Guards.h"

void WindowTest::SetUp() {
  // The hooks capture this, so TearDown clears them before the fixture goes.
  Application->OnException = [this](const Exception& error) {
    shown_.push_back(ToUnicode(error.Message()).toStdString());
    if (onShown_) onShown_(shown_.back());
  };
  Application->OnInformation = [this](const AnsiString& text) { information_.push_back(ToUnicode(text).toStdString()); };
  Application->Initialize();
  window_ = std::make_unique<TForm1>();
  // The invoice file is given after construction but before show.
  window_->InvoiceFile = invoiceFile_;
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
}

void WindowTest::TearDown() {
  // The window goes first, so the hooks are still set while it is destroyed.
  window_.reset();
  Application->OnException = nullptr;
  Application->OnInformation = nullptr;
  RestorePrintDestination();
}

void WindowTest::Click() { QTest::mouseClick(window_->Button1, Qt::LeftButton); }

MessageBoxAnswerer::MessageBoxAnswerer() {
  // A zero interval fires on each turn of whatever event loop is running.
  timer_.setInterval(0);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
  timer_.start();
}

void MessageBoxAnswerer::Look() {
  // The turn that reaches kMaxTurns still searches once; only later turns stop.
  if (++turns_ >= kMaxTurns) timer_.stop();
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box == nullptr || !box->isVisible()) continue;
    timer_.stop();
    answered_ = true;
    text_ = box->text();
    informativeText_ = box->informativeText();
    for (QAbstractButton* button : box->buttons()) buttons_ << button->text();
    icon_ = box->icon();
    // Accepting closes the box and ends its own event loop, letting the code that showed it go on.
    box->accept();
    return;
  }
}

MessageBoxWatch::MessageBoxWatch() {
  clock_.start();
  // Often enough to answer a box at once, seldom enough to leave a job's wait its processor.
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
  timer_.start();
}

// Boxes still shown, noted or not, are closed as the watch goes.
MessageBoxWatch::~MessageBoxWatch() {
  for (QMessageBox* box : Open()) box->close();
}

std::vector<QMessageBox*> MessageBoxWatch::Open() {
  std::vector<QMessageBox*> open;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box != nullptr && box->isVisible()) open.push_back(box);
  }
  return open;
}

void MessageBoxWatch::Look() {
  // seen_ and shownAt_ grow together, so index i matches in both. The QPointer turns null for a
  // deleted box, which is then skipped.
  for (std::size_t i = 0; i < seen_.size(); ++i) {
    QMessageBox* box = seen_[i].box;
    if (box != nullptr && box->isVisible() && clock_.elapsed() - shownAt_[i] > kLimitMs) {
      forced_ = true;
      box->close();
    }
  }
  for (QMessageBox* box : Open()) {
    // A box is known by its pointer, so each one is noted only once.
    const bool known = std::any_of(seen_.begin(), seen_.end(), [box](const Box& seen) { return seen.box == box; });
    if (known) continue;
    Box noted{box->text(), box->windowTitle(), box->icon(), box->isModal(), {}, box};
    for (const Box& earlier : seen_) {
      if (earlier.box != nullptr && earlier.box->isVisible()) noted.openWithIt << earlier.text;
    }
    seen_.push_back(noted);
    shownAt_.push_back(clock_.elapsed());
    // Only modal boxes are accepted; a modeless box stays open for the test.
    if (noted.modal) box->accept();
  }
}
