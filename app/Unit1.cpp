#include "app/Unit1.h"

#include <QCoreApplication>

#include "app/PrintCommand.h"
#include "input/JsonInvoiceFile.h"
#include "platform/Application.h"
#include "platform/Codepage.h"
#include "platform/Printer.h"
#include "ui_Unit1.h"

namespace {

struct Unit1Texts {
  Q_DECLARE_TR_FUNCTIONS(Unit1)
};

}  // namespace

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : TForm(parent) {
  Ui::TForm1 description;
  description.setupUi(this);
  Button1 = description.Button1;
  Loaded();
}

void TForm1::Button1Click(QObject* /*Sender*/) {
  if (InvoiceFile.isEmpty()) {
    PrintSampleInvoice();
  } else {
    PrintInvoiceFile(InvoiceFile);
  }
  AnnounceFirstPdfFile();
}

void TForm1::showEvent(QShowEvent* event) {
  TForm::showEvent(event);
  if (shownBefore_) return;
  shownBefore_ = true;
  // Once the window is up, so that the message comes in front of it rather than instead of it.
  if (!InvoiceFile.isEmpty()) QMetaObject::invokeMethod(this, &TForm1::CheckInvoiceFile, Qt::QueuedConnection);
}

// The user learns at once that the file will not print, not at the first click.
void TForm1::CheckInvoiceFile() {
  try {
    CheckedInvoiceFile{InvoiceFile};
  } catch (const Exception& refusal) {
    Application->ShowException(refusal);
  }
}

// Where a job went is never a secret: with no printer to take it, the user learns the first
// time where the file is, and from then on knows where to look.
void TForm1::AnnounceFirstPdfFile() {
  const QString file = Printer()->LastJobFile();
  if (file.isEmpty() || pdfFileAnnounced_) return;
  pdfFileAnnounced_ = true;
  Application->ShowInformation(FromUnicode(
      Unit1Texts::tr("There is no default printer, so the invoice was saved as the PDF file %1. Later invoices go to the same folder.")
          .arg(file)));
}
