/*
 * Checks whether a locale follows German conventions: a comma as decimal separator, a dot as group
 * separator, and a date form in which 31.12.1997 reads as that day. Laendereinstellung::von
 * collects these facts from a locale. The overload that takes them builds the warning text, shows
 * it while the LaenderHinweis setting is not 0, and returns it whether or not it was shown.
 */
#include "library/Laendereinstellung.h"

#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/Text.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Runtime.h"

namespace library {

namespace {

bool liestDatum(const QLocale& locale, const QString& text, const QDate& erwartet)
{
    for (const auto art : {QLocale::ShortFormat, QLocale::LongFormat}) {
        QString format = locale.dateFormat(art);
        // A two-digit year in the format reads four digits as well, as the system's parser does.
        if (!format.contains(QStringLiteral("yyyy")))
            format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
        if (locale.toDate(text, format) == erwartet)
            return true;
    }
    return false;
}

}  // namespace

Laendereinstellung Laendereinstellung::von(const QLocale& locale, const QDateTime& jetzt)
{
    Laendereinstellung e;
    // Only the first character of each separator is compared.
    e.dezimaltrenner = locale.decimalPoint().left(1);
    e.gruppentrenner = locale.groupSeparator().left(1);
    e.datumZeitText = locale.toString(jetzt, QLocale::ShortFormat);
    e.datumAkzeptiert = liestDatum(locale, QStringLiteral("31.12.1997"), QDate(1997, 12, 31));
    return e;
}

QString LaenderEinstellungPruefen(int anzeigen)
{
    return LaenderEinstellungPruefen(anzeigen, QLocale::system());
}

QString LaenderEinstellungPruefen(int anzeigen, const QLocale& locale)
{
    Laendereinstellung e;
    // If building the settings fails, e keeps the values it was constructed with, and those go
    // into the check.
    Fehlerfalle::still([&] { e = Laendereinstellung::von(locale, platform::jetzt()); });
    return LaenderEinstellungPruefen(anzeigen, e);
}

QString LaenderEinstellungPruefen(int anzeigen, const Laendereinstellung& e)
{
    QString meldung;
    const QString komma = QStringLiteral(",");
    const QString punkt = QStringLiteral(".");
    if (!(e.dezimaltrenner == komma && e.gruppentrenner == punkt && e.dezimaltrenner != e.gruppentrenner)) {
        meldung += QStringLiteral("Als Dezimaltrennzeichen sollte ein Komma und als Gruppierungszeichen ein Punkt "
                                  "eingestellt sein. Es könnte sein, dass Berechnungen und Zahlenformatierungen "
                                  "falsch durchgeführt werden!~~");
    }
    // A slash as the third character of the short date-time text fails the date check even when
    // the test date reads.
    if (e.datumZeitText.mid(2, 1) == QStringLiteral("/") || !e.datumAkzeptiert) {
        meldung += QStringLiteral("Als Datumsformat sollte die Form tt.mm.jjjj gewählt werden. Es könnte sein, dass "
                                  "Berechnungen und Formatierungen falsch durchgeführt werden!~~");
    }
    if (!meldung.isEmpty()) {
        meldung = QStringLiteral("Die Software erwartet eine Ländereinstellung, wie sie im deutschsprachigen Gebiet "
                                 "üblich ist.~~")
                  + meldung
                  + QStringLiteral("Die Einstellungen können Sie innerhalb der Systemsteuerung / "
                                   "Ländereinstellungen vornehmen.");
        if (anzeigen != 0)
            meldung += QStringLiteral("~~Diesen Hinweis als Erinnerung weiterhin anzeigen?");
        meldung = TextErsetzen(meldung, QStringLiteral("~"), QStringLiteral("\r\n"));
    }
    Fehlerfalle::still([&] {
        const QString hinweis = IniLesen(ini::LaenderHinweis);
        // The dialog needs a non-zero LaenderHinweis, a warning and a non-zero anzeigen. Answering
        // No writes 0, so later checks stay silent, though the text is still returned.
        if (platform::Val(hinweis) != 0 && !meldung.isEmpty() && anzeigen != 0) {
            const int antwort = platform::MsgBox(meldung, platform::vbYesNo | platform::vbCritical,
                                                 QStringLiteral("Ländereinstellung"));
            if (antwort == platform::vbNo)
                IniSchreiben(ini::LaenderHinweis, "0");
        }
    });
    return meldung;
}

}  // namespace library
