/*
 * Keeps a draft of one or more invoices as JSON objects, shows the current one in a grid of
 * fields, and redraws a preview of the printed sheet after every change. Each field is addressed
 * by a key such as "serial", "buyer.name" or "items[2].supply". An edit goes from the widget
 * through Edited into the draft by SetValueAt, then Refresh checks the draft, puts each finding
 * under its field and redraws the preview. A parallel list, opened_, holds every invoice as the
 * file gave it, so an edit can tell whether the file had a key, and showing_ mutes edit handling
 * while the code itself fills widgets. Dialogs go through the replaceable Prompts(), and printing
 * parses the same canonical JSON that saving writes.
 */
#include "app/editor/EditorWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/PrintCommand.h"
#include "input/InvoiceChecks.h"
#include "input/JsonInvoiceFile.h"
#include "output/DestinationChoice.h"
#include "output/PdfFileDestination.h"
#include "platform/Application.h"
#include "platform/Codepage.h"
#include "platform/Exceptions.h"
#include "platform/Printer.h"
#include "platform/SaveFileWhole.h"

namespace {

// Gives tr() the "Editor" context, the same context the QT_TRANSLATE_NOOP entries in the button
// and menu tables are marked with, so tr(button.text) finds their translations.
struct EditorTexts {
  Q_DECLARE_TR_FUNCTIONS(Editor)
};

// The window's own name, Korean in every language as the paper form's title is.
const QString kTitle = QString::fromUtf8("세금계산서 작성");
// The earliest date a date field holds stands for no date at all.
const QDate kNoDate(1900, 1, 1);
// The 100 % zoom scales the sheet's device pixels by this over kDeviceDpi, so the page appears at
// paper size on a screen of this density.
constexpr double kScreenDpi = 96.0;

// A date field whose Tab leaves the field rather than stepping through year, month and day.
class DateField : public QDateEdit {
 public:
  // Every field the window builds passes true; the special value text is shown while the date
  // equals the minimum, kNoDate, so such a field looks blank.
  explicit DateField(bool mayBeEmpty, QWidget* parent = nullptr) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(kNoDate);
    if (mayBeEmpty) setSpecialValueText(QStringLiteral(" "));
  }

