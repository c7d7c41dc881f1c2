/*
 * Drives the invoice editor window as a user would, with key clicks, input-method commits and
 * scripted answers to every question the window asks, then checks its fields, findings, title,
 * saved bytes, preview image and print jobs. The EditorWindowTest fixture swaps each prompt for a
 * lambda that reads its answer from a fixture member and records what was asked, so a test sets
 * the answer before pressing the key that leads to the prompt. Printing from the base fixture
 * lands in jobs_, so pages made from the editor can be compared with pages made from hand-written
 * files. Operations and FocusedName reduce pages and the focus to comparable values. SheetViewTest
 * checks that a partly repainted sheet equals one painted whole.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QInputMethodEvent>
#include <QTest>
#include <cerrno>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/PrintCommand.h"
#include "app/Program.h"
#include "app/editor/EditorWindow.h"
#include "app/editor/SheetPreview.h"
#include "input/JsonInvoiceFile.h"
#include "input/InvoiceDraft.h"
#include "platform/Printer.h"
#include "platform/SaveFileWhole.h"
#include "tests/support/PageQueries.h"
#include "tests/support/PrivateCupsServer.h"
#include "tests/support/TestFiles.h"

namespace {

// Turns a UTF-8 literal into a QString; the Korean captions and values below are written in the
// source as UTF-8.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Types into the focused widget as a user does: ASCII keys one by one, every other character
// (Hangul) committed by the input method, as a Korean keyboard's composition ends.
void TypeText(const QString& text) {
  for (const QChar c : text) {
    // A code point below 0x80 has a key of its own, and toLatin1 returns that same character, so
    // keyClick types it directly.
    if (c.unicode() < 0x80) {
      QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    } else {
      // Each other character is sent as one commit event with no preedit text, so the widget
      // receives it as finished text in a single step.
      QInputMethodEvent commit;
      commit.setCommitString(QString(c));
      QApplication::sendEvent(QApplication::focusWidget(), &commit);
    }
  }
}

// The editor in a scratch folder with the sample stamp, printing into memory, its questions
// answered by the test: file names from fileAnswers_, the unsaved-changes question with
// unsavedAnswer_; what it asks and tells is kept.
class EditorWindowTest : public PrintingTest {
 protected:
  // Every prompt is replaced before the window is created. The window must then be active, because
  // key clicks go to QApplication::focusWidget(), which is null while no widget of the application
  // has the focus.
  void SetUp() override {
    PrintingTest::SetUp();
    // Answers are handed out in the order they were queued, and an empty string comes back once
    // the queue is empty. Each call is counted, so a test can show that a save asked for no name
    // (for example, the count stays at 1 after a second save).
    Prompts().chooseFile = [this](QWidget*, EditorPrompts::FileChoice, const QString&) {
      ++fileQuestions_;
      if (fileAnswers_.empty()) return QString();
      const QString answer = fileAnswers_.front();
      fileAnswers_.pop_front();
      return answer;
    };
    // Records the question and returns whatever unsavedAnswer_ holds at that moment, so a test can
    // change the answer between steps.
    Prompts().askUnsaved = [this](QWidget*, const QString& question) {
      unsavedQuestions_.push_back(question);
      return unsavedAnswer_;
    };
    // Records the list of offered queues and returns printerAnswer_: std::nullopt for a cancelled
    // choice, an empty string for the default printer, or a queue name.
    Prompts().choosePrinter = [this](QWidget*, const QStringList& queues) {
      offeredQueues_.push_back(queues);
      return printerAnswer_;
    };
    // Stored as std::string so that gtest can print them in failure messages. Tests check their
    // counts after each step.
    Prompts().tellError = [this](QWidget*, const QString& text) { errors_.push_back(text.toStdString()); };
    Prompts().tellInformation = [this](QWidget*, const QString& text) { information_.push_back(text.toStdString()); };
    window_ = std::make_unique<EditorWindow>();
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  // The modified mark is cleared first, so the window is destroyed as one with nothing unsaved,
  // whatever edits a test left behind. The save faults and the default prompts are restored before
  // the base teardown, so the next test does not start with them.
  void TearDown() override {
    if (window_ != nullptr) window_->setWindowModified(false);
    window_.reset();
    SetSaveStepFaultsForTesting(nullptr);
    RestoreDefaultPrompts();
    PrintingTest::TearDown();
  }

  // Returns nullptr for a field that is not a QLineEdit, such as "date" (a QDateEdit) or "receipt"
  // (a QComboBox).
  QLineEdit* Line(const char* key) { return qobject_cast<QLineEdit*>(window_->Field(QLatin1String(key))); }

  // Clicks into the field and types, as a user does.
  void Type(const char* key, const QString& text) {
    // The typed text follows what the field already holds. For example, "0000000" typed into a
    // supply of "1000" gives 10000000000.
    QWidget* field = window_->Field(QLatin1String(key));
    field->setFocus();
    TypeText(text);
  }
  // Splits the combination into its key and its modifiers, so Qt::CTRL | Qt::Key_S arrives at the
  // focused widget as Ctrl+S.
  void Keys(QKeyCombination keys) { QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers()); }

  // The check text the window shows at that field; it is empty when the field has no finding.
  std::string Finding(const char* key) { return window_->FindingAt(QLatin1String(key)).toStdString(); }

  std::unique_ptr<EditorWindow> window_;
  // A deque, because answers are taken from the front in the order the test queued them.
  std::deque<QString> fileAnswers_;
  int fileQuestions_ = 0;
  // Cancel by default, under which close() returns false, as the unsaved-changes test shows.
  EditorPrompts::Unsaved unsavedAnswer_ = EditorPrompts::Unsaved::Cancel;
  std::vector<QString> unsavedQuestions_;
  std::vector<QStringList> offeredQueues_;
  std::optional<QString> printerAnswer_ = QString();  // the default printer
  std::vector<std::string> errors_;
  std::vector<std::string> information_;
};

// The field a widget with the focus belongs to (a date field's focus may rest on its inner editor).
QString FocusedName(EditorWindow& window) {
  // Walks up from the focused widget and returns the first accessible name it finds. It stops
  // before the window itself, so the window's own name is never returned, and it returns "(none)"
  // when nothing inside the window has the focus.
  for (QWidget* widget = QApplication::focusWidget(); widget != nullptr && widget != &window; widget = widget->parentWidget()) {
    if (!widget->accessibleName().isEmpty()) return widget->accessibleName();
  }
  return QStringLiteral("(none)");
}

// The focus is recorded before each Tab, so the first entry checks where the cursor starts and the
// last Tab is never checked.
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
  // Counts the expected fields: 1 serial, 6 captions for each of 2 parties (12), 3 invoice
  // amounts, 8 captions for each of 4 rows (32), and 3 closing fields, for 51 in all. This catches
  // a miscounted list before the walk.
  ASSERT_EQ(expected.size(), 1 + 12 + 3 + 32 + 3);

  QStringList visited;
  for (int i = 0; i < expected.size(); ++i) {
    visited << FocusedName(*window_);
    Keys(Qt::Key_Tab);
  }
  EXPECT_EQ(visited, expected);
  // "[*]" is Qt's placeholder for the modified mark in a window title.
  EXPECT_EQ(window_->windowTitle(), U("세금계산서 작성[*]"));
  EXPECT_LE(window_->width(), 1280);
  EXPECT_LE(window_->height(), 800);
  // A new invoice is dated today.
  EXPECT_EQ(qobject_cast<QDateEdit*>(window_->Field(QStringLiteral("date")))->date(), QDate::currentDate());
}

// A valid invoice whose fields the tests below change.
const char* const kValidInvoice = R"({"date": "2024-03-05", "supplier": {"registration": "123-45-67891", "name": "상호"},
  "buyer": {"registration": "220-81-62123"}, "supply": 1000, "items": [{"name": "점검비", "supply": 1000}]})";

// What matters of a page's operations for comparing two prints: where each one goes and what it writes.
std::vector<std::string> Operations(const PageRecord& page) {
  // One line per operation. The pen colour is packed as red*65536+green*256+blue, so red 1, green
  // 2 and blue 3 give 66051. Images are compared by width only.
  std::vector<std::string> lines;
  for (const DeviceOp& op : page.ops) {
    lines.push_back(QStringLiteral("%1 %2,%3 %4,%5 %6 %7x%8 %9 %10")
                        .arg(static_cast<int>(op.kind))
                        .arg(op.from.x()).arg(op.from.y()).arg(op.to.x()).arg(op.to.y())
                        .arg(op.unicode)
                        .arg(op.cell.width()).arg(op.cell.height())
                        .arg(op.image.width())
                        .arg(op.pen.Color.red * 65536 + op.pen.Color.green * 256 + op.pen.Color.blue)
                        .toStdString());
  }
  return lines;
}

// Tabs are counted from the serial at position 0 of the reading order: 1 to supplier registration,
// 1 to supplier name, 5 to buyer registration (7), 1 to buyer name (8), 6 to supply (14), 1 to tax
// (15), 2 to the first item's name (17), 2 to quantity (19), 1 to unit price (20). The date is
// never typed, so it stays today.
TEST_F(EditorWindowTest, ATypedInvoiceIsSavedCanonicallyAndPrintsAsTheSameInvoiceWrittenByHand) {
  // From the serial, Tab by Tab, as a clerk fills in the form.
  const struct {
    int tabs;  // before typing
    const char* text;
  } typing[] = {
      {1, "123-45-67891"}, {1, "상호"}, {5, "220-81-62123"}, {1, "공급받는회사"}, {6, "1000"},
      {1, "100"},  // the tax a tenth of the supply: left for the reader to compute
      {2, "점검비"}, {2, "2"}, {1, "500"},
  };
  for (const auto& step : typing) {
    for (int i = 0; i < step.tabs; ++i) Keys(Qt::Key_Tab);
    TypeText(U(step.text));
  }
  // The item's supply is offered from quantity and unit price; tax and total are left to the reader.
  EXPECT_EQ(Line("items[0].supply")->text(), QStringLiteral("1000"));
  // The placeholders show what would be computed, not what is stored: a tax of 1000 / 10 = 100,
  // and a total of 1000 + 100 = 1100.
  EXPECT_EQ(Line("tax")->placeholderText(), QStringLiteral("100"));
  EXPECT_EQ(Line("total")->placeholderText(), QStringLiteral("1100"));
  EXPECT_TRUE(window_->isWindowModified());

  const QString path = scratch_.FilePath(QStringLiteral("typed.json"));
  // Queued before Ctrl+S because the window has no file yet and asks for one.
  fileAnswers_.push_back(path);
  Keys(Qt::CTRL | Qt::Key_S);
  // The message after an ASSERT or EXPECT is evaluated only when the check fails, so front() is
  // read only from a non-empty vector.
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_TRUE(information_.empty()) << information_.front();
  EXPECT_FALSE(window_->isWindowModified());
  EXPECT_EQ(window_->windowTitle(), U("세금계산서 작성 - typed.json[*]"));
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  // The canonical form uses two-space indents, a fixed key order and a final newline. Quantity and
  // unit price stay strings, supply is a number, and the file holds no tax key.
  EXPECT_EQ(QString::fromUtf8(ReadFileBytes(path)).toStdString(),
            QStringLiteral("{\n"
                           "  \"date\": \"%1\",\n"
                           "  \"supplier\": {\n"
                           "    \"registration\": \"123-45-67891\",\n"
                           "    \"name\": \"상호\"\n"
                           "  },\n"
                           "  \"buyer\": {\n"
                           "    \"registration\": \"220-81-62123\",\n"
                           "    \"name\": \"공급받는회사\"\n"
                           "  },\n"
                           "  \"supply\": 1000,\n"
                           "  \"items\": [\n"
                           "    {\n"
                           "      \"name\": \"점검비\",\n"
                           "      \"quantity\": \"2\",\n"
                           "      \"unit_price\": \"500\",\n"
                           "      \"supply\": 1000\n"
                           "    }\n"
                           "  ]\n"
                           "}\n")
                .arg(today)
                .toStdString());

  // Both files go through the same reader and printer, so equal operation lists mean the editor's
  // file prints exactly like the hand-written one.
  PrintInvoices(ReadJsonInvoiceFile(path));
  const QByteArray byHand = QStringLiteral(R"({"date": "%1", "supplier": {"registration": "123-45-67891", "name": "상호"},
    "buyer": {"registration": "220-81-62123", "name": "공급받는회사"}, "supply": 1000,
    "items": [{"name": "점검비", "quantity": "2", "unit_price": "500", "supply": 1000}]})").arg(today).toUtf8();
  WriteFileBytes(scratch_.FilePath(QStringLiteral("hand.json")), byHand);
  PrintInvoices(ReadJsonInvoiceFile(scratch_.FilePath(QStringLiteral("hand.json"))));
  ASSERT_EQ(jobs_->size(), 2u);
  ASSERT_EQ(jobs_->at(0).pages.size(), 1u);
  ASSERT_EQ(jobs_->at(1).pages.size(), 1u);
  EXPECT_EQ(Operations(jobs_->at(0).pages[0]), Operations(jobs_->at(1).pages[0]));
  // The buyer's name is written twice on the one page.
  EXPECT_EQ(TextsWritten(jobs_->at(0).pages[0].ops, Cp949("공급받는회사")).size(), 2u);
}

// Each typed text is appended to what the valid file put in the field, and then erased with one
// Backspace per character. Examples: supply 1000 plus "0" gives 10000, which no longer matches the
// items' 1000; a tax of 150 is neither 0 nor 100.
TEST_F(EditorWindowTest, EachCheckAppearsAtItsFieldAsTypedAndGoesWhenMended) {
  const QString path = scratch_.FilePath(QStringLiteral("valid.json"));
  WriteFileBytes(path, kValidInvoice);
  ASSERT_TRUE(window_->OpenFile(path));
  const struct {
    const char* key;
    const char* typed;  // after what the field holds
    const char* finding;
  } cases[] = {
      {"buyer.name", "가ก", "character 2 (U+0E01) is not in code page 949, so it cannot be printed"},
      {"items[0].unit_price", "1,000",
       "\"1,000\" is not a plain number; write it like \"12500\" or \"12.5\", without grouping commas or units"},
      {"total", "1200", "1200 is not supply + tax = 1000 + 100 = 1100"},
      {"supply", "0000000", "10000000000 is outside the amounts the form holds (-2147483648 to 2147483647)"},
      {"supply", "0", "warning: the items' supply values add up to 1000, not the invoice's supply 10000"},
      {"tax", "150", "warning: the tax 150 is neither 0 nor a tenth of the supply value 1000, which is 100"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Finding(c.key), "") << c.key;
    Type(c.key, U(c.typed));
    EXPECT_EQ(Finding(c.key), c.finding) << c.key;
    // In words beside the field, not only in colour.
    const auto* label = window_->findChild<QLabel*>(QLatin1String(c.key) + QStringLiteral(":finding"));
    ASSERT_NE(label, nullptr) << c.key;
    EXPECT_TRUE(label->isVisible()) << c.key;
    // One Backspace per UTF-16 unit, which is one per character for these texts.
    for (qsizetype i = 0; i < U(c.typed).size(); ++i) Keys(Qt::Key_Backspace);
    EXPECT_EQ(Finding(c.key), "") << c.key;
    EXPECT_FALSE(label->isVisible()) << c.key;
  }
  // Mended, the invoice is the file as it was.
  EXPECT_EQ(window_->Draft().invoices.at(0), ParseInvoiceDraft(kValidInvoice, QStringLiteral("valid.json")).invoices.at(0));
}

TEST_F(EditorWindowTest, AFileWithAValueTheReaderRefusesOpensWithTheFieldMarked) {
  const QString path = scratch_.FilePath(QStringLiteral("draft.json"));
  QByteArray bytes(kValidInvoice);
  bytes.replace("2024-03-05", "2024-02-30");
  WriteFileBytes(path, bytes);
  // Opening succeeds without any error message; the invalid date is shown as a finding at its
  // field instead.
  ASSERT_TRUE(window_->OpenFile(path));
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(Finding("date"), "\"2024-02-30\" is not a date on the calendar");
  EXPECT_EQ(window_->windowTitle(), U("세금계산서 작성 - draft.json[*]"));
  // Printing refuses it in the reader's words and prints nothing.
  Keys(Qt::CTRL | Qt::Key_P);
  ASSERT_EQ(errors_.size(), 1u);
  // The print refusal names the file and the key in front of the reader's text.
  EXPECT_EQ(errors_[0], "draft.json: date: \"2024-02-30\" is not a date on the calendar");
  EXPECT_TRUE(jobs_->empty());
  // Saved as a draft, with a word that it will not print; its bytes are unchanged.
  Keys(Qt::CTRL | Qt::Key_S);
  ASSERT_EQ(information_.size(), 1u);
  EXPECT_EQ(information_[0], "The draft was saved, but taxprint --print will refuse it: date: \"2024-02-30\" is not a date on the calendar");
  // The expected bytes are the canonical JSON of the same draft, so the save writes the canonical
  // form and keeps the invalid date as it was.
  EXPECT_EQ(ReadFileBytes(path), CanonicalInvoiceJson(ParseInvoiceDraft(bytes, QStringLiteral("draft.json"))));
}

TEST_F(EditorWindowTest, AFileThatIsNoInvoiceFileIsRefusedAndTheWindowStaysAsItWas) {
  Type("serial", QStringLiteral("AB12345678"));
  WriteFileBytes(scratch_.FilePath(QStringLiteral("bad.json")), "{\"date\": \"2024-03-05\", \"sirial\": \"x\"}");
  WriteFileBytes(scratch_.FilePath(QStringLiteral("broken.json")), "{\"date\": ");
  // Discard lets the unsaved-changes question pass, so only the file's refusal can keep the edited
  // serial in the window.
  unsavedAnswer_ = EditorPrompts::Unsaved::Discard;
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"bad.json", "bad.json: sirial: unknown key; did you mean \"serial\"?"},
      {"broken.json", "broken.json:1:10: "},
  };
  for (const auto& c : cases) {
    errors_.clear();
    fileAnswers_.push_back(scratch_.FilePath(QLatin1String(c.file)));
    Keys(Qt::CTRL | Qt::Key_O);
    ASSERT_EQ(errors_.size(), 1u) << c.file;
    // Skips any folder in front of the file name, then tests that the rest starts with the
    // expected message. For broken.json only "1:10: " is fixed: the text {"date": has 9
    // characters, so column 10 is where the missing value should begin.
    EXPECT_EQ(errors_[0].substr(errors_[0].find(c.file)).rfind(c.message, 0), 0u) << errors_[0];
    EXPECT_EQ(Line("serial")->text(), QStringLiteral("AB12345678"));
    EXPECT_EQ(window_->windowTitle(), U("세금계산서 작성[*]"));
    EXPECT_TRUE(window_->isWindowModified());
  }
}

TEST_F(EditorWindowTest, UnsavedChangesAreSavedDiscardedOrKeptAsTheUserAnswers) {
  // Nothing changed: nothing is asked.
  Keys(Qt::CTRL | Qt::Key_N);
  EXPECT_TRUE(unsavedQuestions_.empty());

  Type("serial", QStringLiteral("X"));
  EXPECT_TRUE(window_->isWindowModified());
  unsavedAnswer_ = EditorPrompts::Unsaved::Cancel;
  // First question: Cancel keeps the window open.
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(window_->isVisible());
  Keys(Qt::CTRL | Qt::Key_N);
  // The second question comes from Ctrl+N under Cancel, which leaves the serial as it was.
  ASSERT_EQ(unsavedQuestions_.size(), 2u);
  EXPECT_EQ(unsavedQuestions_[0].toStdString(), "The invoices have unsaved changes. Save them?");
  EXPECT_EQ(Line("serial")->text(), QStringLiteral("X"));

  unsavedAnswer_ = EditorPrompts::Unsaved::Discard;
  Keys(Qt::CTRL | Qt::Key_N);
  EXPECT_EQ(Line("serial")->text(), QString());
  EXPECT_FALSE(window_->isWindowModified());

  Type("serial", QStringLiteral("Y"));
  unsavedAnswer_ = EditorPrompts::Unsaved::Save;
  const QString path = scratch_.FilePath(QStringLiteral("kept.json"));
  fileAnswers_.push_back(path);
  EXPECT_TRUE(window_->close());
  // The third question comes from Ctrl+N under Discard, and the fourth from this close, answered
  // with Save into kept.json.
  EXPECT_EQ(unsavedQuestions_.size(), 4u);
  EXPECT_TRUE(ReadFileBytes(path).contains("\"serial\": \"Y\""));
}

TEST_F(EditorWindowTest, AFailedSaveSaysWhyAndLeavesTheOldFileAndTheWindowAsTheyWere) {
  const QString path = scratch_.FilePath(QStringLiteral("valid.json"));
  WriteFileBytes(path, kValidInvoice);
  ASSERT_TRUE(window_->OpenFile(path));
  Type("buyer.name", U("새이름"));
  // Each pass makes one save step fail with ENOSPC. The error carries the system's text for it,
  // the old bytes stay, no extra file is left in the folder, and the edit is still marked as
  // unsaved.
  for (const SaveStep step : {SaveStep::Write, SaveStep::Rename}) {
    errors_.clear();
    SetSaveStepFaultsForTesting([step](SaveStep now) { return now == step ? ENOSPC : 0; });
    Keys(Qt::CTRL | Qt::Key_S);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "Cannot save the file " + path.toStdString() + ": No space left on device");
    EXPECT_EQ(ReadFileBytes(path), QByteArray(kValidInvoice));
    EXPECT_EQ(scratch_.Files(), QStringList{QStringLiteral("valid.json")});
    EXPECT_TRUE(window_->isWindowModified());
    EXPECT_EQ(Line("buyer.name")->text(), U("새이름"));
  }
  // The next try works.
  SetSaveStepFaultsForTesting(nullptr);
  Keys(Qt::CTRL | Qt::Key_S);
  // Still the single error left from the Rename pass, because errors_ is cleared only at the start
  // of each pass, so this save added none.
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_FALSE(window_->isWindowModified());
  EXPECT_TRUE(QString::fromUtf8(ReadFileBytes(path)).contains(U("\"name\": \"새이름\"")));
}

TEST_F(EditorWindowTest, ThePreviewFollowsATypedCharacterAndIsThePrintedSheet) {
  const QString path = scratch_.FilePath(QStringLiteral("valid.json"));
  WriteFileBytes(path, kValidInvoice);
  ASSERT_TRUE(window_->OpenFile(path));
  auto* zoom = window_->findChild<QComboBox*>(QStringLiteral("zoom"));
  auto* copies = window_->findChild<QComboBox*>(QStringLiteral("copies"));
  // A4 at 96 dots per inch: 210 mm is 8.27 in × 96 ≈ 794, and 297 mm is 11.69 in × 96 ≈ 1123.
  zoom->setCurrentIndex(1);  // 100 %: 96 of the page's 600 pixels per inch
  EXPECT_EQ(window_->PreviewImage().size(), QSize(794, 1123));  // A4 at 96 dots per inch
  copies->setCurrentIndex(1);
  // The second copies choice gives half the height, 1123 / 2 rounded down to 561.
  EXPECT_EQ(window_->PreviewImage().size(), QSize(794, 561));
  copies->setCurrentIndex(0);

  // Fitted to the width, the page follows the window's width.
  zoom->setCurrentIndex(0);
  const int fitted = window_->PreviewImage().width();
  window_->resize(window_->width() - 200, window_->height());
  QApplication::processEvents();
  // At index 0 the preview is sized from the window's width, so a window narrowed by 200 pixels
  // gives a narrower image.
  EXPECT_LT(window_->PreviewImage().width(), fitted);
  zoom->setCurrentIndex(1);

  const QImage before = window_->PreviewImage();
  Type("buyer.name", U("가"));
  const QImage typed = window_->PreviewImage();
  EXPECT_NE(typed, before);
  Keys(Qt::Key_Backspace);
  // Erasing the character gives back exactly the earlier image, pixel for pixel.
  EXPECT_EQ(window_->PreviewImage(), before);
  Type("buyer.name", U("가"));

  // The sheet a print of the same invoice gets, painted the same way, is the preview: also
  // after a character typed beside the stamp, whose picture is smoothed a shade apart where a
  // repaint's clip would cut it.
  const PrivateCupsServer server;  // asked for its queues; the default printer prints into memory
  ASSERT_TRUE(server.Running());
  for (const char* key : {"buyer.name", "supplier.representative", "supplier.name"}) {
    SCOPED_TRACE(key);
    // buyer.name already has its character from the step before this loop. The other fields get
    // theirs here, and each round keeps the characters typed in earlier rounds.
    if (QLatin1String(key) != QLatin1String("buyer.name")) Type(key, U("가"));
    // Cleared so that each round's single job is at the front.
    jobs_->clear();
    Keys(Qt::CTRL | Qt::Key_P);
    ASSERT_TRUE(errors_.empty()) << errors_.front();
    ASSERT_EQ(jobs_->size(), 1u);
    ASSERT_EQ(jobs_->front().pages.size(), 1u);
    PagePainter painter;
    // The printed page, painted at 96/600 with both copies, must equal the preview pixel for
    // pixel.
    EXPECT_EQ(PaintSheet(jobs_->front().pages[0], 96.0 / 600.0, PreviewCopies::Both, painter), window_->PreviewImage());
  }
}

TEST_F(EditorWindowTest, PrintingAndExportingMakeOneJobOfAllInvoicesAndTheNextTryWorksAfterAFault) {
  // Print asks the print server for its queues; the answer chooses the default printer (memory).
  const PrivateCupsServer server;
  ASSERT_TRUE(server.Running());
  const QString path = scratch_.FilePath(QStringLiteral("valid.json"));
  WriteFileBytes(path, kValidInvoice);
  ASSERT_TRUE(window_->OpenFile(path));
  window_->findChild<QPushButton*>(QStringLiteral("Duplicate"))->click();
  EXPECT_EQ(window_->Draft().invoices.size(), 2u);
  // The copy becomes the current invoice, at index 1, so the buyer name typed next changes only
  // the second page.
  EXPECT_EQ(window_->CurrentInvoice(), 1);
  Type("buyer.name", U("둘째"));
  Keys(Qt::CTRL | Qt::Key_P);
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  ASSERT_EQ(jobs_->size(), 1u);
  ASSERT_EQ(jobs_->front().pages.size(), 2u);
  EXPECT_TRUE(TextsWritten(jobs_->front().pages[0].ops, Cp949("둘째")).empty());
  EXPECT_EQ(TextsWritten(jobs_->front().pages[1].ops, Cp949("둘째")).size(), 2u);

  // A PDF file the user agreed to replace is replaced once the new one is whole.
  // A name the new file cannot take (a folder's) fails, says why and leaves nothing behind.
  ASSERT_TRUE(QDir(scratch_.Path()).mkdir(QStringLiteral("folder.pdf")));
  fileAnswers_.push_back(scratch_.FilePath(QStringLiteral("folder.pdf")));
  Keys(Qt::CTRL | Qt::Key_E);
  ASSERT_EQ(errors_.size(), 1u);
  // The folder cannot be replaced, and Files() lists only valid.json, so no temporary file is left
  // behind.
  EXPECT_EQ(errors_[0], "Cannot write the PDF file " + scratch_.FilePath(QStringLiteral("folder.pdf")).toStdString() + ": Is a directory");
  EXPECT_EQ(scratch_.Files(), QStringList{QStringLiteral("valid.json")});
  const QString pdf = scratch_.FilePath(QStringLiteral("out.pdf"));
  WriteFileBytes(pdf, "old");
  fileAnswers_.push_back(pdf);
  Keys(Qt::CTRL | Qt::Key_E);
  // Still the single error from the folder attempt, so this export succeeded.
  EXPECT_EQ(errors_.size(), 1u) << errors_.back();
  EXPECT_EQ(PdfPages(pdf), 2);
  EXPECT_EQ(scratch_.Files(), (QStringList{QStringLiteral("out.pdf"), QStringLiteral("valid.json")}));
  // Exporting writes only the PDF file and adds no job to the in-memory printer.
  EXPECT_EQ(jobs_->size(), 1u);
}

TEST_F(EditorWindowTest, UnderAKoreanLocaleEverythingTheWindowShowsIsKorean) {
  // The translators are removed before any text is read, so only texts the window took in while it
  // was being built are checked.
  InstallTranslators(QStringLiteral("ko-KR"));
  EditorWindow korean;
  RemoveTranslators();
  QStringList texts = {korean.windowTitle()};
  for (QAction* action : korean.findChildren<QAction*>()) texts << action->text();
  for (QMenu* menu : korean.menuBar()->findChildren<QMenu*>()) texts << menu->title();
  for (QPushButton* button : korean.findChildren<QPushButton*>()) texts << button->text();
  for (QLabel* label : korean.findChildren<QLabel*>()) texts << label->text();
  for (QCheckBox* box : korean.findChildren<QCheckBox*>()) texts << box->text();
  for (QComboBox* choice : korean.findChildren<QComboBox*>()) {
    for (int i = 0; i < choice->count(); ++i) texts << choice->itemText(i);
  }
  for (QWidget* widget : korean.findChildren<QWidget*>()) texts << widget->accessibleName();
  // Many widgets have no accessible name; the empty strings are dropped before checking.
  texts.removeAll(QString());
  // Guards against a near-empty collection passing the Latin-letter check trivially.
  ASSERT_GT(texts.size(), 100);
  // Latin letters only in names that have no Korean (PDF) and in the keys of menu entries,
  // "(&F)", as Korean programs write them; digits and signs are any language's.
  static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
  static const QRegularExpression mnemonic(QStringLiteral("\\(&[A-Z]\\)"));
  // Taken by value because remove() changes the string. "PDF" and mnemonics such as "(&F)" are
  // removed, and any Latin letter left is a failure.
  for (QString text : texts) {
    EXPECT_FALSE(text.remove(QStringLiteral("PDF")).remove(mnemonic).contains(latin)) << text.toStdString();
  }
  EXPECT_TRUE(texts.contains(U("새로 만들기(&N)")));
}

TEST_F(EditorWindowTest, SavingAnUnchangedCanonicalFileChangesNoByte) {
  const QString path = scratch_.FilePath(QStringLiteral("sample.json"));
  const QByteArray canonical = CanonicalInvoiceJson(
      ParseInvoiceDraft(ReadFileBytes(SourcePath(QStringLiteral("examples/sample.json"))), QStringLiteral("sample.json")));
  // The canonical sample holds an empty serial as a key with an empty string, which must survive a
  // type-and-erase.
  ASSERT_TRUE(canonical.contains("\"serial\": \"\""));
  WriteFileBytes(path, canonical);
  ASSERT_TRUE(window_->OpenFile(path));
  // Typed and taken back: the empty serial the file had stays.
  Type("serial", QStringLiteral("X"));
  Keys(Qt::Key_Backspace);
  // Invoice 1 is selected before saving, so the save starts from another invoice than the one just
  // edited.
  window_->SelectInvoice(1);
  Keys(Qt::CTRL | Qt::Key_S);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(ReadFileBytes(path), canonical);
}

}  // namespace

namespace {

TEST_F(EditorWindowTest, AnElectronicInvoiceOpensAsANewUnsavedInvoiceThatSavesAsJsonUnderANewName) {
  const QString xml = scratch_.FilePath(QStringLiteral("e-tax-invoice.xml"));
  const QByteArray document = ReadFileBytes(SourcePath(QStringLiteral("examples/e-tax-invoice.xml")));
  WriteFileBytes(xml, document);
  ASSERT_TRUE(window_->OpenFile(xml));
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  // The document gives no serial, so the field stays empty.
  EXPECT_EQ(Line("serial")->text(), QString());
  EXPECT_EQ(Line("supplier.name")->text(), U("한빛상사"));
  EXPECT_EQ(Line("buyer.representative")->text(), U("이푸른"));
  EXPECT_EQ(Line("supply")->text(), QStringLiteral("150000"));
  EXPECT_EQ(qobject_cast<QDateEdit*>(window_->Field(QStringLiteral("date")))->date(), QDate(2024, 3, 15));
  // Items in their sequence's order, not the document's.
  EXPECT_EQ(Line("items[0].name")->text(), U("유지보수"));
  EXPECT_EQ(Line("items[1].quantity")->text(), QStringLiteral("2.5"));
  EXPECT_EQ(qobject_cast<QComboBox*>(window_->Field(QStringLiteral("receipt")))->currentText(), U("청구"));
  // New and unsaved: no name of its own, and closing asks.
  EXPECT_EQ(window_->FilePath(), QString());
  EXPECT_EQ(window_->windowTitle(), U("세금계산서 작성[*]"));
  EXPECT_TRUE(window_->isWindowModified());
  EXPECT_FALSE(window_->close());
  EXPECT_EQ(unsavedQuestions_.size(), 1u);

  // Save asks for a name, suggesting the document's with .json, and writes JSON there.
  const QString saved = scratch_.FilePath(QStringLiteral("saved.json"));
  QString suggested;
  // Replaced to capture the suggested name. It still counts calls, so the later save can show that
  // no new question was asked.
  Prompts().chooseFile = [&](QWidget*, EditorPrompts::FileChoice, const QString& suggestion) {
    ++fileQuestions_;
    suggested = suggestion;
    return saved;
  };
  Keys(Qt::CTRL | Qt::Key_S);
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(fileQuestions_, 1);
  // The suggestion keeps the document's folder and name and changes .xml to .json.
  EXPECT_EQ(suggested, scratch_.FilePath(QStringLiteral("e-tax-invoice.json")));
  EXPECT_EQ(ReadFileBytes(xml), document);
  EXPECT_TRUE(ReadFileBytes(saved).startsWith("{\n  \"stamp\": null,\n")) << ReadFileBytes(saved).toStdString();
  EXPECT_EQ(window_->windowTitle(), U("세금계산서 작성 - saved.json[*]"));
  EXPECT_FALSE(window_->isWindowModified());
  Type("serial", QStringLiteral("0000000007"));
  Keys(Qt::CTRL | Qt::Key_S);
  // Still 1: once saved, the file is the window's own, and saving again asks nothing.
  EXPECT_EQ(fileQuestions_, 1);  // now it is the window's file

  // What was saved prints as the document prints, but for the serial typed since.
  window_->setWindowModified(false);
  // Job 0 is the file with serial 0000000007. Job 1 is the file after the serial is cleared and
  // saved again, and job 2 is the XML document, so only jobs 1 and 2 must be equal.
  PrintInvoices(ReadJsonInvoiceFile(saved));
  Line("serial")->clear();
  Keys(Qt::CTRL | Qt::Key_S);
  PrintInvoices(ReadJsonInvoiceFile(saved));
  PrintInvoices(ReadJsonInvoiceFile(xml));
  ASSERT_EQ(jobs_->size(), 3u);
  EXPECT_NE(Operations(jobs_->at(0).pages.at(0)), Operations(jobs_->at(2).pages.at(0)));
  EXPECT_EQ(Operations(jobs_->at(1).pages.at(0)), Operations(jobs_->at(2).pages.at(0)));
  EXPECT_EQ(TextsWritten(jobs_->at(1).pages.at(0).ops, Cp949("한빛상사")).size(), 2u);
}

TEST_F(EditorWindowTest, ANameNoFileHasYetOpensANewInvoiceThatSavesThereUnasked) {
  const QString path = scratch_.FilePath(QStringLiteral("new.json"));
  // No file is created until the first save; the window only takes the name.
  ASSERT_TRUE(window_->OpenForEditing(path));
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(window_->FilePath(), path);
  EXPECT_EQ(window_->windowTitle(), U("세금계산서 작성 - new.json[*]"));
  EXPECT_FALSE(window_->isWindowModified());
  EXPECT_TRUE(scratch_.Files().isEmpty());
  Type("buyer.name", U("새거래처"));
  Keys(Qt::CTRL | Qt::Key_S);
  // No name is asked for: the save goes to the path given at opening.
  EXPECT_EQ(fileQuestions_, 0);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_TRUE(QString::fromUtf8(ReadFileBytes(path)).contains(U("\"name\": \"새거래처\"")));
}

TEST_F(EditorWindowTest, PrintOffersTheServersQueuesAndTheNextTryWorksAfterASilentServer) {
  const QString path = scratch_.FilePath(QStringLiteral("valid.json"));
  WriteFileBytes(path, kValidInvoice);
  ASSERT_TRUE(window_->OpenFile(path));
  {
    // A bound of 300 ms, which the message gives as 0.3 s. The bound and the silent server both
    // end with this block.
    const ShortPrintServerBound bound(300);
    const SilentPrintServer silent;
    Keys(Qt::CTRL | Qt::Key_P);
    EXPECT_EQ(errors_, std::vector<std::string>{"The print server \"" + silent.Socket().toStdString() + "\" did not answer within 0.3 s."});
    EXPECT_TRUE(offeredQueues_.empty());
  }
  PrivateCupsServer server;
  ASSERT_TRUE(server.Running());
  int rc = -1;
  // Adds a queue named Annex on the private server that prints to /dev/null; rc must be 0 for the
  // offer below to include it.
  server.Admin(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QStringLiteral("Annex"), QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("file:///dev/null")}, &rc);
  ASSERT_EQ(rc, 0);
  printerAnswer_ = QStringLiteral("Annex");
  Keys(Qt::CTRL | Qt::Key_P);
  EXPECT_EQ(errors_.size(), 1u) << errors_.back();
  // The offer lists Annex and the server's own queue in this order.
  EXPECT_EQ(offeredQueues_, (std::vector<QStringList>{{QStringLiteral("Annex"), QString::fromLatin1(PrivateCupsServer::kQueue)}}));
  EXPECT_TRUE(jobs_->empty());  // not the default printer
  // The job went to the server, not to memory, and its number is read from the last job target.
  const int job = JobIdFrom(Printer()->LastJobTarget());
  ASSERT_GT(job, 0) << Printer()->LastJobTarget().toStdString();
  EXPECT_TRUE(Printer()->LastJobTarget().contains(QStringLiteral("Annex"))) << Printer()->LastJobTarget().toStdString();
  const QString pdf = scratch_.FilePath(QStringLiteral("job.bin"));
  WriteFileBytes(pdf, ReadFileBytes(server.JobDocument(job)));
  EXPECT_EQ(PdfPages(pdf), 1);

  // Cancelled, nothing is printed; the default printer is the printer's own choice.
  printerAnswer_ = std::nullopt;
  Keys(Qt::CTRL | Qt::Key_P);
  EXPECT_TRUE(jobs_->empty());
  printerAnswer_ = QString();
  Keys(Qt::CTRL | Qt::Key_P);
  EXPECT_EQ(jobs_->size(), 1u);
  EXPECT_EQ(errors_.size(), 1u) << errors_.back();
}

// A sheet whose texts changed is repainted only where they were and are, and the image is the
// whole sheet painted anew, at any scale: also for a text beside the stamp, whose picture Qt
// smooths a shade apart where a clip cuts it.
TEST(SheetViewTest, ARepaintedTextLeavesTheImageTheWholeSheetPaintedAnewAtAnyScale) {
  // Widths run 300, 337, … up to 892, which is 300 + 16 × 37, giving 17 scales in all. Each width
  // is turned into a scale of the sheet's pixel width.
  const QString examples = SourcePath(QStringLiteral("examples"));
  const InvoiceDraft draft = ReadInvoiceDraft(examples + QStringLiteral("/sample.json"));
  TaxPrint record = DraftRecord(draft.invoices.at(0), draft.stamp, examples);
  const PageRecord before = RecordSheet(record);
  // A one-character and a long supplier representative both replace the text beside the stamp,
  // covering a small and a wide changed area.
  for (const char* representative : {"가", "가나다라마바사아자차카타파하"}) {
    record.SupplierOwner = Cp949(representative);
    const PageRecord after = RecordSheet(record);
    for (int width = 300; width <= 900; width += 37) {
      const double scale = static_cast<double>(width) / before.paper.paperPixels.width();
      SCOPED_TRACE(width);
      SheetView view;
      // The first page is shown whole. The second shows only what changed, and its image must
      // equal a fresh full paint of that second page at the same scale.
      view.ShowPage(before, scale, PreviewCopies::Both);
      view.ShowPage(after, scale, PreviewCopies::Both);
      PagePainter painter;
      EXPECT_EQ(view.Image(), PaintSheet(after, scale, PreviewCopies::Both, painter));
    }
  }
}

}  // namespace
