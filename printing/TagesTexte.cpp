/*
 * Collects, once per print job, the messages of appointment records that fall in the sheet's
 * period and reach the chosen recipient, grouped by day number. Each day cell then asks for its
 * day's text, which expands the formulas for that day and sorts and joins the lines.
 */
#include "printing/TagesTexte.h"

#include "library/Text.h"
#include "platform/Runtime.h"
#include "platform/Sortierung.h"
#include "platform/TextFile.h"
#include "printing/DruckMeldung.h"
#include "store/Kalendertag.h"
#include "store/MeldungFormeln.h"

namespace printing {

TagesTexte::TagesTexte(const QStringList& termine, const QString& empfaenger, const QDate& von, const QDate& bis)
{
    // Compared in lower case so the recipient matches in any case; "alle" empties the filter, and
    // an empty filter lets every record pass.
    QString filter = platform::Trim(platform::Left(empfaenger, 7).toLower());
    if (filter == QLatin1String("alle"))
        filter.clear();
    const qint64 erster = von.toJulianDay(), letzter = bis.toJulianDay();
    for (const QString& satz : termine) {
        const auto tag = store::schluesselTag(satz);
        if (!tag || tag->nummer() < erster || tag->nummer() > letzter)
            continue;
        const QString meldung = GedruckteMeldung(satz);
        if (meldung.isEmpty())
            continue;
        // The record's own recipient, the seven characters from position 31, trimmed and in lower
        // case.
        const QString an = platform::Trim(platform::Mid(satz, 31, 7)).toLower();
        if (!filter.isEmpty() && an != QLatin1String("alle") && an != filter)
            continue;
        m_meldungen[tag->nummer()].append(meldung);
    }
}

QString TagesTexte::TermineDesTages(const QString& datum) const
{
    const QString tag = platform::Left(datum, 10);
    const QDate d = platform::CDate(tag).date();
    const auto meldungen = m_meldungen.constFind(d.toJulianDay());
    if (meldungen == m_meldungen.cend())
        return {};
    QStringList zeilen;
    for (const QString& meldung : *meldungen)
        zeilen.append(QStringLiteral("* ") + store::MeldungFormelnAuswerten(meldung, d, tag));
    QString text;
    for (const QString& zeile : platform::alphabetischSortiert(zeilen))
        text += zeile + platform::Zeilenumbruch;
    // Replaced only after sorting, so the continuation lines of a message stay under its line
    // instead of being sorted in among the others.
    return library::TextErsetzen(text, QStringLiteral("°°"), platform::Zeilenumbruch);
}

}  // namespace printing
