/*
 * Small text and number helpers with positions counted from 1; a miss or bad input gives 0, except
 * in Factorial, which raises an error.
 */
#include "platform/Hilfsfunktionen.h"

#include "platform/Codepage.h"
#include "platform/Errors.h"

#include <QDate>
#include <QRegularExpression>

namespace platform {

QString Compact(const QString& text)
{
    QString aus = text;
    // Only the space character is removed; tabs stay.
    aus.remove(QLatin1Char(' '));
    return aus;
}

qsizetype InCount(const QString& text, const QString& such)
{
    if (such.isEmpty())
        return 0;
    qsizetype anzahl = 0;
    // The search resumes after the whole match, so "aa" occurs twice in "aaaa", not three times.
    for (qsizetype p = text.indexOf(such); p >= 0; p = text.indexOf(such, p + such.size()))
        ++anzahl;
    return anzahl;
}

int ASCII(const QString& text)
{
    // Asc is applied to the first character alone.
    return text.isEmpty() ? 0 : Asc(text.left(1));
}

qsizetype PMatch(const QString& text)
{
    if (!text.startsWith(QLatin1Char('(')))
        return 0;
    int tiefe = 0;
    // The depth is counted from the first "(": "(a(b))c" gives 6.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('('))
            ++tiefe;
        else if (text[i] == QLatin1Char(')') && --tiefe == 0)
            return i + 1;
    }
    return 0;
}

double Factorial(int n)
{
    // 170! is the largest factorial a double holds; 171! overflows.
    if (n < 0 || n > 170)
        fehler(ErrUngueltigerAufruf);
    double f = 1;
    for (int i = 2; i <= n; ++i)
        f *= i;
    return f;
}

int MaxInt(int a, int b)
{
    return a > b ? a : b;
}

int MinInt(int a, int b)
{
    return a < b ? a : b;
}

qsizetype QInstrB(qsizetype start, const QString& text, const QString& such)
{
    if (start < 1 || such.isEmpty() || text.isEmpty())
        return 0;
    // A start beyond the text is clamped to its last position. A miss gives -1 + 1 = 0.
    // QInstrB(10, "abcabc", "bc") searches backwards from index 5 and finds index 4, which gives
    // 5.
    const qsizetype von = std::min(start, text.size()) - 1;
    return text.lastIndexOf(such, von) + 1;
}

qsizetype QInstr2(qsizetype start, const QString& text, const QString& such)
{
    if (start < 1)
        start = 1;
    if (such.isEmpty())
        return start;
    // A start past the end gives 0, but only for a non-empty search text.
    return start > text.size() ? 0 : text.indexOf(such, start - 1) + 1;
}

qint32 Date2Num(const QString& monatTagJahr)
{
    static const QRegularExpression muster(QStringLiteral("^\\s*(\\d{1,2})-(\\d{1,2})-(\\d{4})\\s*$"));
    const auto treffer = muster.match(monatTagJahr);
    if (!treffer.hasMatch())
        return 0;
    // The captures are in month-day-year order, and QDate takes year, month, day; an impossible
    // date such as "2-30-2026" gives 0.
    const QDate d(treffer.captured(3).toInt(), treffer.captured(1).toInt(), treffer.captured(2).toInt());
    if (!d.isValid())
        return 0;
    // 30.12.1899 is day 0, so "1-1-1900" gives 2.
    return static_cast<qint32>(QDate(1899, 12, 30).daysTo(d));
}

}  // namespace platform
