/*
 * Finds the next line in a circular search that matches the text, either as a plain substring or
 * as a Like pattern, with case ignored.
 */
#include "dialogs/Textsuche.h"

#include "platform/Runtime.h"

namespace dialogs {

qsizetype TextSuchen(const QStringList& zeilen, qsizetype ausgewaehlt, const QString& text, bool aufwaerts,
                     bool woertlich)
{
    const qsizetype n = zeilen.size();
    if (n == 0)
        return -1;
    const QString klein = text.toLower();
    const platform::LikeMuster muster(QLatin1Char('*') + klein + QLatin1Char('*'));
    const auto passt = [&](const QString& zeile) {
        return woertlich ? zeile.toLower().contains(klein) : muster.passt(zeile.toLower());
    };
    const qsizetype schritt = aufwaerts ? -1 : 1;
    qsizetype i = ausgewaehlt;
    // One pass over the list; the selected line is the last one tested.
    for (qsizetype gezaehlt = 0; gezaehlt < n; ++gezaehlt) {
        i += schritt;
        if (i > n - 1)
            i = 0;
        if (i < 0)
            i = n - 1;
        if (passt(zeilen[i]))
            return i;
    }
    return -1;
}

}  // namespace dialogs
