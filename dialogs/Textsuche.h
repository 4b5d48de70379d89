#pragma once
// The search of the find dialog over the display lines of the main window.

#include <QString>
#include <QStringList>

namespace dialogs {

// The index of the first line that matches "*" + text + "*" (the runtime's Like,
// both lower-cased), tested from the line behind the selected one (before it when
// searching upwards), wrapping at the ends, the selected line last; -1 when none
// matches. With no selection (-1) a downward search begins with the first line and
// an upward one with the last. A text that is no valid pattern matches nothing.
// Taken literally (woertlich), the text matches a line that contains it, in any case.
qsizetype TextSuchen(const QStringList& zeilen, qsizetype ausgewaehlt, const QString& text, bool aufwaerts,
                     bool woertlich = false);

}  // namespace dialogs
