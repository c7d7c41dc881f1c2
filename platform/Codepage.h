#pragma once

#include <QString>

#include "platform/AnsiString.h"

// Conversions between the program's code page 949 texts and Unicode, done with iconv.
// Bytes that do not convert become U+FFFD one character at a time (a lead byte takes its
// trail byte with it). Plain ASCII converts without iconv; any other text throws Exception
// with a message saying what to install when the system's iconv has no converter for it.
QString ToUnicode(const AnsiString& text);

// Unicode (or UTF-8 from other libraries) back to code page 949; a character the code page
// lacks becomes '?'.
AnsiString FromUnicode(const QString& text);
AnsiString FromUtf8(const char* utf8);

// Names the iconv converter used for code page 949 ("CP949" unless set). Tests name one that
// does not exist to see how a system without it behaves.
void SetCodePageConverter(const char* iconvName);
