#pragma once
// The formulas inside appointment messages: placeholders in braces ({diff:24.12.2026},
// {diffja:15.06.1950}, {zykluszähler:3}, abbreviations of Kuerzel.lst) and
// calculations in square brackets ([19.5*1.16;0.00]), expanded relative to a date.

#include <QDate>
#include <QString>
#include <QVariant>

namespace store {

// The message with its placeholders and (while the key Berechnungen is not 0) its
// calculations expanded relative to the reference date. The reference date (a date
// or a date text) is written back as "dd.mm.yyyy" when it is valid; when it is not,
// the result is its text and " ist kein gültiges Datum!". The fallback date (the
// appointment's own date) stands in for a placeholder date that is no date.
// An abbreviation nested too deep, past the number allowed or too long for a message
// stays "???name???", so that the work and the result of one message stay small.
// A failure is reported; when the user abandons, the result is empty.
QString MeldungFormelnAuswerten(const QString& text, QVariant& bezugsDatum, const QVariant& ersatzDatum);
QString MeldungFormelnAuswerten(const QString& text, QString& bezugsDatum, const QString& ersatzDatum);
QString MeldungFormelnAuswerten(const QString& text, const QDate& bezugsDatum, const QString& ersatzDatum);

// Replaces every calculation "[expression]" or "[expression;format]" (default format
// "0.00", German separators) by its formatted value; the variable is changed the same
// way. An expression that cannot be computed gives 0. A failure while computing is
// reported; continuing inserts the formatted 0, abandoning gives empty text.
QString MeldungBerechnen(QString& text);

}  // namespace store
