#pragma once

// What the main window's button does: fills an invoice with the fixed sample data and prints
// one job of two sheets on the default printer. Every failure is the toolkit's exception and
// leaves the command at once; when the command's own job was open by then it is aborted, so
// that the next click can print again. A job opened by someone else is left alone.
void PrintSampleInvoice();
