#pragma once
// The language runtime that the system's procedures are written against: 1-based
// text functions, pattern matching, number reading and rounding, format masks and
// German dates. Everything is German and explicit, never taken from the C locale.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

// ---- Text (positions count from 1; a bad argument fails with error 5) ----
QString Left(const QString& s, qsizetype n);
QString Right(const QString& s, qsizetype n);
QString Mid(const QString& s, qsizetype start, qsizetype laenge = -1);
// Position of `such` in `s` from `start`, 0 when not found; an empty `such` gives start.
qsizetype InStr(qsizetype start, const QString& s, const QString& such,
                Qt::CaseSensitivity cs = Qt::CaseSensitive);
qsizetype InStr(const QString& s, const QString& such, Qt::CaseSensitivity cs = Qt::CaseSensitive);
// Last position of `such` that starts at or before `start` (-1: the end).
qsizetype InStrRev(const QString& s, const QString& such, qsizetype start = -1,
                   Qt::CaseSensitivity cs = Qt::CaseSensitive);
// Blanks only (not tabs), as the runtime's Trim did.
QString LTrim(const QString& s);
QString RTrim(const QString& s);
QString Trim(const QString& s);
QString Space(qsizetype n);
QString String(qsizetype n, QChar c);

// The runtime's Like: "?" one character, "*" any run, "#" one digit, "[abc]", "[a-z]",
// "[!abc]"; comparison by character code. A malformed pattern matches nothing.
bool Like(const QString& text, const QString& muster);

// A Like pattern read once, for testing many texts against it.
class LikeMuster {
public:
    explicit LikeMuster(const QString& muster);
    ~LikeMuster();
    LikeMuster(const LikeMuster&) = delete;
    LikeMuster& operator=(const LikeMuster&) = delete;
    bool passt(QStringView text) const;

private:
    struct Teile;
    std::unique_ptr<const Teile> m_teile;  // null for a malformed pattern
};

// ---- Numbers ----
// The runtime's Val: blanks are skipped wherever they stand, then a sign, digits,
// "." and a fraction; reading stops at the first other character; nothing gives 0.
double Val(const QString& s);
// Conversions to whole numbers round half to even; out of range fails with error 6.
qint32 CLng(double v);
qint16 CInt(double v);
double Int(double v);   // toward minus infinity
double Fix(double v);   // toward zero
// Integer division "\" and Mod: both operands rounded to whole numbers first;
// the quotient is cut toward zero; division by zero fails with error 11.
qint64 IntDiv(double a, double b);
qint64 Mod(double a, double b);
// Round half to even at the given number of decimals, as the runtime's Round did.
double Round(double v, int stellen = 0);
// A number as text with the decimal comma and at most 15 significant digits.
QString CStr(double v);
// The runtime's Str: "." as decimal point, a leading blank for numbers >= 0.
QString Str(double v);
// Number masks: "0", "#", "." (shown as ","), "," grouping (shown as "."), "%",
// literal text, "\" escapes and quoted text, up to three ";"-separated sections.
// Rounds half away from zero on the decimal value as written.
QString Format(double v, const QString& maske);

// ---- Dates ----
// The one German date parser: d.m.yyyy, dd.mm.yyyy, d.m.yy (00-29 the 2000s, 30-99
// the 1900s), d.m. and d.m (the current year), each optionally followed by h:mm or
// h:mm:ss; surrounding blanks ignored; years 100 to 9999; impossible days are no date.
std::optional<QDateTime> datumLesen(const QString& text);
// The same parser without building a QDateTime, whose local time costs a look at the
// time zone.
struct DatumZeit {
    QDate datum;
    QTime zeit;
};
std::optional<DatumZeit> datumZerlegen(QStringView text);
bool IsDate(const QString& text);
// Fails with error 13 when the text is no date.
QDateTime CDate(const QString& text);
// Date masks: d dd ddd dddd m mm mmm mmmm yy yyyy y h hh n nn s ss w ww q, ":" and
// "/" (shown as "."), "\" escapes and quoted text; "m" after an hour means minutes.
// German names ("Mo", "Montag", "Mrz", "März").
QString Format(const QDateTime& d, const QString& maske);
QString Format(const QDate& d, const QString& maske);
// Sunday = 1 ... Saturday = 7.
int Weekday(const QDate& d);
// The runtime's DateSerial: months and days out of range carry over.
QDate DateSerial(int jahr, int monat, int tag);
// Months and years keep the day of the month, clamped to the target month's end;
// fails with error 5 outside the years 100 to 9999.
QDate monateAddieren(const QDate& d, qint64 monate);
QDate tageAddieren(const QDate& d, qint64 tage);
bool datumImBereich(const QDate& d);
// The runtime's date number: days since 30.12.1899, the time as fraction.
double datumsZahl(const QDateTime& d);
QDateTime ausDatumsZahl(double zahl);

}  // namespace platform
