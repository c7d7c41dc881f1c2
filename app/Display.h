#pragma once

#include <QProcessEnvironment>
#include <QString>

// Whether the window can open in an environment. Qt's X11 and Wayland platforms end the
// process with an abort when they find no display; the program looks first so that it can say
// so in its own words. A platform that needs no display (offscreen, minimal, vnc, a frame
// buffer) named in QT_QPA_PLATFORM always can; xcb needs DISPLAY, wayland WAYLAND_DISPLAY, and
// Qt's own choice (QT_QPA_PLATFORM unset) either.

// Empty when the window can open; otherwise why not, as the end of a sentence such as
// "neither DISPLAY nor WAYLAND_DISPLAY is set".
QString MissingDisplay(const QProcessEnvironment& environment);

// What the program says on standard error, without a display, instead of opening the window
// on `invoiceFile` (empty: the sample); it ends with a newline.
QString NoDisplayMessage(const QString& reason, const QString& invoiceFile);
