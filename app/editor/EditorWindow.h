#pragma once

#include <QJsonValue>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "app/editor/SheetPreview.h"
#include "input/InvoiceDraft.h"
#include "platform/PrintDestination.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QScrollArea;
class QAction;

// The questions the editor puts to the user, replaceable so that tests answer them without a
// modal dialog. The defaults are Qt's file dialogs and message boxes.
struct EditorPrompts {
  enum class FileChoice { Open, Save, Pdf };
  enum class Unsaved { Save, Discard, Cancel };
  // A file name to open or write, or empty when the user cancelled. A save dialog has asked
  // before a file the user picked is replaced.
  std::function<QString(QWidget* parent, FileChoice choice, const QString& suggested)> chooseFile;
  // Whether to save the unsaved changes before they would be lost.
  std::function<Unsaved(QWidget* parent, const QString& question)> askUnsaved;
  // Where to print among the print server's `queues`: empty for the default destination, a
  // queue's name, or nothing when the user cancelled.
  std::function<std::optional<QString>(QWidget* parent, const QStringList& queues)> choosePrinter;
  // A fault, or a fact the user must know, in a message box.
  std::function<void(QWidget* parent, const QString& text)> tellError;
  std::function<void(QWidget* parent, const QString& text)> tellInformation;
};

// The prompts every editor window uses (process-wide, on the window thread).
EditorPrompts& Prompts();
// Restores Qt's dialogs.
void RestoreDefaultPrompts();

// The invoice editor: the fields of the paper form for one invoice at a time of an invoice
// file, the list of the file's invoices, each finding of the file reader at its field as the
// user types, and the selected invoice's sheet as it will print, repainted on every change.
// Saving writes the canonical file whole or not at all; printing and exporting a PDF go through
// the command line's path (the canonical bytes read by the file reader, one job). Every fault
// is told in a message box through Prompts() and leaves the window as it was.
class EditorWindow : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 800;

  // A window with one new invoice dated today, no file, nothing unsaved.
  explicit EditorWindow(QWidget* parent = nullptr);

  // Opens `path` in place of what the window holds, without asking about unsaved changes;
  // false (with the reader's message told) when it is not an invoice file.
  // An invoice file opens as the file it is; a standard e-tax-invoice in XML opens as a new,
  // unsaved invoice that Save writes as JSON under a name the user picks, never over the XML.
  bool OpenFile(const QString& path);
  // OpenFile, or for a name no file has yet, a new invoice that Save writes there, unasked.
  bool OpenForEditing(const QString& path);

  // The menu's commands. Each asks what it needs through Prompts(); false when nothing was
  // done. Print asks where to print when the print server has queues, reading them off the
  // window thread within the bound on waits for the print server.
  bool NewFile();
  bool Open();
  bool Save();
  bool SaveAs();
  bool Print();
  bool ExportPdf();

  const InvoiceDraft& Draft() const { return draft_; }
  const QString& FilePath() const { return path_; }
  int CurrentInvoice() const { return current_; }
  void SelectInvoice(int index);

  // The widget of a field by its key path inside the invoice ("supplier.name", "items[1].tax").
  QWidget* Field(const QString& key) const;
  // The words shown beside a field (empty when nothing is found there).
  QString FindingAt(const QString& key) const;
  const QImage& PreviewImage() const;
  SheetView* Preview() const { return preview_; }
  // Recomputes the findings, computed amounts and preview of the selected invoice, as an edit does.
  void Refresh();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Kind { Text, Amount, Date, ItemDate, Receipt, UnitPriceBox };
  struct FieldSlot {
    QString key;
    Kind kind;
    QWidget* widget = nullptr;
    QLabel* finding = nullptr;
  };

  void BuildFields(QWidget* area);
  void BuildMenus();
  QWidget* AddField(const QString& key, Kind kind, const QString& accessibleName);
  QLabel* FindingLabel(const QString& key);

  void Edited(const FieldSlot& slot);
  void ShowInvoice();
  void SetValue(const QString& key, const QJsonValue& value);
  void OfferItemSupply(int row);
  void ShowFindings(const std::vector<DraftFinding>& findings);
  void UpdatePreview(TaxPrint& record);
  void UpdateList();
  // The list's line for an invoice: date, buyer, total.
  static QString ListText(const QJsonObject& invoice, qint64 total);
  void UpdateTitle();
  void SetModified(bool modified);

  // Puts one new invoice dated today in place of what the window holds, to be saved to `path`
  // (empty: a name the user picks), nothing unsaved.
  void StartNew(const QString& path);
  bool SaveTo(const QString& path);
  bool MayDiscard();
  QString Folder() const;
  QString DisplayName() const;
  bool PrintInto(const PrintDestinationFactory& destination);
  QString FirstRefusal() const;

  void AddInvoice();
  void DuplicateInvoice();
  void DeleteInvoice();
  void MoveInvoice(int by);

  InvoiceDraft draft_;
  // Each invoice as the file had it (empty for one added here): the keys a save keeps.
  std::vector<QJsonObject> opened_;
  QString path_;
  // The e-tax-invoice the draft was read from, for suggesting a name to save it under.
  QString origin_;
  bool listingQueues_ = false;
  int current_ = 0;
  bool showing_ = false;  // widgets are being filled from the draft, not edited
  std::vector<FieldSlot> slots_;
  QString offered_[TaxPrint::kItemRows];
  QLabel* invoiceFindings_ = nullptr;
  QListWidget* list_ = nullptr;
  QComboBox* copies_ = nullptr;
  QComboBox* zoom_ = nullptr;
  QScrollArea* previewArea_ = nullptr;
  SheetView* preview_ = nullptr;
  PictureMemo stamps_;  // the preview's stamp, read again only when its file changes
  std::vector<QWidget*> tabChain_;
};

// Shows an editor window on `file` (empty: a new invoice) and runs the event loop until it closes.
void StartEditor(const QString& file);
