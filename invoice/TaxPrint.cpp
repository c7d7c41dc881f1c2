/*
 * Forwards the job calls and drawing primitives to the process-wide printer, converting each
 * form-unit coordinate separately with ToDevice. BeginPrint must run first because it sets
 * Printer. MM_TEXT makes one logical unit one device pixel.
 */
#include "invoice/TaxPrint.h"

#include "invoice/FormUnits.h"
#include "platform/Gdi.h"
#include "platform/Printer.h"

void TaxPrint::BeginPrint() {
  Printer = ::Printer();
  Printer->BeginDoc();
  SetMapMode(Printer->Canvas()->Handle(), MM_TEXT);
}

void TaxPrint::NewPage() { Printer->NewPage(); }

void TaxPrint::EndPrint() { Printer->EndDoc(); }

void TaxPrint::MoveTo(int x, int y) { Printer->Canvas()->MoveTo(ToDevice(x), ToDevice(y)); }

void TaxPrint::LineTo(int x, int y) { Printer->Canvas()->LineTo(ToDevice(x), ToDevice(y)); }

void TaxPrint::TextOut(int x, int y, const AnsiString& text) {
  Printer->Canvas()->TextOut(ToDevice(x), ToDevice(y), text);
}

void TaxPrint::Ellipse(int left, int top, int right, int bottom) {
  Printer->Canvas()->Ellipse(ToDevice(left), ToDevice(top), ToDevice(right), ToDevice(bottom));
}
