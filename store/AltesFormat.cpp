/*
 * Reads the old fixed-column appointment lines by position and rebuilds their fields in the
 * current notation. The date, the reminder start and end turned into intervals, the filter, the
 * cycle, the address and the message, with its date code rewritten, each come from their own
 * columns.
 */
#include "store/AltesFormat.h"

#include "library/Text.h"
#include "platform/Runtime.h"

namespace store {

namespace {

using platform::Mid;

// The reminder interval from the distance between a reminder day and the date.
QString abstand(const QDate& datum, const QString& tagText)
{
    const auto tag = platform::datumLesen(tagText);
    // An unreadable reminder day gives "0T". Beyond 999 days the interval is given in months: 1200
    // days / 30.5 = 39.3 gives "39M", while 45 days give "45T".
    const qint64 tage = tag ? qAbs(datum.daysTo(tag->date())) : 0;
    if (tage > 999)
        return QString::number(qint64(platform::Int(double(tage) / 30.5))) + QLatin1Char('M');
    return QString::number(tage) + QLatin1Char('T');
}

}  // namespace

QString AltesFormatDatum(const QString& zeile)
{
    return Mid(zeile, 1, 10);
}

QString AltesFormatMeldungsText(const QString& zeile)
{
    return library::DosUmlaute(Mid(zeile, 70, 60));
}

QString AltesFormatFilter(const QString& filter)
{
    QString f = filter;
    // "%5" becomes "50%".
    if (f.startsWith(QLatin1Char('%')))
        f = Mid(f, 2, 1) + QStringLiteral("0%");
    qsizetype p = f.indexOf(QLatin1Char(','));
    if (p >= 0) {
        f[p] = QLatin1Char(';');
    } else if ((p = f.indexOf(QLatin1Char(';'))) >= 0) {
        f[p] = QLatin1Char(',');
    }
    return f;
}

QString AltesFormatMeldung(const QString& meldung)
{
    QString m = meldung;
    if (m.startsWith(QLatin1Char('@')) || m.startsWith(QLatin1Char('#')))
        m.prepend(QStringLiteral("???"));
    for (const char* code : {"..XX", "..XY", "..TA", "..WO", "..MO", "..JA"}) {
        const qsizetype p = m.indexOf(QLatin1String(code), 0, Qt::CaseInsensitive);
        if (p < 0)
            continue;
        // Skips the four-letter code and the character after it, then takes the next ten
        // characters as the date: "Noch ..TA 24.12.1998 Tage" gives "Noch {Diff:24.12.1998} Tage".
        // Only the first code found in the list's order is rewritten.
        return m.left(p) + QStringLiteral("{Diff:") + m.mid(p + 5, 10) + QLatin1Char('}') + m.mid(p + 15);
    }
    return m;
}

TerminFelder AltesFormatFelder(const QString& zeile)
{
    const QDate datum = platform::CDate(AltesFormatDatum(zeile)).date();
    TerminFelder f;
    // The key is taken by position, so the field gets the date in its full form.
    f.datum = platform::Format(datum, QStringLiteral("dd.mm.yyyy"));
    f.von = abstand(datum, Mid(zeile, 12, 10));
    f.bis = abstand(datum, Mid(zeile, 23, 10));
    f.filter = AltesFormatFilter(Mid(zeile, 46, 8));
    f.zyklus = Mid(zeile, 33, 2);
    f.adresse = Mid(zeile, 54, 5);
    f.meldung = AltesFormatMeldung(AltesFormatMeldungsText(zeile));
    return f;
}

}  // namespace store
