#pragma once

#include "platform/Form.h"

// The main window: one button that prints the sample invoice, or the invoices of InvoiceFile
// when one is set (read anew at every click). A file that cannot be read or is refused is
// reported as soon as the window first shows, by the application's exception display; the
// window stays open and a click tries the file again. Its layout and the binding of the button to
// Button1Click come from the form description Unit1.ui. The first job of the window that
// becomes a PDF file, rather than going to a printer, is announced once, naming the file;
// later ones go to the same folder without a word.
class TForm1 : public TForm {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);

  TButton* Button1 = nullptr;
  QString InvoiceFile;

 public slots:
  void Button1Click(QObject* Sender);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void AnnounceFirstPdfFile();
  void CheckInvoiceFile();

  bool pdfFileAnnounced_ = false;
  bool shownBefore_ = false;
};

// The main window, once the application has created it.
extern TForm1* Form1;
