#include "app/Unit1.h"

#include "app/PrintCommand.h"
#include "ui_Unit1.h"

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
}
