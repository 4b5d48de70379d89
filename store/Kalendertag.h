#pragma once
// A date as year, month and day, for the record code that handles thousands of
// date keys at once: read from a key "yyyymmdd", stepped by days and months as the
// runtime's date addition steps (a month step clamps the day to the month's end)
// and written back, without QDate's conversions in between.

#include <QDate>
#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

namespace store {

struct Kalendertag {
    int jahr = 0, monat = 0, tag = 0;

    auto operator<=>(const Kalendertag&) const = default;

    static Kalendertag aus(const QDate& d) { return {d.year(), d.month(), d.day()}; }
    QDate datum() const { return QDate(jahr, monat, tag); }
    // The day number of the proleptic Gregorian calendar (QDate's Julian day).
    qint64 nummer() const;
    static Kalendertag ausNummer(qint64 nummer);
    // Sunday = 1 ... Saturday = 7.
    int wochentag() const { return int((nummer() + 1) % 7) + 1; }
    // "yyyymmdd" into eight characters from z.
    void schluesselSchreiben(QChar* z) const;
};

int monatsLaenge(int jahr, int monat);

// The date of a key of eight digits "yyyymmdd" that is a valid date of the years
// 100 to 9999; nothing for anything else (the caller then reads it the slow way).
std::optional<Kalendertag> schluesselTag(QStringView satz);

// Fail with error 5 when the result leaves the years 100 to 9999.
Kalendertag tagePlus(const Kalendertag& t, qint64 tage);
Kalendertag monatePlus(const Kalendertag& t, qint64 monate);

// An interval text read once, applied as DatumPlusIntervall applies it: the signed
// number it begins with, rounded, and its last non-blank character as the unit.
struct Intervall {
    qint64 anzahl = 0;
    char einheit = 0;  // 't', 'w', 'm', 'q', 'j'; 0 adds nothing

    bool inTagen() const { return einheit == 0 || einheit == 't' || einheit == 'w'; }
    qint64 tage() const { return einheit == 'w' ? 7 * anzahl : einheit == 't' ? anzahl : 0; }
};

// Fails with error 5 for a count that no date can take.
Intervall intervallLesen(QStringView text);
// The day plus the interval; fails with error 5 outside the years 100 to 9999.
Kalendertag intervallPlus(const Kalendertag& t, const Intervall& iv);

}  // namespace store
