/*
 * Reads the day files through the INI layer and does calendar arithmetic on dates given as date
 * values or text. datumAusWert is the one conversion all functions use. Functions that need a date
 * raise the type-mismatch error through datumOderFehler, while Kalenderwoche and TageZwischen give
 * 0 or -1 for a non-date. Look-ups key the file by the formatted day: its first five characters in
 * Zyklisch, all ten in Einmalig. FeiertageZwischen and the holiday modes of TageZwischen both rely
 * on FeiertagPruefen's text to decide what a holiday is.
 */
#include "library/Kalendertage.h"

#include "library/Ini.h"
#include "library/Text.h"
#include "platform/Bildschirm.h"
#include "platform/Errors.h"
#include "platform/Profile.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <array>

namespace library {

namespace {

using platform::Zeilenumbruch;

// Raises the type-mismatch error for any value that datumAusWert does not accept.
QDate datumOderFehler(const QVariant& wert)
{
    const auto d = datumAusWert(wert);
    if (!d)
        platform::fehler(platform::ErrTypenUnvertraeglich);
    return *d;
}

QString tagDatei(const QString& name)
{
    return ProgrammOrdner() + QLatin1Char('/') + name;
}

QString eintrag(const QString& datei, const QString& abschnitt, const QString& schluessel)
{
    return platform::Trim(IniLesen(datei, abschnitt, schluessel, QString()));
}

}  // namespace

// Only valid QDate and QDateTime values count, plus texts and byte arrays that
// platform::datumLesen reads. Numbers, null and every other type give nothing, and a date-time
// keeps only its day.
std::optional<QDate> datumAusWert(const QVariant& wert)
{
    switch (wert.typeId()) {
    case QMetaType::QDate:
        if (wert.toDate().isValid())
            return wert.toDate();
        return std::nullopt;
    case QMetaType::QDateTime:
        if (wert.toDateTime().isValid())
            return wert.toDateTime().date();
        return std::nullopt;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        if (const auto d = platform::datumLesen(wert.toString()))
            return d->date();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

QString DciAuswerten(const QString& datei, const QVariant& datum)
{
    const QString tag = platform::Format(datumOderFehler(datum), QStringLiteral("dd.mm.yyyy"));
    const QString pfad = tagDatei(datei.isEmpty() ? QStringLiteral("Astro.dci") : datei);

    QString text;
    // Each entry that is found gets a trailing '~', and the last '~' is cut off again. Example:
    // yearly entry A and one-time entry B give A~B, which is then framed as Info1 + A~B + Info2.
    const QString jaehrlich = eintrag(pfad, QStringLiteral("Zyklisch"), tag.left(5));
    if (!jaehrlich.isEmpty())
        text += jaehrlich + QLatin1Char('~');
    const QString einmalig = eintrag(pfad, QStringLiteral("Einmalig"), tag);
    if (!einmalig.isEmpty())
        text += einmalig + QLatin1Char('~');
    if (text.endsWith(QLatin1Char('~')))
        text.chop(1);

    if (!text.isEmpty())
        text = IniLesen(pfad, QStringLiteral("Allgemein"), QStringLiteral("Info1"), QString()) + text
               + IniLesen(pfad, QStringLiteral("Allgemein"), QStringLiteral("Info2"), QString());
    else
        text = IniLesen(pfad, QStringLiteral("Allgemein"), QStringLiteral("Info0"), QString());

    // The replacements run after the framing, so Info0, Info1 and Info2 have their '~' and '_'
    // turned as well.
    text = TextErsetzen(text, QStringLiteral("~"), Zeilenumbruch);
    return TextErsetzen(text, QStringLiteral("_"), QStringLiteral(" "));
}

QString FeiertagPruefen(const QVariant& datum)
{
    const QString tag = platform::Format(datumOderFehler(datum), QStringLiteral("dd.mm.yyyy"));
    const QString pfad = tagDatei(QStringLiteral("Feiertag.dci"));

    QString text;
    const QString jaehrlich = eintrag(pfad, QStringLiteral("Zyklisch"), tag.left(5));
    if (!jaehrlich.isEmpty())
        text = jaehrlich;
    const QString einmalig = eintrag(pfad, QStringLiteral("Einmalig"), tag);
    // Unlike DciAuswerten, the one-time entry replaces the yearly one instead of joining it, and
    // '_' is left as it is.
    if (!einmalig.isEmpty())
        text = einmalig;
    if (!text.isEmpty()) {
        if (text.endsWith(QLatin1Char('~')))
            text.chop(1);
        text = TextErsetzen(text, QStringLiteral("~"), Zeilenumbruch);
    }
    return text;
}

namespace {

// "dd.mm" or "dd.mm.yyyy" of a key of the holiday file, the only forms a date's look-up
// can meet; the year is 0 in the first form.
std::optional<std::array<int, 3>> feiertagSchluessel(QStringView schluessel)
{
    // Reads laenge digits starting at von; any non-digit gives -1, which the checks below turn
    // into no key. Day and month ranges are not checked here: a key such as 31.02 passes and only
    // fails later in QDate.
    const auto zahl = [&](qsizetype von, qsizetype laenge) {
        int wert = 0;
        for (qsizetype i = von; i < von + laenge; ++i) {
            const char16_t c = schluessel[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            wert = wert * 10 + (c - u'0');
        }
        return wert;
    };
    if ((schluessel.size() != 5 && schluessel.size() != 10) || schluessel[2] != QLatin1Char('.'))
        return std::nullopt;
    const int tag = zahl(0, 2), monat = zahl(3, 2);
    int jahr = 0;
    if (schluessel.size() == 10 && (schluessel[5] != QLatin1Char('.') || (jahr = zahl(6, 4)) < 0))
        return std::nullopt;
    if (tag < 0 || monat < 0)
        return std::nullopt;
    return std::array<int, 3>{tag, monat, jahr};
}

}  // namespace

QList<QDate> FeiertageZwischen(const QDate& von, const QDate& bis)
{
    const QString pfad = IniDateiName(tagDatei(QStringLiteral("Feiertag.dci")));
    QList<QDate> tage;
    for (const char* abschnitt : {"Zyklisch", "Einmalig"}) {
        for (const auto& [schluessel, wert] : platform::profilEintraege(pfad, QString::fromLatin1(abschnitt))) {
            const auto teile = feiertagSchluessel(platform::Trim(schluessel));
            if (!teile)
                continue;
            const auto [tag, monat, jahr] = *teile;
            // A yearly key (year 0) is tried in every year from von's year to bis's year, a
            // one-time key only in its own year. isValid drops days a year lacks, such as 29.02
            // outside leap years. Example: key 01.01 from 20 December of one year to 10 January of
            // the next tries both years and keeps only the later 1 January.
            for (int j = jahr ? jahr : von.year(); j <= (jahr ? jahr : bis.year()); ++j) {
                const QDate d(j, monat, tag);
                if (d.isValid() && d >= von && d <= bis)
                    tage.append(d);
            }
        }
    }
    // Sorting first lets std::unique drop a day that both a yearly and a one-time key name.
    std::sort(tage.begin(), tage.end());
    tage.erase(std::unique(tage.begin(), tage.end()), tage.end());
    // The file's text decides, as for a single day: an entry may be empty.
    tage.removeIf([](const QDate& d) { return FeiertagPruefen(d).isEmpty(); });
    return tage;
}

int Kalenderwoche(const QVariant& datum)
{
    const auto d = datumAusWert(datum);
    if (!d)
        return 0;
    const QDate jan1(d->year(), 1, 1);
    const QDate naechsterJan1(d->year() + 1, 1, 1);
    const int wJ = platform::Weekday(jan1);
    const int wN = platform::Weekday(naechsterJan1);
    // versatz maps Sunday to Saturday of 1 January to 2, 3, 4, 5, 6, 0, 1. So n + versatz - 3 is
    // the day's distance from the Monday that starts week 1: the Monday on or before 1 January
    // when that day is Monday to Thursday, else the Monday after it. Example: a Thursday 1 January
    // gives versatz 6, so 3/7 and week 1; Monday 5 January gives 7/7 and week 2.
    const int versatz = (wJ + 1) % 7;
    const qint64 n = jan1.daysTo(*d);
    const int w = static_cast<int>(platform::Int((n + versatz - 3) / 7.0)) + 1;
    constexpr int kFreitag = 6;
    // Week 0 is a day before that Monday and goes to the previous year's last week. Week 53 turns
    // into week 1 unless the next 1 January is a Friday.
    if (w == 0)
        return wJ == kFreitag ? 53 : 52;
    if (w == 53)
        return wN == kFreitag ? 53 : 1;
    return w;
}

int TageImJahr(int jahr)
{
    // Example: 0 becomes 1900, which is divisible by 100 but not by 400, so 365; 2000 gives 366.
    if (jahr < 100)
        jahr += 1900;
    const bool schalt = jahr % 4 == 0 && (jahr % 100 != 0 || jahr % 400 == 0);
    return schalt ? 366 : 365;
}

int TageImMonat(const QVariant& datum)
{
    const QDate d = datumOderFehler(datum);
    switch (d.month()) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return TageImJahr(d.year()) == 366 ? 29 : 28;
    default:
        return 31;
    }
}

int TagImJahr(const QVariant& datum)
{
    const QDate d = datumOderFehler(datum);
    // 1 January is built from text through platform::CDate. So 1 January itself gives 0, and 31
    // December gives 364 or 365.
    const QDate jan1 = platform::CDate(QStringLiteral("01.01.") + QString::number(d.year())).date();
    return static_cast<int>(jan1.daysTo(d));
}

double TageZwischen(QVariant& erstes, QVariant& zweites, int modus)
{
    platform::SanduhrWache sanduhr;
    const auto von = datumAusWert(erstes);
    const auto bis = datumAusWert(zweites);
    if (!von || !bis)
        return -1;
    QDate anfang = *von, ende = *bis;
    if (ende < anfang) {
        std::swap(anfang, ende);
        std::swap(erstes, zweites);
    }
    // Events are handled once before counting, and only when an application object exists, so the
    // function also runs without one.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();

    double anzahl = 0;
    for (QDate tag = anfang; tag <= ende; tag = tag.addDays(1)) {
        // Weekdays 2 to 6 are Monday to Friday. Both ends count: Friday to Monday in mode 10 gives
        // 2. Modes 11 and 21 read the holiday file once for every day in the range.
        const int wt = platform::Weekday(tag);
        const bool werktag = wt >= 2 && wt <= 6;
        bool zaehlt = false;
        switch (modus) {
        case 0:
            zaehlt = true;
            break;
        case 10:
            zaehlt = werktag;
            break;
        case 11:
            zaehlt = werktag && FeiertagPruefen(tag).isEmpty();
            break;
        case 20:
            zaehlt = !werktag;
            break;
        case 21:
            zaehlt = !werktag || !FeiertagPruefen(tag).isEmpty();
            break;
        default:
            break;
        }
        if (zaehlt)
            ++anzahl;
    }
    return anzahl;
}

double TageZwischen(const QVariant& erstes, const QVariant& zweites, int modus)
{
    // Works on copies, so a reversed pair is exchanged only inside this call and the caller's
    // values stay as they were.
    QVariant a = erstes, b = zweites;
    return TageZwischen(a, b, modus);
}

}  // namespace library
