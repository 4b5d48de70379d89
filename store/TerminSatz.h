#pragma once
// One appointment as one line of fixed columns: 1-8 date key "yyyymmdd", 9-12
// "melden ab", 13-16 "melden bis", 17-26 filter, 27-30 cycle, 31-37 recipient,
// 38 to the end the message (line breaks stored as "°°"). The same line is used in
// memory, in Dorvex.DzD and in the exchange files; readers take columns by position.

#include <QDate>
#include <QString>

#include <optional>

namespace store {

// The seven entry-field texts of one appointment.
struct TerminFelder {
    QString datum;    // "dd.mm.yyyy"
    QString von;      // "melden ab" interval
    QString bis;      // "melden bis" interval
    QString filter;
    QString zyklus;
    QString adresse;  // recipient
    QString meldung;  // line breaks as CR LF
    bool operator==(const TerminFelder&) const = default;
};

// Inserted into an empty list: 31.12.1999, no intervals, no filter, no cycle, "Silvester".
inline const QString BeispielSatz = QStringLiteral("19991231-   -   -         -   Alle   Silvester");
// New and copied appointments are refused when the list holds more than this.
inline constexpr int MaxTermine = 30000;
// The message starts in this column (1-based).
inline constexpr int MeldungsSpalte = 38;
// The longest message the entry field takes, a line break counted as two characters.
inline constexpr int MaxMeldungsLaenge = 1024;
// The longest record line that the entry makes: one byte per character in the file.
inline constexpr int MaxSatzLaenge = MeldungsSpalte - 1 + MaxMeldungsLaenge;

// A line in the record layout: its date key is eight digits (a valid date or not)
// and the message column is reached.
bool IstTerminSatz(QStringView zeile);

// Builds a record with the storage rules every writer applies.
QString TerminSatzBilden(const TerminFelder& felder);
// Reads a record back into field texts ("°°" becomes CR LF, trailing blanks removed).
TerminFelder TerminSatzLesen(const QString& satz);

// The recipient column, trailing blanks removed.
QString SatzAdresse(const QString& satz);
// Columns 38 to the end, unchanged.
QString SatzMeldung(const QString& satz);

// The date of columns 1-8, nothing when they hold no valid date.
std::optional<QDate> SatzDatum(const QString& satz);

// The line of the display list: "dd.mm.yyyy Wt: message" ("??" as weekday when the
// date is not valid, so that every record keeps its line).
QString AnzeigeZeile(const QString& satz);
// The display line of the sample record: date, blank and message, no weekday.
QString BeispielAnzeigeZeile();

}  // namespace store
