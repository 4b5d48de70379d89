/*
 * Converts a dated event list into the day file's Einmalig section, with one key per date, and
 * names the fixed paths of the list and the day file. datumSchluessel turns a line's first 11
 * columns into the key. TagesdateiUmwandeln reads each line, looks up that key's current value and
 * appends the text unless the value already holds it.
 */
#include "mainwin/Tagesdateiwandler.h"

#include "library/Ini.h"
#include "library/Text.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"

#include <QDir>

namespace kalvomir {

namespace {

const QString kAbschnitt = QStringLiteral("Einmalig");
const QString kTrenner = QStringLiteral(", ");

// The date columns as "dd.mm.yyyy": " 5 Jan 1999" becomes "05.01.1999".
QString datumSchluessel(QString d)
{
    static const char* const monate[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                         "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    for (int m = 1; m <= 12; ++m) {
        const QString punkt = QLatin1Char('.') + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')) + QLatin1Char('.');
        // With m = 3 the month " Mär " becomes ".03.", so " 5 Mär 1999" reads " 5.03.1999".
        d = library::TextErsetzen(d, QLatin1Char(' ') + QString::fromUtf8(monate[m - 1]) + QLatin1Char(' '), punkt);
    }
    // A list from DOS writes the "ä" of March as the code page's "„".
    d = library::TextErsetzen(d, QStringLiteral(" M\u201Er "), QStringLiteral(".03."));
    // A right-aligned one-digit day leaves a leading space, and that space becomes the missing
    // zero.
    if (d.startsWith(QLatin1Char(' ')))
        d[0] = QLatin1Char('0');
    return d;
}

}  // namespace

int TagesdateiUmwandeln(const QString& liste, const QString& tagesdatei)
{
    int hinzu = 0;
    for (const QString& zeile : platform::dateiZeilenLesen(liste)) {
        if (platform::Trim(zeile).isEmpty())
            continue;
        const QString schluessel = datumSchluessel(zeile.left(11));
        const QString text = platform::Trim(zeile.mid(11));
        const QString alt = library::IniLesen(tagesdatei, kAbschnitt, schluessel, "");
        // Splitting on ", " compares whole texts, so a text that is only part of another is still
        // added.
        if (alt.split(kTrenner).contains(text))
            continue;
        // With no earlier value the entry starts with the separator, for example ", Text".
        library::IniSchreiben(tagesdatei, kAbschnitt, schluessel, alt + kTrenner + text);
        ++hinzu;
    }
    return hinzu;
}

QString OstrimListe()
{
    return QDir::homePath() + QStringLiteral("/Ostrim.txt");
}

QString OstrimTagesdatei()
{
    return library::ProgrammOrdner() + QStringLiteral("/Ostrim.dci");
}

}  // namespace kalvomir