 protected:
  // Calling QWidget's version bypasses the date edit's own handling of Tab, which would otherwise
  // move between the date's sections.
  bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

// Pairs a JSON key with the Korean caption shown beside its field; the caption also makes up the
// field's accessible name.
struct Caption {
  const char* key;
  const char* text;
};

// One party's fields in the order they appear; each key is put after "supplier." or "buyer.".
const Caption kPartyCaptions[] = {
    {"registration", "등록번호"},  {"name", "상호(법인명)"},  {"representative", "성명"},
    {"address", "사업장주소"},     {"business_type", "업태"}, {"business_item", "종목"},
};

// The item columns from left to right; each key is put after "items[row].".
const Caption kItemCaptions[] = {
    {"date", "월일"},  {"name", "품목"},     {"standard", "규격"}, {"quantity", "수량"},
    {"unit_price", "단가"}, {"supply", "공급가액"}, {"tax", "세액"},    {"note", "비고"},
};

QString Korean(const char* text) { return QString::fromUtf8(text); }

// ItemKey(2, "supply") gives "items[2].supply", the shape ItemRow parses back.
QString ItemKey(int row, const char* key) { return QStringLiteral("items[%1].%2").arg(row).arg(QLatin1String(key)); }

// Splits "items[2].supply" into 2 and "supply"; -1 for a key outside the items.
int ItemRow(const QString& key, QString* rest) {
  // Built once; only digits match inside the brackets, so no row read from a key is negative.
  static const QRegularExpression pattern(QStringLiteral("^items\\[(\\d+)\\]\\.(.+)$"));
  const QRegularExpressionMatch match = pattern.match(key);
  if (!match.hasMatch()) return -1;
  *rest = match.captured(2);
  return match.captured(1).toInt();
}

// Keys come in three shapes: an item path, a top-level key with no dot, or a party key one level
// down. A missing row, party or key yields an undefined value, which Edited uses to tell that the
// file never had the key.
QJsonValue ValueAt(const QJsonObject& invoice, const QString& key) {
  QString rest;
  const int row = ItemRow(key, &rest);
  if (row >= 0) return invoice.value(QStringLiteral("items")).toArray().at(row).toObject().value(rest);
  const qsizetype dot = key.indexOf(QLatin1Char('.'));
  if (dot < 0) return invoice.value(key);
  return invoice.value(key.left(dot)).toObject().value(key.mid(dot + 1));
}

bool IsEmptyObject(const QJsonValue& value) { return value.isObject() && value.toObject().isEmpty(); }

// Sets the value at `key`; an undefined value removes the key. Rows are kept in their places,
// empty rows after the last one that holds something are dropped.
void SetValueAt(QJsonObject& invoice, const QString& key, const QJsonValue& value) {
  QString rest;
  const int row = ItemRow(key, &rest);
  if (row >= 0) {
    QJsonArray items = invoice.value(QStringLiteral("items")).toArray();
    while (items.size() <= row) items.append(QJsonObject());
    QJsonObject item = items.at(row).toObject();
    if (value.isUndefined()) {
      item.remove(rest);
    } else {
      item.insert(rest, value);
    }
    items.replace(row, item);
    while (!items.isEmpty() && IsEmptyObject(items.last())) items.removeLast();
    // An invoice that had no "items" key and still has no rows is left without one, so touching an
    // empty row does not add an empty array; an invoice that had the key gets the empty array
    // back.
    if (items.isEmpty() && !invoice.contains(QStringLiteral("items"))) return;
    invoice.insert(QStringLiteral("items"), items);
    return;
  }
  const qsizetype dot = key.indexOf(QLatin1Char('.'));
  if (dot < 0) {
    if (value.isUndefined()) {
      invoice.remove(key);
    } else {
      invoice.insert(key, value);
    }
    return;
  }
  const QString party = key.left(dot);
  // A missing party starts as an empty object; after a removal the party is written back even when
  // it is left empty.
  QJsonObject object = invoice.value(party).toObject();
  if (value.isUndefined()) {
    object.remove(key.mid(dot + 1));
  } else {
    object.insert(key.mid(dot + 1), value);
  }
  // QJsonObject values are copies, so the changed party must be inserted again to reach the
  // invoice.
  invoice.insert(party, object);
}

QJsonObject NewInvoice() {
  QJsonObject invoice;
  // A new invoice holds only today's date in ISO form; every other key stays out until typed.
  invoice.insert(QStringLiteral("date"), QDate::currentDate().toString(Qt::ISODate));
  return invoice;
}

// A whole number with commas between groups of three digits.
QString Grouped(qint64 amount) {
  QString digits = QString::number(amount < 0 ? -amount : amount);
  // For 1234567 the digits have size 7: a comma goes in at 4, giving "1234,567", then at 1, giving
  // "1,234,567".
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
  return amount < 0 ? QLatin1Char('-') + digits : digits;
}

// Refusals red, warnings amber, notes grey; ShowFindings uses the colour for both the text and the
// field's border.
QString FindingColour(DraftFinding::Kind kind) {
  switch (kind) {
    case DraftFinding::Kind::Refusal: return QStringLiteral("#c00000");
    case DraftFinding::Kind::Warning: return QStringLiteral("#a06000");
    case DraftFinding::Kind::Note: return QStringLiteral("#606060");
  }
  return QString();
}

// Refusals are shown as their bare message; warnings and notes get a translated prefix.
QString FindingWords(const DraftFinding& finding) {
  switch (finding.kind) {
    case DraftFinding::Kind::Refusal: return finding.message;
    case DraftFinding::Kind::Warning: return EditorTexts::tr("warning: %1").arg(finding.message);
    case DraftFinding::Kind::Note: return EditorTexts::tr("note: %1").arg(finding.message);
  }
  return finding.message;
}

// The toolkit note, when there is one, follows the message in brackets.
QString ExceptionText(const Exception& error) {
  const QString note = ToolkitNote(error);
  const QString message = ToUnicode(error.Message());
  return note.isEmpty() ? message : QStringLiteral("%1 (%2)").arg(message, note);
}

// Each prompt is a function member of EditorPrompts, so it can be swapped out;
// RestoreDefaultPrompts puts these back.
EditorPrompts DefaultPrompts() {
  EditorPrompts prompts;
  prompts.chooseFile = [](QWidget* parent, EditorPrompts::FileChoice choice, const QString& suggested) {
    const QString invoices = EditorTexts::tr("Invoice files (*.json);;All files (*)");
    // Opening also offers XML files, while saving offers only JSON, the form SaveTo writes.
    const QString readable = EditorTexts::tr("Invoice files (*.json *.xml);;All files (*)");
    switch (choice) {
      case EditorPrompts::FileChoice::Open:
        return QFileDialog::getOpenFileName(parent, EditorTexts::tr("Open an invoice file"), suggested, readable);
      case EditorPrompts::FileChoice::Save:
        return QFileDialog::getSaveFileName(parent, EditorTexts::tr("Save the invoice file"), suggested, invoices);
      case EditorPrompts::FileChoice::Pdf:
        return QFileDialog::getSaveFileName(parent, EditorTexts::tr("Export a PDF file"), suggested,
                                            EditorTexts::tr("PDF files (*.pdf)"));
    }
    return QString();
  };
  prompts.askUnsaved = [](QWidget* parent, const QString& question) {
    // Save is the preselected answer.
    const auto answer = QMessageBox::question(parent, kTitle, question, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    if (answer == QMessageBox::Save) return EditorPrompts::Unsaved::Save;
    if (answer == QMessageBox::Discard) return EditorPrompts::Unsaved::Discard;
    return EditorPrompts::Unsaved::Cancel;
  };
  prompts.choosePrinter = [](QWidget* parent, const QStringList& queues) -> std::optional<QString> {
    const QString byDefault = EditorTexts::tr("The default printer");
    bool chosen = false;
    // The default-printer entry sits at index 0 and is preselected; the list is not editable.
    const QString choice =
        QInputDialog::getItem(parent, kTitle, EditorTexts::tr("Print the invoices on:"), QStringList{byDefault} + queues, 0, false, &chosen);
    if (!chosen) return std::nullopt;
    // Picking the default entry gives an empty string, which Print takes as the printer's own
    // choice; cancelling gives no value at all.
    return choice == byDefault ? QString() : choice;
  };
  prompts.tellError = [](QWidget* parent, const QString& text) { QMessageBox::critical(parent, kTitle, text); };
  prompts.tellInformation = [](QWidget* parent, const QString& text) { QMessageBox::information(parent, kTitle, text); };
  return prompts;
}

}  // namespace

// Made on first call and shared by every window; a member assigned here stays until
// RestoreDefaultPrompts.
EditorPrompts& Prompts() {
  static EditorPrompts prompts = DefaultPrompts();
  return prompts;
}

void RestoreDefaultPrompts() { Prompts() = DefaultPrompts(); }

EditorWindow::EditorWindow(QWidget* parent) : QMainWindow(parent) {
  // draft_.invoices and opened_ are both indexed by current_, so they must always have the same
  // length; each add, delete and move below changes both together.
  draft_.invoices.push_back(NewInvoice());
  opened_.emplace_back();

  auto* splitter = new QSplitter(this);
  auto* left = new QWidget(splitter);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(4, 4, 4, 4);

  // The file's invoices.
  auto* listRow = new QHBoxLayout;
  list_ = new QListWidget(left);
  list_->setAccessibleName(EditorTexts::tr("Invoices"));
  list_->setMaximumHeight(90);
  listRow->addWidget(list_, 1);
  auto* buttons = new QVBoxLayout;
  // Each button's text is marked for translation here and translated when the button is made.
  const struct {
    const char* text;
    std::function<void()> action;
  } listButtons[] = {
      {QT_TRANSLATE_NOOP("Editor", "Add"), [this] { AddInvoice(); }},
      {QT_TRANSLATE_NOOP("Editor", "Duplicate"), [this] { DuplicateInvoice(); }},
      {QT_TRANSLATE_NOOP("Editor", "Delete"), [this] { DeleteInvoice(); }},
      {QT_TRANSLATE_NOOP("Editor", "Move up"), [this] { MoveInvoice(-1); }},
      {QT_TRANSLATE_NOOP("Editor", "Move down"), [this] { MoveInvoice(1); }},
  };
  auto* buttonGrid = new QGridLayout;
  int index = 0;
  for (const auto& button : listButtons) {
    // The object name comes from the untranslated text, so it stays the same in every language.
    auto* push = new QPushButton(EditorTexts::tr(button.text), left);
    push->setObjectName(QString::fromLatin1(button.text));
    connect(push, &QPushButton::clicked, this, button.action);
    // Three buttons to a grid row: the fourth button, index 3, lands at row 1, column 0.
    buttonGrid->addWidget(push, index / 3, index % 3);
    ++index;
  }
  buttons->addLayout(buttonGrid);
  listRow->addLayout(buttons);
  leftLayout->addLayout(listRow);
  // UpdateList clears and refills the list, which emits this signal with -1 and then the current
  // row; showing_ and the row checks keep that refill from reloading the invoice.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!showing_ && row >= 0 && row != current_) SelectInvoice(row);
  });

  auto* fieldsArea = new QScrollArea(left);
  fieldsArea->setWidgetResizable(true);
  auto* fields = new QWidget;
  BuildFields(fields);
  fieldsArea->setWidget(fields);
  leftLayout->addWidget(fieldsArea, 1);

  // The preview and how it is shown.
  auto* right = new QWidget(splitter);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(4, 4, 4, 4);
  auto* options = new QHBoxLayout;
  copies_ = new QComboBox(right);
  copies_->addItems({EditorTexts::tr("Both copies"), EditorTexts::tr("Upper copy")});
  copies_->setAccessibleName(EditorTexts::tr("Copies shown"));
  copies_->setObjectName(QStringLiteral("copies"));
  zoom_ = new QComboBox(right);
  zoom_->addItems({EditorTexts::tr("Fit to width"), EditorTexts::tr("100 %")});
  zoom_->setAccessibleName(EditorTexts::tr("Zoom"));
  zoom_->setObjectName(QStringLiteral("zoom"));
  options->addWidget(copies_);
  options->addWidget(zoom_);
  options->addStretch();
  rightLayout->addLayout(options);
  previewArea_ = new QScrollArea(right);
  previewArea_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // A scroll bar that comes and goes would change the width the page is fitted to, and again.
  previewArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // eventFilter watches the viewport's resizes to refit the page.
  previewArea_->viewport()->installEventFilter(this);
  preview_ = new SheetView;
  preview_->setAccessibleName(EditorTexts::tr("Printed page"));
  previewArea_->setWidget(preview_);
  rightLayout->addWidget(previewArea_, 1);
  // The copies and zoom choices change only the preview, so they redraw without touching the
  // draft.
  connect(copies_, &QComboBox::currentIndexChanged, this, &EditorWindow::Refresh);
  connect(zoom_, &QComboBox::currentIndexChanged, this, &EditorWindow::Refresh);

  splitter->addWidget(left);
  splitter->addWidget(right);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  setCentralWidget(splitter);
  // Tab goes through the fields in the form's reading order, then to the list and the preview's options.
  tabChain_.push_back(list_);
  tabChain_.push_back(copies_);
  tabChain_.push_back(zoom_);
  for (std::size_t i = 1; i < tabChain_.size(); ++i) setTabOrder(tabChain_[i - 1], tabChain_[i]);

  BuildMenus();
  resize(kDefaultWidth, kDefaultHeight);
  // Splits the default width three to two, matching the stretch factors.
  splitter->setSizes({kDefaultWidth * 3 / 5, kDefaultWidth * 2 / 5});
  ShowInvoice();
  UpdateTitle();
  // The first slot is the serial field, the first one BuildFields adds.
  slots_.front().widget->setFocus();
}

