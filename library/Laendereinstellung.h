#pragma once
// The start check of the regional settings on which the German date and number
// handling rests.

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace library {

// What the check looks at in the user's regional settings.
struct Laendereinstellung {
    QString dezimaltrenner;   // of the number one third
    QString gruppentrenner;   // of the number 1000 with thousands grouped
    QString datumZeitText;    // the current date and time in the short regional form
    bool datumAkzeptiert = false;  // "31.12.1997" is read as a date

    static Laendereinstellung von(const QLocale& locale, const QDateTime& jetzt);
};

// The warning text (lines ended by CR LF), "" when the settings are right. With
// `anzeigen` not 0 the warning is shown with the question whether to keep showing it,
// unless the user declined before (key "LänderHinweis" of section "Allgemein").
QString LaenderEinstellungPruefen(int anzeigen);
// The same for the settings of a locale, or for given settings (the one above takes
// those of QLocale::system()).
QString LaenderEinstellungPruefen(int anzeigen, const QLocale& locale);
QString LaenderEinstellungPruefen(int anzeigen, const Laendereinstellung& einstellung);

}  // namespace library
