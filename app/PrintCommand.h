#pragma once

#include <QString>
#include <functional>

struct InvoiceFile;
class CheckedInvoiceFile;

// The print commands: each fills an invoice record and prints one job on the printer's
// current destination, one sheet per invoice, NewPage between sheets. Every failure is the
// toolkit's exception and leaves the command at once; when the command's own job was open by
// then it is aborted, so that the next command can print again and the printing system gets
// nothing of it. A job opened by someone else is left alone. Each job's document is described
// by its invoices as a whole (ArchivalInfo), for destinations that keep it in a file.

// What the main window's button does: the fixed sample data, one job of two sheets.
void PrintSampleInvoice();

// Called after each sheet is drawn with its number (from 1) and the job's number of sheets.
using SheetProgress = std::function<void(int sheet, int sheets)>;

// The invoices of a file already read and checked. Every field of the record is written anew
// for each invoice, so nothing of one invoice shows on the next. The stamp is the one the
// file names, or Stamp.bmp in the current folder, read anew for every copy.
void PrintInvoices(const InvoiceFile& file, const SheetProgress& progress = {});
// The same for a file checked without keeping its records: they are read again one by one as
// the job goes on, and a file that changed since it was checked aborts the job.
void PrintInvoices(const CheckedInvoiceFile& file, const SheetProgress& progress = {});

// What the button does when the program was started with a file: reads and checks the file
// anew, then prints its invoices. A refused file prints nothing. While a job is open it fails
// at once with "Printing in progress", without reading the file.
void PrintInvoiceFile(const QString& path);
