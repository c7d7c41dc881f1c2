#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <string>

#include "platform/AnsiString.h"
#include "platform/Codepage.h"

// Code page 949 bytes of a text written in UTF-8 here.
inline AnsiString Cp949(const char* utf8) { return FromUtf8(utf8); }

QString SourcePath(const QString& relative);
QString BmpSuitePath(const QString& relative);
QByteArray ReadFileBytes(const QString& path);
void WriteFileBytes(const QString& path, const QByteArray& bytes);

// Runs a command and gives its standard output; the exit code goes to *exitCode when given.
std::string RunCommand(const QString& program, const QStringList& arguments, int* exitCode = nullptr);

// The number of pages of a PDF file as pdfinfo reads it; -1 when pdfinfo gives none.
int PdfPages(const QString& path);

// A fresh temporary directory made current for the life of the object, restoring the previous
// current directory afterwards. With a stamp, the sample Stamp.bmp is copied into it.
class ScratchDirectory {
 public:
  enum class Stamp { None, Sample };
  explicit ScratchDirectory(Stamp stamp = Stamp::Sample);
  ~ScratchDirectory();

  QString Path() const { return dir_.path(); }
  QString FilePath(const QString& name) const { return dir_.filePath(name); }
  QStringList Files() const;  // everything in it but Stamp.bmp

 private:
  QTemporaryDir dir_;
  QString previous_;
};
