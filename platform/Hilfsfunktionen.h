#pragma once
// Small text and number helpers of the vendor utility library that the formula
// evaluator and a few windows rely on; positions count from 1 as in Runtime.h. The
// key states (ShiftKey, CtrlKey) are those of Keys.h.

#include <QString>

namespace platform {

// The text with every blank removed.
QString Compact(const QString& text);
// The number of non-overlapping occurrences of `such` (0 for an empty search text).
qsizetype InCount(const QString& text, const QString& such);
// The code (Windows-1252) of the first character; 0 for an empty text.
int ASCII(const QString& text);
// For a text that begins with "(": the position of the ")" that closes it; 0 when
// the text does not begin with "(" or the parenthesis is never closed.
qsizetype PMatch(const QString& text);
// n! as a double for n from 0 to 170; error 5 outside that range.
double Factorial(int n);
int MaxInt(int a, int b);
int MinInt(int a, int b);
// The position of the last occurrence of `such` that begins at or before `start`;
// 0 when there is none.
qsizetype QInstrB(qsizetype start, const QString& text, const QString& such);
// The position of the first occurrence of `such` at or after `start`, 0 when there is
// none; an empty search text is found at `start` in every text. The archive viewer and
// the notes use it only as found or not found.
qsizetype QInstr2(qsizetype start, const QString& text, const QString& such);
// A date written month-day-year with hyphens ("12-24-2026") as a day number that
// grows by one per day (days since 30.12.1899); 0 for a text that is no such date.
qint32 Date2Num(const QString& monatTagJahr);

}  // namespace platform
