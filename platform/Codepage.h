#pragma once

#include <QString>

#include "platform/AnsiString.h"

// Conversions between the program's code page 949 texts and Unicode, done with iconv.
// Bytes that do not convert become U+FFFD one character at a time (a lead byte takes its
// trail byte with it); nothing here fails.
QString ToUnicode(const AnsiString& text);

// Unicode (or UTF-8 from other libraries) back to code page 949; a character the code page
// lacks becomes '?'.
AnsiString FromUnicode(const QString& text);
AnsiString FromUtf8(const char* utf8);