// The finding label is made here but not placed; callers place it through slots_.back(), so they
// must do so right after this call and before the next AddField.
QWidget* EditorWindow::AddField(const QString& key, Kind kind, const QString& accessibleName) {
  QWidget* widget = nullptr;
  FieldSlot slot{key, kind};
  switch (kind) {
    case Kind::Text:
    case Kind::Amount: {
      auto* edit = new QLineEdit;
      widget = edit;
      break;
    }
    case Kind::Date:
    case Kind::ItemDate:
      widget = new DateField(true);
      break;
    case Kind::Receipt: {
      auto* choice = new QComboBox;
      // In the order the form prints them: 영수 (received), then 청구 (claimed).
      choice->addItems({Korean("영수"), Korean("청구")});
      widget = choice;
      break;
    }
    case Kind::UnitPriceBox:
      widget = new QCheckBox(Korean("단가 인쇄"));
      break;
  }
  widget->setObjectName(key);
  widget->setAccessibleName(accessibleName);
  slot.widget = widget;
  slot.finding = FindingLabel(key);
  slots_.push_back(slot);
  // An index stays valid as slots_ grows with later fields, where a reference taken now might not.
  const std::size_t at = slots_.size() - 1;
  auto edited = [this, at] {
    if (!showing_) Edited(slots_[at]);
  };
  // Only the cast that fits the widget's kind succeeds; DateField is a QDateEdit, so both date
  // kinds use dateChanged.
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) connect(edit, &QLineEdit::textChanged, this, edited);
  if (auto* date = qobject_cast<QDateEdit*>(widget)) connect(date, &QDateEdit::dateChanged, this, edited);
  if (auto* choice = qobject_cast<QComboBox*>(widget)) connect(choice, &QComboBox::currentIndexChanged, this, edited);
  if (auto* box = qobject_cast<QCheckBox*>(widget)) connect(box, &QCheckBox::toggled, this, edited);
  tabChain_.push_back(widget);
  return widget;
}

