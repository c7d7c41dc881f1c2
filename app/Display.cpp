#include "app/Display.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace {

struct DisplayTexts {
  Q_DECLARE_TR_FUNCTIONS(Display)
};

bool IsSet(const QProcessEnvironment& environment, const char* name) {
  return !environment.value(QString::fromLatin1(name)).isEmpty();
}

// A file name as the user may type it again in a shell.
QString ShellWord(const QString& word) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+:@%=,-]+$"));
  if (plain.match(word).hasMatch()) return word;
  return QLatin1Char('\'') + QString(word).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

}  // namespace

QString MissingDisplay(const QProcessEnvironment& environment) {
  const bool x11 = IsSet(environment, "DISPLAY");
  const bool wayland = IsSet(environment, "WAYLAND_DISPLAY");
  const QString chosen = environment.value(QStringLiteral("QT_QPA_PLATFORM")).trimmed();
  if (chosen.isEmpty()) {
    return x11 || wayland ? QString() : DisplayTexts::tr("neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
  // Qt tries the platforms of a list in turn; each may carry options after a colon.
  QStringList needed;
  for (const QString& entry : chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString platform = entry.section(QLatin1Char(':'), 0, 0).trimmed();
    if (platform == QLatin1String("xcb")) {
      if (x11) return QString();
      needed << QStringLiteral("DISPLAY");
    } else if (platform.startsWith(QLatin1String("wayland"))) {
      if (wayland) return QString();
      needed << QStringLiteral("WAYLAND_DISPLAY");
    } else {
      return QString();
    }
  }
  needed.removeDuplicates();
  if (needed.size() == 1) return DisplayTexts::tr("QT_QPA_PLATFORM=%1 needs %2, which is not set").arg(chosen, needed[0]);
  // Only the X11 and Wayland platforms need a display, so two at most are named (none for a list of separators alone).
  return DisplayTexts::tr("QT_QPA_PLATFORM=%1 needs %2 or %3, and neither is set").arg(chosen, needed.value(0), needed.value(1));
}

QString NoDisplayMessage(const QString& reason, const QString& invoiceFile) {
  const QString file = invoiceFile.isEmpty() ? QString() : QLatin1Char(' ') + ShellWord(invoiceFile);
  return DisplayTexts::tr("taxprint: there is no display to open the window on (%1)\n").arg(reason) +
         DisplayTexts::tr("To print without a window: taxprint --print %1 (see taxprint --help)\n")
             .arg(invoiceFile.isEmpty() ? QStringLiteral("FILE") : ShellWord(invoiceFile)) +
         DisplayTexts::tr("To open the window on a virtual display: xvfb-run taxprint%1\n").arg(file);
}
