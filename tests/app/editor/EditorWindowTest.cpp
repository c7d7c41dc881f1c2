#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/PrintCommand.h"
#include "app/Program.h"
#include "app/editor/EditorWindow.h"
#include "input/JsonInvoiceFile.h"
#include "platform/SaveFileWhole.h"
#include "tests/support/PageQueries.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The editor in a scratch folder with the sample stamp, printing into memory, its questions
// answered by the test: file names from fileAnswers_, the unsaved-changes question with
// unsavedAnswer_; what it asks and tells is kept.
class EditorWindowTest : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    Prompts().chooseFile = [this](QWidget*, EditorPrompts::FileChoice, const QString&) {
      ++fileQuestions_;
      if (fileAnswers_.empty()) return QString();
      const QString answer = fileAnswers_.front();
      fileAnswers_.pop_front();
      return answer;
    };
    Prompts().askUnsaved = [this](QWidget*, const QString& question) {
      unsavedQuestions_.push_back(question);
      return unsavedAnswer_;
    };
    Prompts().tellError = [this](QWidget*, const QString& text) { errors_.push_back(text.toStdString()); };
    Prompts().tellInformation = [this](QWidget*, const QString& text) { information_.push_back(text.toStdString()); };
    window_ = std::make_unique<EditorWindow>();
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  void TearDown() override {
    if (window_ != nullptr) window_->setWindowModified(false);
    window_.reset();
    SetSaveStepFaultsForTesting(nullptr);
    RestoreDefaultPrompts();
    PrintingTest::TearDown();
  }

  QLineEdit* Line(const char* key) { return qobject_cast<QLineEdit*>(window_->Field(QLatin1String(key))); }

  // Clicks into the field and types, as a user does.
  void Type(const char* key, const QString& text) {
    QWidget* field = window_->Field(QLatin1String(key));
    field->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), text);
  }
  void Keys(QKeyCombination keys) { QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers()); }

  std::string Finding(const char* key) { return window_->FindingAt(QLatin1String(key)).toStdString(); }

  std::unique_ptr<EditorWindow> window_;
  std::deque<QString> fileAnswers_;
  int fileQuestions_ = 0;
  EditorPrompts::Unsaved unsavedAnswer_ = EditorPrompts::Unsaved::Cancel;
  std::vector<QString> unsavedQuestions_;
  std::vector<std::string> errors_;
  std::vector<std::string> information_;
};

// The field a widget with the focus belongs to (a date field's focus may rest on its inner editor).
QString FocusedName(EditorWindow& window) {
  for (QWidget* widget = QApplication::focusWidget(); widget != nullptr && widget != &window; widget = widget->parentWidget()) {
    if (!widget->accessibleName().isEmpty()) return widget->accessibleName();
  }
  return QStringLiteral("(none)");
}

TEST_F(EditorWindowTest, TheCursorStartsAtTheSerialAndTabFollowsTheFormsReadingOrder) {
  QStringList expected = {U("일련번호")};
  for (const char* party : {"공급자", "공급받는자"}) {
    for (const char* caption : {"등록번호", "상호(법인명)", "성명", "사업장주소", "업태", "종목"}) {
      expected << U(party) + QLatin1Char(' ') + U(caption);
    }
  }
  expected << U("작성") << U("공급가액") << U("세액");
  for (int row = 1; row <= 4; ++row) {
    for (const char* caption : {"월일", "품목", "규격", "수량", "단가", "공급가액", "세액", "비고"}) {
      expected << QStringLiteral("%1 %2").arg(U(caption)).arg(row);
    }
  }
  expected << U("합계금액") << U("영수/청구") << U("단가 인쇄");
  ASSERT_EQ(expected.size(), 1 + 12 + 3 + 32 + 3);

  QStringList visited;
  for (int i = 0; i < expected.size(); ++i) {
    visited << FocusedName(*window_);
    Keys(Qt::Key_Tab);
  }
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(window_->windowTitle(), U("세금계산서 작성[*]"));
  EXPECT_LE(window_->width(), 1280);
  EXPECT_LE(window_->height(), 800);
  // A new invoice is dated today.
  EXPECT_EQ(qobject_cast<QDateEdit*>(window_->Field(QStringLiteral("date")))->date(), QDate::currentDate());
}

}  // namespace