QLabel* EditorWindow::FindingLabel(const QString& key) {
  auto* label = new QLabel;
  label->setObjectName(key + QStringLiteral(":finding"));
  label->setWordWrap(true);
  label->setVisible(false);
  QFont small = label->font();
  // Findings are shown at nine tenths of the label's normal size.
  small.setPointSizeF(small.pointSizeF() * 0.9);
  label->setFont(small);
  return label;
}

void EditorWindow::BuildFields(QWidget* area) {
  auto* layout = new QVBoxLayout(area);
  // A caption, its field and the field's findings under it.
  auto place = [this](QGridLayout* grid, int row, int column, const QString& caption, QWidget* field) {
    grid->addWidget(new QLabel(caption), row, column);
    grid->addWidget(field, row, column + 1);
    grid->addWidget(slots_.back().finding, row + 1, column + 1);
  };
  // For fields placed without a caption, the caller places the finding itself.
  auto findingOf = [this] { return slots_.back().finding; };

  auto* top = new QGridLayout;
  place(top, 0, 0, Korean("일련번호"), AddField(QStringLiteral("serial"), Kind::Text, Korean("일련번호")));
  layout->addLayout(top);

  auto* parties = new QHBoxLayout;
  for (const char* party : {"supplier", "buyer"}) {
    // The group title also starts each field's accessible name, so the supplier's and buyer's
    // fields of the same caption can be told apart.
    const QString title = Korean(std::string_view(party) == "supplier" ? "공급자" : "공급받는자");
    auto* box = new QGroupBox(title);
    auto* grid = new QGridLayout(box);
    int row = 0;
    for (const Caption& caption : kPartyCaptions) {
      const QString key = QStringLiteral("%1.%2").arg(QLatin1String(party), QLatin1String(caption.key));
      place(grid, row, 0, Korean(caption.text), AddField(key, Kind::Text, title + QLatin1Char(' ') + Korean(caption.text)));
      // Skips the row under each field, which holds its finding.
      row += 2;
    }
    parties->addWidget(box);
  }
  layout->addLayout(parties);

  auto* amounts = new QGridLayout;
  place(amounts, 0, 0, Korean("작성"), AddField(QStringLiteral("date"), Kind::Date, Korean("작성")));
  place(amounts, 0, 2, Korean("공급가액"), AddField(QStringLiteral("supply"), Kind::Amount, Korean("공급가액")));
  place(amounts, 0, 4, Korean("세액"), AddField(QStringLiteral("tax"), Kind::Amount, Korean("세액")));
  layout->addLayout(amounts);

  auto* items = new QGridLayout;
  int column = 1;
  for (const Caption& caption : kItemCaptions) items->addWidget(new QLabel(Korean(caption.text)), 0, column++);
  // Grid row 0 holds the column captions; form row r puts its fields at grid row 1 + 2r and their
  // findings at 2 + 2r, so row 2 uses grid rows 5 and 6.
  for (int row = 0; row < TaxPrint::kItemRows; ++row) {
    items->addWidget(new QLabel(QString::number(row + 1)), 1 + row * 2, 0);
    column = 1;
    for (const Caption& caption : kItemCaptions) {
      const bool amount = std::string_view(caption.key) == "supply" || std::string_view(caption.key) == "tax";
      // The date column is an item date, supply and tax are amounts, and every other column,
      // quantity and unit price among them, is plain text.
      const Kind kind = std::string_view(caption.key) == "date" ? Kind::ItemDate : amount ? Kind::Amount : Kind::Text;
      QWidget* field = AddField(ItemKey(row, caption.key), kind, QStringLiteral("%1 %2").arg(Korean(caption.text)).arg(row + 1));
      items->addWidget(field, 1 + row * 2, column);
      items->addWidget(findingOf(), 2 + row * 2, column);
      ++column;
    }
  }
  layout->addLayout(items);

  auto* bottom = new QGridLayout;
  place(bottom, 0, 0, Korean("합계금액"), AddField(QStringLiteral("total"), Kind::Amount, Korean("합계금액")));
  QWidget* receipt = AddField(QStringLiteral("receipt"), Kind::Receipt, Korean("영수/청구"));
  place(bottom, 0, 2, Korean("이 금액을"), receipt);
  bottom->addWidget(new QLabel(Korean("함")), 0, 4);
  QWidget* unitPrice = AddField(QStringLiteral("show_unit_price"), Kind::UnitPriceBox, Korean("단가 인쇄"));
  bottom->addWidget(unitPrice, 0, 5);
  bottom->addWidget(findingOf(), 1, 5);
  layout->addLayout(bottom);

  invoiceFindings_ = new QLabel;
  // The name is what key + ":finding" gives for an empty key, the key FindingAt uses for this
  // label.
  invoiceFindings_->setObjectName(QStringLiteral(":finding"));
  invoiceFindings_->setWordWrap(true);
  invoiceFindings_->setStyleSheet(QStringLiteral("color: #c00000"));
  invoiceFindings_->setVisible(false);
  layout->addWidget(invoiceFindings_);
  layout->addStretch();
}

void EditorWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(EditorTexts::tr("&File"));
  const struct {
    const char* text;
    QKeySequence keys;
    // Each command returns whether it went through; the menu ignores that answer.
    bool (EditorWindow::*command)();
  } commands[] = {
      {QT_TRANSLATE_NOOP("Editor", "&New"), QKeySequence(Qt::CTRL | Qt::Key_N), &EditorWindow::NewFile},
      {QT_TRANSLATE_NOOP("Editor", "&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O), &EditorWindow::Open},
      {QT_TRANSLATE_NOOP("Editor", "&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), &EditorWindow::Save},
      {QT_TRANSLATE_NOOP("Editor", "Save &As..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &EditorWindow::SaveAs},
      {QT_TRANSLATE_NOOP("Editor", "&Print"), QKeySequence(Qt::CTRL | Qt::Key_P), &EditorWindow::Print},
      {QT_TRANSLATE_NOOP("Editor", "&Export PDF..."), QKeySequence(Qt::CTRL | Qt::Key_E), &EditorWindow::ExportPdf},
  };
  for (const auto& command : commands) {
    QAction* action = file->addAction(EditorTexts::tr(command.text));
    action->setShortcut(command.keys);
    const auto member = command.command;
    // The member pointer is copied into the lambda, since the table is gone once the constructor
    // returns.
    connect(action, &QAction::triggered, this, [this, member] { (this->*member)(); });
  }
  file->addSeparator();
  QAction* close = file->addAction(EditorTexts::tr("&Close"));
  close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  connect(close, &QAction::triggered, this, &QWidget::close);
}

// A linear search over the slots; a key with no field gives nullptr, which ShowFindings uses to
// send a finding to the invoice-wide label.
QWidget* EditorWindow::Field(const QString& key) const {
  for (const FieldSlot& slot : slots_) {
    if (slot.key == key) return slot.widget;
  }
  return nullptr;
}

// An empty key reads the invoice-wide label rather than a field's.
QString EditorWindow::FindingAt(const QString& key) const {
  if (key.isEmpty()) return invoiceFindings_->text();
  for (const FieldSlot& slot : slots_) {
    if (slot.key == key) return slot.finding->text();
  }
  return QString();
}

const QImage& EditorWindow::PreviewImage() const { return preview_->Image(); }

void EditorWindow::Edited(const FieldSlot& slot) {
  QJsonValue value(QJsonValue::Undefined);  // an empty field leaves its key out
  switch (slot.kind) {
    case Kind::Text: {
      // An emptied text the file had stays an empty text, so that the file's bytes come back.
      const QString text = static_cast<QLineEdit*>(slot.widget)->text();
      // If the file had "note": "x" and the user clears it, "note" is kept as an empty text so a
      // save writes the key back; a key the file never had is removed when emptied.
      if (!text.isEmpty() || !ValueAt(opened_[current_], slot.key).isUndefined()) value = text;
      break;
    }
    case Kind::Amount:
      value = TypedAmount(static_cast<QLineEdit*>(slot.widget)->text());
      break;
    case Kind::Date:
    case Kind::ItemDate: {
      const QDate date = static_cast<QDateEdit*>(slot.widget)->date();
      // A blank date field holds kNoDate, which removes the key.
      if (date != kNoDate) value = date.toString(Qt::ISODate);
      break;
    }
    case Kind::Receipt:
      // Index 0 is the first choice the field offers, stored as true.
      value = static_cast<QComboBox*>(slot.widget)->currentIndex() == 0;
      break;
    case Kind::UnitPriceBox:
      value = static_cast<QCheckBox*>(slot.widget)->isChecked();
      break;
  }
  // A tax or total equal to what the reader computes is left for the reader to compute, unless the file gave it.
  if ((slot.key == QLatin1String("tax") || slot.key == QLatin1String("total")) && value.isDouble() &&
      !opened_[current_].contains(slot.key)) {
    draft_.invoices[current_].remove(slot.key);
    const TaxPrint record = DraftRecord(draft_.invoices[current_], draft_.stamp, Folder());
    const qint64 computed = slot.key == QLatin1String("tax") ? ComputedTax(record.SupplyAmount)
                                                             : ComputedTotal(record.SupplyAmount, record.TaxAmount);
    if (value.toDouble() == static_cast<double>(computed)) value = QJsonValue(QJsonValue::Undefined);
  }
  SetValue(slot.key, value);
  QString rest;
  const int row = ItemRow(slot.key, &rest);
  // Only a change of quantity or unit price can change the supply offered for that row.
  if (row >= 0 && (rest == QLatin1String("quantity") || rest == QLatin1String("unit_price"))) OfferItemSupply(row);
  SetModified(true);
  Refresh();
}

void EditorWindow::SetValue(const QString& key, const QJsonValue& value) { SetValueAt(draft_.invoices[current_], key, value); }

// The row's supply follows quantity × unit price while the user has not typed one of their own.
void EditorWindow::OfferItemSupply(int row) {
  const QJsonObject& invoice = draft_.invoices[current_];
  const std::optional<std::int32_t> offer =
      OfferedItemSupply(FieldText(ValueAt(invoice, ItemKey(row, "quantity"))), FieldText(ValueAt(invoice, ItemKey(row, "unit_price"))));
  auto* supply = static_cast<QLineEdit*>(Field(ItemKey(row, "supply")));
  if (!supply->text().isEmpty() && supply->text() != offered_[row]) return;
  const QString text = offer ? QString::number(*offer) : QString();
  offered_[row] = text;
  const bool was = showing_;
  // Held so that setText's textChanged does not pass through Edited; the previous value is put
  // back because this may run while showing_ is already set.
  showing_ = true;
  supply->setText(text);
  showing_ = was;
  SetValue(ItemKey(row, "supply"), TypedAmount(text));
}

// Fills every widget from the draft with edits muted, then rebuilds the list and redraws the
// preview.
void EditorWindow::ShowInvoice() {
  showing_ = true;
  const QJsonObject& invoice = draft_.invoices[current_];
  for (const FieldSlot& slot : slots_) {
    const QJsonValue value = ValueAt(invoice, slot.key);
    switch (slot.kind) {
      case Kind::Text:
      case Kind::Amount:
        static_cast<QLineEdit*>(slot.widget)->setText(FieldText(value));
        break;
      case Kind::Date:
      case Kind::ItemDate: {
        // A date that is not on the calendar shows as none; the draft keeps it and its finding says why.
        const QDate date = QDate::fromString(value.toString(), Qt::ISODate);
        static_cast<QDateEdit*>(slot.widget)->setDate(date.isValid() ? date : kNoDate);
        break;
      }
      case Kind::Receipt:
        // A missing receipt value reads as false, which selects the second choice.
        static_cast<QComboBox*>(slot.widget)->setCurrentIndex(value.toBool() ? 0 : 1);
        break;
      case Kind::UnitPriceBox:
        static_cast<QCheckBox*>(slot.widget)->setChecked(value.toBool());
        break;
    }
  }
  // Offers belong to the invoice shown before; once cleared, a supply that came from the file
  // counts as the user's own unless it is empty.
  for (QString& offered : offered_) offered.clear();
  showing_ = false;
  UpdateList();
  Refresh();
}

void EditorWindow::Refresh() {
  const QJsonObject& invoice = draft_.invoices[current_];
  // One check gives both the findings and the record the preview draws.
  CheckedDraft checked = CheckDraftAndRecord(invoice, draft_.stamp, Folder());
  ShowFindings(checked.findings);
  TaxPrint& record = checked.record;
  // The placeholders show, in grey, the tax and total the reader computes, so an empty field still
  // tells what will be printed.
  static_cast<QLineEdit*>(Field(QStringLiteral("tax")))->setPlaceholderText(QString::number(ComputedTax(record.SupplyAmount)));
  static_cast<QLineEdit*>(Field(QStringLiteral("total")))->setPlaceholderText(QString::number(ComputedTotal(record.SupplyAmount, record.TaxAmount)));
  // Only the current list row is retitled, so the list follows an edit without being rebuilt.
  if (list_->item(current_) != nullptr) list_->item(current_)->setText(ListText(invoice, record.TotalAmount));
  UpdatePreview(record);
}

// The field a finding is shown at: the items' sum is the invoice's supply's concern.
static QString FieldKeyOf(const DraftFinding& finding) {
  return finding.key == QLatin1String("items") ? QStringLiteral("supply") : finding.key;
}

void EditorWindow::ShowFindings(const std::vector<DraftFinding>& findings) {
  for (const FieldSlot& slot : slots_) {
    QStringList words;
    QString colour;
    for (const DraftFinding& finding : findings) {
      if (FieldKeyOf(finding) != slot.key) continue;
      words << FindingWords(finding);
      // A field with several findings takes the colour of the first one in the list.
      if (colour.isEmpty()) colour = FindingColour(finding.kind);
    }
    const QString text = words.join(QLatin1Char('\n'));
    // When the text has not changed, the label and the field's style are left as they are.
    if (slot.finding->text() != text) {
      slot.finding->setText(text);
      slot.finding->setStyleSheet(QStringLiteral("color: %1").arg(colour));
      slot.finding->setVisible(!text.isEmpty());
      // An empty text also clears the field's border.
      slot.widget->setStyleSheet(text.isEmpty() ? QString() : QStringLiteral("border: 2px solid %1").arg(colour));
    }
  }
  // What has no field of its own (the invoice as a whole, a row beyond the form's) is said below the fields.
  QStringList rest;
  for (const DraftFinding& finding : findings) {
    // A finding with no field of its own, such as an empty key or a row beyond the form's rows, is
    // listed here with its key in front.
    if (Field(FieldKeyOf(finding)) != nullptr) continue;
    rest << (finding.key.isEmpty() ? FindingWords(finding) : QStringLiteral("%1: %2").arg(finding.key, FindingWords(finding)));
  }
  invoiceFindings_->setText(rest.join(QLatin1Char('\n')));
  invoiceFindings_->setVisible(!rest.isEmpty());
}

void EditorWindow::UpdatePreview(TaxPrint& record) {
  const PreviewCopies copies = copies_->currentIndex() == 0 ? PreviewCopies::Both : PreviewCopies::Upper;
  PageRecord page;
  try {
    // When the stamp cannot be read, the record's stamp is cleared and the sheet is drawn again
    // without it.
    page = RecordSheet(record, DefaultPaper(), &stamps_);
  } catch (const Exception&) {
    // The stamp cannot be read: the sheet is shown without it, and the stamp's finding says why.
    record.StampFile = AnsiString();
    page = RecordSheet(record, DefaultPaper(), &stamps_);
  }
  // At "Fit to width" a viewport 802 pixels wide and a paper 2480 pixels wide give 800 / 2480,
  // about 0.32; the scale never falls below 0.02.
  double scale = kScreenDpi / kDeviceDpi;
  if (zoom_->currentIndex() == 0) {
    const int width = previewArea_->viewport()->width() - 2;
    scale = std::max(0.02, static_cast<double>(width) / page.paper.paperPixels.width());
  }
  preview_->ShowPage(std::move(page), scale, copies);
}

// The date, the buyer's name and the grouped total, two spaces apart.
QString EditorWindow::ListText(const QJsonObject& invoice, qint64 total) {
  return QStringLiteral("%1  %2  %3")
      .arg(FieldText(invoice.value(QStringLiteral("date"))), FieldText(ValueAt(invoice, QStringLiteral("buyer.name"))), Grouped(total));
}

void EditorWindow::UpdateList() {
  // Held so that clearing and refilling the list does not reselect an invoice; the earlier value
  // is restored afterwards.
  const bool was = showing_;
  showing_ = true;
  list_->clear();
  for (const QJsonObject& invoice : draft_.invoices) {
    list_->addItem(ListText(invoice, DraftRecord(invoice, draft_.stamp, Folder()).TotalAmount));
  }
  list_->setCurrentRow(current_);
  showing_ = was;
}

void EditorWindow::SelectInvoice(int index) {
  // An index outside the draft is ignored.
  if (index < 0 || index >= static_cast<int>(draft_.invoices.size())) return;
  current_ = index;
  ShowInvoice();
}

QString EditorWindow::DisplayName() const {
  return path_.isEmpty() ? EditorTexts::tr("new invoice file") : QFileInfo(path_).fileName();
}

// An unsaved draft uses the current folder; the folder is passed to the reader along with the
// draft.
QString EditorWindow::Folder() const { return path_.isEmpty() ? QDir::currentPath() : QFileInfo(path_).absolutePath(); }

void EditorWindow::UpdateTitle() {
  // "[*]" is where Qt shows the mark that setWindowModified turns on.
  setWindowTitle(path_.isEmpty() ? kTitle + QStringLiteral("[*]") : QStringLiteral("%1 - %2[*]").arg(kTitle, QFileInfo(path_).fileName()));
}

void EditorWindow::SetModified(bool modified) { setWindowModified(modified); }

bool EditorWindow::MayDiscard() {
  if (!isWindowModified()) return true;
  // Answering Save returns Save's own result, so a failed or cancelled save keeps the changes and
  // stops what asked.
  switch (Prompts().askUnsaved(this, EditorTexts::tr("The invoices have unsaved changes. Save them?"))) {
    case EditorPrompts::Unsaved::Save: return Save();
    case EditorPrompts::Unsaved::Discard: return true;
    case EditorPrompts::Unsaved::Cancel: return false;
  }
  return false;
}

void EditorWindow::StartNew(const QString& path) {
  // The draft and opened_ are reset together to one new invoice with nothing from a file.
  draft_ = InvoiceDraft();
  draft_.invoices.push_back(NewInvoice());
  opened_.assign(1, QJsonObject());
  // A given path is kept, so the first Save writes there without asking.
  path_ = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
  origin_.clear();
  current_ = 0;
  ShowInvoice();
  SetModified(false);
  UpdateTitle();
  slots_.front().widget->setFocus();
}

bool EditorWindow::NewFile() {
  if (!MayDiscard()) return false;
  StartNew(QString());
  return true;
}

bool EditorWindow::OpenForEditing(const QString& path) {
  if (!QFileInfo::exists(path)) {
    // A path with no file behind it starts a new draft that is written there at the first save.
    StartNew(path);
    return true;
  }
  return OpenFile(path);
}

bool EditorWindow::OpenFile(const QString& path) {
  InvoiceDraft draft;
  try {
    draft = ReadInvoiceDraft(path);
  } catch (const Exception& refusal) {
    Prompts().tellError(this, ExceptionText(refusal));
    return false;
  }
  // An empty file still gets one invoice, since the window always shows one.
  if (draft.invoices.empty()) draft.invoices.push_back(NewInvoice());
  draft_ = std::move(draft);
  // The invoices as read, for Edited to compare against.
  opened_ = draft_.invoices;
  // An e-tax-invoice is not a file this editor writes: its invoice is new until saved as JSON.
  path_ = draft_.imported ? QString() : QFileInfo(path).absoluteFilePath();
  origin_ = draft_.imported ? QFileInfo(path).absoluteFilePath() : QString();
  current_ = 0;
  ShowInvoice();
  // An imported file counts as changed at once, so closing asks whether to save it.
  SetModified(draft_.imported);
  UpdateTitle();
  return true;
}

bool EditorWindow::Open() {
  if (!MayDiscard()) return false;
  const QString path = Prompts().chooseFile(this, EditorPrompts::FileChoice::Open, Folder());
  if (path.isEmpty()) return false;
  return OpenFile(path);
}

QString EditorWindow::FirstRefusal() const {
  for (std::size_t i = 0; i < draft_.invoices.size(); ++i) {
    for (const DraftFinding& finding : CheckDraftInvoice(draft_.invoices[i])) {
      if (finding.kind != DraftFinding::Kind::Refusal) continue;
      // With several invoices or a listed file the place starts "invoices[i]", so a refusal reads
      // like "invoices[1].buyer.name: message".
      QString place = draft_.listed || draft_.invoices.size() > 1 ? QStringLiteral("invoices[%1]").arg(i) : QString();
      if (!finding.key.isEmpty()) place = place.isEmpty() ? finding.key : place + QLatin1Char('.') + finding.key;
      return place.isEmpty() ? finding.message : QStringLiteral("%1: %2").arg(place, finding.message);
    }
  }
  return QString();
}

bool EditorWindow::SaveTo(const QString& path) {
  // Once set, listed stays set for this draft even after invoices are deleted.
  if (draft_.invoices.size() > 1) draft_.listed = true;
  try {
    SaveFileWhole(path, CanonicalInvoiceJson(draft_));
  } catch (const Exception& failure) {
    Prompts().tellError(this, ExceptionText(failure));
    return false;
  }
  // A refusal does not stop the save; it is only told after the file is written.
  path_ = QFileInfo(path).absoluteFilePath();
  origin_.clear();
  draft_.imported = false;
  SetModified(false);
  UpdateTitle();
  const QString refusal = FirstRefusal();
  if (!refusal.isEmpty()) {
    Prompts().tellInformation(this, EditorTexts::tr("The draft was saved, but taxprint --print will refuse it: %1").arg(refusal));
  }
  return true;
}

bool EditorWindow::Save() {
  if (path_.isEmpty()) return SaveAs();
  return SaveTo(path_);
}

bool EditorWindow::SaveAs() {
  // For an imported file the suggestion is a JSON file beside it with the same base name, so
  // "a.xml" becomes "a.json".
  QString suggested = path_.isEmpty() ? QDir::current().filePath(QStringLiteral("invoices.json")) : path_;
  if (!origin_.isEmpty()) suggested = QFileInfo(origin_).dir().filePath(QFileInfo(origin_).completeBaseName() + QStringLiteral(".json"));
  const QString path = Prompts().chooseFile(this, EditorPrompts::FileChoice::Save, suggested);
  if (path.isEmpty()) return false;
  return SaveTo(path);
}

// One job of every invoice, as `taxprint --print` makes it of the saved file.
// `destination` empty: wherever the printer sends jobs now.
bool EditorWindow::PrintInto(const PrintDestinationFactory& destination) {
  if (draft_.invoices.size() > 1) draft_.listed = true;
  // The destination in force is put back on both paths, so a one-off destination never outlasts
  // its job.
  const PrintDestinationFactory before = PrintDestinationFactoryInForce();
  try {
    Printer()->RequireIdle();
    // The draft is parsed as the saved file would be, under the window's display name and folder.
    const InvoiceFile file = ParseJsonInvoices(CanonicalInvoiceJson(draft_), DisplayName(), Folder());
    if (destination) SetPrintDestinationFactory(destination);
    PrintInvoices(file);
  } catch (const Exception& failure) {
    SetPrintDestinationFactory(before);
    Prompts().tellError(this, ExceptionText(failure));
    return false;
  }
  SetPrintDestinationFactory(before);
  return true;
}

bool EditorWindow::Print() {
  // The list is read while events go on: a second Ctrl+P meanwhile does nothing.
  if (listingQueues_) return false;
  QStringList queues;
  try {
    // What the reader refuses is said before asking where to print it.
    if (draft_.invoices.size() > 1) draft_.listed = true;
    // Only the refusal matters here; the parsed file is dropped and parsed again in PrintInto.
    ParseJsonInvoices(CanonicalInvoiceJson(draft_), DisplayName(), Folder());
  } catch (const Exception& refusal) {
    Prompts().tellError(this, ExceptionText(refusal));
    return false;
  }
  listingQueues_ = true;
  try {
    queues = ListQueues();
  } catch (const Exception& failure) {
    listingQueues_ = false;
    Prompts().tellError(this, ExceptionText(failure));
    return false;
  }
  listingQueues_ = false;
  if (!queues.isEmpty()) {
    const std::optional<QString> queue = Prompts().choosePrinter(this, queues);
    if (!queue) return false;
    if (!queue->isEmpty()) {
      const QString name = *queue;
      // The queue name is captured by value, so the destination opens the queue chosen here.
      return PrintInto([name] { return OpenQueueDestination(name); });
    }
  }
  // The printer's own choice: the default queue, or a PDF file when there is none.
  if (!PrintInto({})) return false;
  // A file name after the job means the job was saved as a PDF file rather than printed.
  const QString file = Printer()->LastJobFile();
  if (!file.isEmpty()) Prompts().tellInformation(this, EditorTexts::tr("There is no default printer, so the invoices were saved as the PDF file %1.").arg(file));
  return true;
}

// The job goes to a new file beside the one chosen, which takes its name only once it is
// complete: a file the user agreed to replace stays whole until then.
bool EditorWindow::ExportPdf() {
  const QString suggested = path_.isEmpty() ? QDir::current().filePath(QStringLiteral("invoices.pdf"))
                                            : QFileInfo(path_).dir().filePath(QFileInfo(path_).completeBaseName() + QStringLiteral(".pdf"));
  const QString path = Prompts().chooseFile(this, EditorPrompts::FileChoice::Pdf, suggested);
  if (path.isEmpty()) return false;
  const QFileInfo target(path);
  // The partial file is hidden in the same folder as the target, named from the target and a
  // random number in base 36, so the rename does not leave the folder.
  const QString partial = target.dir().filePath(
      QStringLiteral(".%1.%2.part").arg(target.fileName()).arg(QRandomGenerator::global()->generate64(), 0, 36));
  if (!PrintInto([partial]() -> std::unique_ptr<PrintDestination> { return PdfFileDestination::NewFile(partial); })) return false;
  // If the rename fails, the partial file is removed and the system's reason is shown.
  if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(partial);
    Prompts().tellError(this, EditorTexts::tr("Cannot write the PDF file %1: %2").arg(path, reason));
    return false;
  }
  return true;
}

void EditorWindow::AddInvoice() {
  // The new invoice goes right after the current one, with an empty opened_ entry, since nothing
  // of it comes from a file.
  draft_.invoices.insert(draft_.invoices.begin() + current_ + 1, NewInvoice());
  opened_.insert(opened_.begin() + current_ + 1, QJsonObject());
  draft_.listed = true;
  SetModified(true);
  SelectInvoice(current_ + 1);
}

void EditorWindow::DuplicateInvoice() {
  const QJsonObject copy = draft_.invoices[current_];
  draft_.invoices.insert(draft_.invoices.begin() + current_ + 1, copy);
  // The copy shares the original's opened_ entry, so its emptied texts behave as the original's
  // would.
  opened_.insert(opened_.begin() + current_ + 1, opened_[current_]);
  draft_.listed = true;
  SetModified(true);
  SelectInvoice(current_ + 1);
}

void EditorWindow::DeleteInvoice() {
  // A file holds one invoice at least: the last one is emptied instead.
  if (draft_.invoices.size() == 1) {
    // The last invoice is replaced by a new one, keeping both lists at one entry.
    draft_.invoices[0] = NewInvoice();
    opened_[0] = QJsonObject();
  } else {
    draft_.invoices.erase(draft_.invoices.begin() + current_);
    opened_.erase(opened_.begin() + current_);
    // Deleting the last invoice in the list moves the selection to the new last one.
    current_ = std::min(current_, static_cast<int>(draft_.invoices.size()) - 1);
  }
  SetModified(true);
  ShowInvoice();
}

void EditorWindow::MoveInvoice(int by) {
  const int to = current_ + by;
  if (to < 0 || to >= static_cast<int>(draft_.invoices.size())) return;
  // Both lists swap together, keeping opened_ in step with the draft.
  std::swap(draft_.invoices[current_], draft_.invoices[to]);
  std::swap(opened_[current_], opened_[to]);
  current_ = to;
  SetModified(true);
  ShowInvoice();
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
  // A page fitted to the width follows the preview's width.
  if (watched == previewArea_->viewport() && event->type() == QEvent::Resize && zoom_->currentIndex() == 0 &&
      static_cast<QResizeEvent*>(event)->size().width() != static_cast<QResizeEvent*>(event)->oldSize().width()) {
    Refresh();
  }
  // The event still goes on to the viewport as usual.
  return QMainWindow::eventFilter(watched, event);
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  // Closing asks about unsaved changes; cancelling or a failed save keeps the window open.
  if (MayDiscard()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void StartEditor(const QString& file) {
  Application->Initialize();
  // The window lives on this stack frame until exec returns; if the file cannot be opened, the
  // error is shown and the window opens with a new invoice.
  EditorWindow window;
  if (!file.isEmpty()) window.OpenForEditing(file);
  window.show();
  QApplication::exec();
}
