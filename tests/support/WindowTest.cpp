#include "tests/support/WindowTest.h"

#include <QApplication>
#include <QTest>

#include "platform/Application.h"
#include "platform/Codepage.h"
#include "tests/support/Guards.h"

void WindowTest::SetUp() {
  Application->OnException = [this](const Exception& error) {
    shown_.push_back(ToUnicode(error.Message()).toStdString());
    if (onShown_) onShown_(shown_.back());
  };
  Application->OnInformation = [this](const AnsiString& text) { information_.push_back(ToUnicode(text).toStdString()); };
  Application->Initialize();
  window_ = std::make_unique<TForm1>();
  window_->InvoiceFile = invoiceFile_;
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
}

void WindowTest::TearDown() {
  window_.reset();
  Application->OnException = nullptr;
  Application->OnInformation = nullptr;
  RestorePrintDestination();
}

void WindowTest::Click() { QTest::mouseClick(window_->Button1, Qt::LeftButton); }

MessageBoxAnswerer::MessageBoxAnswerer() {
  timer_.setInterval(0);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
  timer_.start();
}

void MessageBoxAnswerer::Look() {
  if (++turns_ >= kMaxTurns) timer_.stop();
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box == nullptr || !box->isVisible()) continue;
    timer_.stop();
    answered_ = true;
    text_ = box->text();
    icon_ = box->icon();
    box->accept();
    return;
  }
}
