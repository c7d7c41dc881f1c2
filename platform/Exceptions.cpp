/*
 * Finds the note, in the user's language, for the toolkit's fixed exception messages. It compares
 * the converted message with a fixed table, plus a prefix rule for file-open errors. The note is
 * returned only when a translation exists.
 */
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QLatin1String>

#include "platform/Codepage.h"

namespace {

struct ToolkitTexts {
  Q_DECLARE_TR_FUNCTIONS(Toolkit)
};

struct FixedMessage {
  const char* message;
  const char* note;
};

// Messages must match these texts exactly. The notes are marked for translation in the Toolkit
// context.
const FixedMessage kFixedMessages[] = {
    {"Printing in progress", QT_TRANSLATE_NOOP("Toolkit", "A print job is still in progress.")},
    {"Printer is not currently printing", QT_TRANSLATE_NOOP("Toolkit", "The printer has no open print job.")},
    {"Bitmap image is not valid", QT_TRANSLATE_NOOP("Toolkit", "The file is not a valid bitmap image.")},
    {"Stream read error", QT_TRANSLATE_NOOP("Toolkit", "The file ends before the data it promises.")},
    {"Range check error", QT_TRANSLATE_NOOP("Toolkit", "A position outside the text was asked for.")},
};

const char kCannotOpen[] = "Cannot open file ";

// The note in the user's language, or nothing where there is no translation to add.
QString Translated(const char* note) {
  const QString text = ToolkitTexts::tr(note);
  // tr gives back its source text when no translation exists, so equality means there is no note.
  return text == QLatin1String(note) ? QString() : text;
}

}  // namespace

QString ToolkitNote(const Exception& error) {
  const QString message = ToUnicode(error.Message());
  // Both the exception type and the prefix must match. Another exception carrying the same words
  // gets no file note.
  if (dynamic_cast<const EFOpenError*>(&error) != nullptr && message.startsWith(QLatin1String(kCannotOpen))) {
    const char* note = QT_TRANSLATE_NOOP("Toolkit", "The file %1 cannot be opened.");
    const QString text = Translated(note);
    // sizeof counts the terminating zero, so one is subtracted. For "Cannot open file a.bmp", %1
    // becomes "a.bmp".
    return text.isEmpty() ? text : text.arg(message.mid(int(sizeof kCannotOpen) - 1));
  }
  for (const FixedMessage& fixed : kFixedMessages) {
    if (message == QLatin1String(fixed.message)) return Translated(fixed.note);
  }
  return QString();
}
