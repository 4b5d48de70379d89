/*
 * Provides string, wildcard, number and date functions with 1-based positions, reporting bad
 * arguments and overflow through fehler with an error code. Like turns a pattern into MusterTeil
 * pieces that LikeMuster::passt walks with backtracking to the last '*'. Number Format picks the
 * mask section for positive, negative or zero values, rounds the value to digit strings in
 * dezimalStellen and lays them onto placeholders, with a decimal comma and dot grouping. Dates are
 * read as day.month[.year] [h:mm[:ss]], written through mask letter runs, and converted to serial
 * day numbers counted from 30 December 1899.
 */
#include "platform/Runtime.h"

#include "platform/Clock.h"
#include "platform/Errors.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace platform {

// ---------------------------------------------------------------- text

QString Left(const QString& s, qsizetype n)
{
    // A negative count goes to fehler; 0 gives an empty string.
    if (n < 0)
        fehler(ErrUngueltigerAufruf);
    return s.left(n);
}

QString Right(const QString& s, qsizetype n)
{
    if (n < 0)
        fehler(ErrUngueltigerAufruf);
    return s.right(n);
}

QString Mid(const QString& s, qsizetype start, qsizetype laenge)
{
    // start is 1-based and laenge -1 means to the end: Mid("abc", 2, -1) gives bc, and Mid("abc",
    // 5, 1) gives an empty string.
    if (start < 1 || laenge < -1)
        fehler(ErrUngueltigerAufruf);
    if (start > s.size())
        return {};
    return laenge < 0 ? s.mid(start - 1) : s.mid(start - 1, laenge);
}

qsizetype InStr(qsizetype start, const QString& s, const QString& such, Qt::CaseSensitivity cs)
{
    // Gives the 1-based position or 0, since indexOf's -1 plus 1 is 0: InStr(2, "abcabc", "a")
    // searches from index 1, finds 3 and returns 4. An empty search returns start when start lies
    // inside the text.
    if (start < 1)
        fehler(ErrUngueltigerAufruf);
    if (start > s.size())
        return 0;
    if (such.isEmpty())
        return start;
    return s.indexOf(such, start - 1, cs) + 1;
}

qsizetype InStr(const QString& s, const QString& such, Qt::CaseSensitivity cs)
{
    // An empty text gives 0, even for an empty search.
    if (s.isEmpty())
        return 0;
    return InStr(1, s, such, cs);
}

qsizetype InStrRev(const QString& s, const QString& such, qsizetype start, Qt::CaseSensitivity cs)
{
    // start is the 1-based last position a match may end at, and -1 means the whole text.
    // letzterBeginn is the last 0-based start: for "abcabc", "bc" and -1 it is 4, which gives 5;
    // with start 4 it is 2, which finds index 1 and gives 2.
    if (start == 0 || start < -1)
        fehler(ErrUngueltigerAufruf);
    if (start == -1)
        start = s.size();
    if (start > s.size())
        return 0;
    if (such.isEmpty())
        return start;
    const qsizetype letzterBeginn = start - such.size();
    if (letzterBeginn < 0)
        return 0;
    return s.lastIndexOf(such, letzterBeginn, cs) + 1;
}

QString LTrim(const QString& s)
{
    qsizetype i = 0;
    // Only the space character is stripped, not tabs; RTrim and Trim do the same.
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

QString RTrim(const QString& s)
{
    qsizetype e = s.size();
    while (e > 0 && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.left(e);
}

QString Trim(const QString& s)
{
    return LTrim(RTrim(s));
}

QString Space(qsizetype n)
{
    return String(n, QLatin1Char(' '));
}

QString String(qsizetype n, QChar c)
{
    if (n < 0)
        fehler(ErrUngueltigerAufruf);
    return QString(n, c);
}

// ---------------------------------------------------------------- Like

namespace {

// One element of a Like pattern: a literal, '?', '*', '#' for one digit, or a bracket set of
// inclusive UTF-16 ranges that verneint inverts.
struct MusterTeil {
    enum Art { Zeichen, Eines, Beliebig, Ziffer, Menge } art;
    QChar zeichen;
    bool verneint = false;
    std::vector<std::pair<char16_t, char16_t>> bereiche;

    bool passt(QChar c) const
    {
        switch (art) {
        case Zeichen: return c == zeichen;
        case Eines: return true;
        case Ziffer: return c.unicode() >= u'0' && c.unicode() <= u'9';
        case Menge: {
            bool drin = false;
            for (const auto& [von, bis] : bereiche)
                drin = drin || (c.unicode() >= von && c.unicode() <= bis);
            // A set with no ranges, as from "[!]", matches any character when negated.
            return drin != verneint;
        }
        case Beliebig: return true;
        }
        return false;
    }
};

std::optional<std::vector<MusterTeil>> musterZerlegen(const QString& muster)
{
    std::vector<MusterTeil> teile;
    // Brackets take no escapes, so "[*]" matches a literal star. Consecutive stars collapse into
    // one Beliebig.
    for (qsizetype i = 0; i < muster.size(); ++i) {
        const QChar c = muster[i];
        if (c == QLatin1Char('?')) {
            teile.push_back({MusterTeil::Eines, {}, false, {}});
        } else if (c == QLatin1Char('*')) {
            if (teile.empty() || teile.back().art != MusterTeil::Beliebig)
                teile.push_back({MusterTeil::Beliebig, {}, false, {}});
        } else if (c == QLatin1Char('#')) {
            teile.push_back({MusterTeil::Ziffer, {}, false, {}});
        } else if (c == QLatin1Char('[')) {
            const qsizetype ende = muster.indexOf(QLatin1Char(']'), i + 1);
            // An unclosed '[' gives nothing, and the pattern then matches no text.
            if (ende < 0)
                return std::nullopt;
            QString liste = muster.mid(i + 1, ende - i - 1);
            i = ende;
            if (liste.isEmpty())
                continue;  // "[]" stands for nothing
            MusterTeil teil{MusterTeil::Menge, {}, false, {}};
            if (liste.startsWith(QLatin1Char('!'))) {
                teil.verneint = true;
                liste.remove(0, 1);
            }
            for (qsizetype k = 0; k < liste.size(); ++k) {
                const char16_t von = liste[k].unicode();
                // "a-z" is a range, while a '-' first or last in the list is literal: "[-a]" and
                // "[a-]" hold '-' and 'a'. A reversed range such as "z-a" makes the pattern
                // invalid.
                if (k + 2 < liste.size() && liste[k + 1] == QLatin1Char('-')) {
                    const char16_t bis = liste[k + 2].unicode();
                    if (bis < von)
                        return std::nullopt;
                    teil.bereiche.emplace_back(von, bis);
                    k += 2;
                } else {
                    teil.bereiche.emplace_back(von, von);
                }
            }
            teile.push_back(std::move(teil));
        } else {
            teile.push_back({MusterTeil::Zeichen, c, false, {}});
        }
    }
    return teile;
}

}  // namespace

struct LikeMuster::Teile {
    std::vector<MusterTeil> liste;
};

LikeMuster::LikeMuster(const QString& muster)
{
    // An invalid pattern leaves m_teile null, so passt returns false for every text.
    if (auto teile = musterZerlegen(muster))
        m_teile = std::make_unique<const Teile>(Teile{std::move(*teile)});
}

LikeMuster::~LikeMuster() = default;

bool LikeMuster::passt(QStringView text) const
{
    if (!m_teile)
        return false;
    const auto& teile = m_teile->liste;
    // Greedy matching with one back-track point for the last "*".
    qsizetype t = 0, p = 0, sternP = -1, sternT = 0;
    const qsizetype n = text.size(), m = static_cast<qsizetype>(teile.size());
    // Trace for "a*c" against "abc": a matches; the star records p=1, t=1; b fails against c, so
    // the star takes b and t becomes 2; c then matches and p reaches m.
    while (t < n) {
        if (p < m && teile[p].art == MusterTeil::Beliebig) {
            sternP = p++;
            sternT = t;
        } else if (p < m && teile[p].passt(text[t])) {
            ++p;
            ++t;
        } else if (sternP >= 0) {
            p = sternP + 1;
            t = ++sternT;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest.
    while (p < m && teile[p].art == MusterTeil::Beliebig)
        ++p;
    return p == m;
}

bool Like(const QString& text, const QString& muster)
{
    return LikeMuster(muster).passt(text);
}

// ---------------------------------------------------------------- numbers

double Val(const QString& s)
{
    // Whitespace anywhere is skipped, a sign counts only first, only '.' is a decimal point, and
    // the first other character stops the scan: "1 2.5x" gives 12.5, "1e3" gives 1. Text that does
    // not parse, such as "-", gives 0.
    QString zahl;
    bool punkt = false;
    for (const QChar c : s) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && zahl.isEmpty()) {
            zahl += c;
        } else if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            zahl += c;
        } else if (c == QLatin1Char('.') && !punkt) {
            punkt = true;
            zahl += c;
        } else {
            break;
        }
    }
    bool ok = false;
    const double v = zahl.toDouble(&ok);
    return ok ? v : 0.0;
}

namespace {

double ganzGerundet(double v)
{
    // NaN and infinity are reported as overflow. 2.5 rounds to 2 and 3.5 to 4.
    if (!std::isfinite(v))
        fehler(ErrUeberlauf);
    return std::nearbyint(v);  // the default rounding mode rounds half to even
}

}  // namespace

qint32 CLng(double v)
{
    const double r = ganzGerundet(v);
    // The range is checked after rounding: 2147483647.5 rounds to 2147483648 and overflows.
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        fehler(ErrUeberlauf);
    return static_cast<qint32>(r);
}

qint16 CInt(double v)
{
    // 32767.5 rounds to 32768 and overflows, while -32768.5 rounds to -32768 and passes.
    const double r = ganzGerundet(v);
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
        fehler(ErrUeberlauf);
    return static_cast<qint16>(r);
}

double Int(double v)
{
    // Int(-2.5) is -3 and Fix(-2.5) is -2.
    return std::floor(v);
}

double Fix(double v)
{
    return std::trunc(v);
}

qint64 IntDiv(double a, double b)
{
    // Both operands are rounded before dividing, and the integer division truncates toward zero:
    // IntDiv(7.5, 2) is 8/2 = 4, IntDiv(-7, 2) is -3. A divisor of 0.4 rounds to 0 and counts as
    // division by zero.
    const double x = ganzGerundet(a), y = ganzGerundet(b);
    if (y == 0)
        fehler(ErrDivisionDurchNull);
    return static_cast<qint64>(x) / static_cast<qint64>(y);
}

qint64 Mod(double a, double b)
{
    const double x = ganzGerundet(a), y = ganzGerundet(b);
    if (y == 0)
        fehler(ErrDivisionDurchNull);
    // The result takes the dividend's sign: Mod(-7, 3) is -1.
    return static_cast<qint64>(x) % static_cast<qint64>(y);
}

double Round(double v, int stellen)
{
    const double faktor = std::pow(10.0, stellen);
    // Rounding half to even after scaling: Round(0.125, 2) scales to 12.5, rounds to 12 and gives
    // 0.12; Round(1250, -2) gives 1200.
    return std::nearbyint(v * faktor) / faktor;
}

QString CStr(double v)
{
    // Both 0 and -0 give "0". Otherwise 15 significant digits with a decimal comma and capital E:
    // 1.5 gives "1,5" and 1e20 gives "1E+20".
    if (v == 0)
        return QStringLiteral("0");
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    return s;
}

QString Str(double v)
{
    // Keeps the point but reserves a leading space for the sign: Str(3) is " 3" and Str(-3) is
    // "-3".
    QString s = v == 0 ? QStringLiteral("0") : QString::number(v, 'g', 15);
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    return v < 0 ? s : QLatin1Char(' ') + s;
}

namespace {

// The magnitude of v as decimal digits, at most 15 significant ones, rounded half
// away from zero to `nachkomma` decimals: the whole part and the fraction.
std::pair<QString, QString> dezimalStellen(double v, int nachkomma)
{
    // Trace for 1234.5678 with 2 decimals: the digits are 123456780000000 with 4 whole places.
    // behalten is 6, and the digit 7 at that position rounds 123456 up to 123457, giving "1234"
    // and "57".
    const QString e = QString::number(std::fabs(v), 'e', 14);  // d.dddddddddddddde±x
    const qsizetype epos = e.indexOf(QLatin1Char('e'));
    QString ziffern = e.left(1) + e.mid(2, epos - 2);
    int ganzStellen = e.mid(epos + 1).toInt() + 1;
    if (std::fabs(v) == 0) {
        ziffern = QStringLiteral("0");
        ganzStellen = 1;
    }
    // Put the digits on a grid that starts at 10^max(ganzStellen,1) and ends at
    // the last kept decimal.
    if (ganzStellen < 1) {
        // Leading zeros bring small values onto the grid: 0.004 has ganzStellen -2, so three zeros
        // go in front. With 2 decimals this gives an empty whole part and "00".
        ziffern = QString(1 - ganzStellen, QLatin1Char('0')) + ziffern;
        ganzStellen = 1;
    }
    const qsizetype behalten = ganzStellen + nachkomma;
    // Pads past the 15 kept digits so the rounding digit at behalten always exists.
    if (ziffern.size() < behalten + 1)
        ziffern += QString(behalten + 1 - ziffern.size(), QLatin1Char('0'));
    const bool aufrunden = ziffern[behalten].unicode() >= u'5';
    ziffern.truncate(behalten);
    if (aufrunden) {
        qsizetype i = behalten - 1;
        for (; i >= 0; --i) {
            if (ziffern[i] == QLatin1Char('9')) {
                ziffern[i] = QLatin1Char('0');
            } else {
                ziffern[i] = QChar(ziffern[i].unicode() + 1);
                break;
            }
        }
        // Carry past the first digit: 99.96 with 1 decimal becomes 999, rounds to 1000 and gets 3
        // whole places, giving "100" and "0".
        if (i < 0) {
            ziffern.prepend(QLatin1Char('1'));
            ++ganzStellen;
        }
    }
    QString ganz = ziffern.left(ganzStellen);
    while (ganz.size() > 1 && ganz.front() == QLatin1Char('0'))
        ganz.remove(0, 1);
    // A zero whole part is returned empty; zahlFormatieren relies on this for nichtNull and the
    // padding to mindest.
    if (ganz == QLatin1String("0"))
        ganz.clear();
    return {ganz, ziffern.mid(ganzStellen)};
}

QStringList maskenAbschnitte(const QString& maske)
{
    // Splits on ';' outside quotes, so "0;(0)" gives "0" and "(0)". A backslash pair is kept whole
    // for zahlFormatieren to read, and at least one section always exists.
    QStringList teile{QString()};
    bool zitat = false;
    for (qsizetype i = 0; i < maske.size(); ++i) {
        const QChar c = maske[i];
        if (c == QLatin1Char('"'))
            zitat = !zitat;
        if (!zitat && c == QLatin1Char('\\') && i + 1 < maske.size()) {
            teile.back() += c;
            teile.back() += maske[++i];
            continue;
        }
        if (!zitat && c == QLatin1Char(';')) {
            teile.append(QString());
            continue;
        }
        teile.back() += c;
    }
    return teile;
}

struct MaskenTeil {
    enum Art { Text, Null, Raute, Komma, Prozent } art;
    QString text;
};

QString zahlFormatieren(double v, const QString& maske, bool vorzeichen)
{
    std::vector<MaskenTeil> ganz, bruch;
    std::vector<MaskenTeil>* ziel = &ganz;
    bool punkt = false, prozent = false, gruppen = false;
    // Only the first '.' starts the fraction, and a later one is literal text. A ',' in the
    // fraction is literal, and '%' both shows itself and multiplies the value by 100.
    for (qsizetype i = 0; i < maske.size(); ++i) {
        const QChar c = maske[i];
        if (c == QLatin1Char('"')) {
            const qsizetype ende = maske.indexOf(QLatin1Char('"'), i + 1);
            const QString text = ende < 0 ? maske.mid(i + 1) : maske.mid(i + 1, ende - i - 1);
            ziel->push_back({MaskenTeil::Text, text});
            i = ende < 0 ? maske.size() : ende;
        } else if (c == QLatin1Char('\\') && i + 1 < maske.size()) {
            ziel->push_back({MaskenTeil::Text, QString(maske[++i])});
        } else if (c == QLatin1Char('0')) {
            ziel->push_back({MaskenTeil::Null, {}});
        } else if (c == QLatin1Char('#')) {
            ziel->push_back({MaskenTeil::Raute, {}});
        } else if (c == QLatin1Char('.') && !punkt) {
            punkt = true;
            ziel = &bruch;
        } else if (c == QLatin1Char(',') && ziel == &ganz) {
            ganz.push_back({MaskenTeil::Komma, {}});
        } else if (c == QLatin1Char('%')) {
            prozent = true;
            ziel->push_back({MaskenTeil::Prozent, QStringLiteral("%")});
        } else {
            ziel->push_back({MaskenTeil::Text, QString(c)});
        }
    }
    auto platzhalter = [](const MaskenTeil& t) { return t.art == MaskenTeil::Null || t.art == MaskenTeil::Raute; };
    // A comma between two digit places of the whole part groups by thousands.
    for (size_t i = 0; i < ganz.size(); ++i) {
        if (ganz[i].art != MaskenTeil::Komma)
            continue;
        bool links = false, rechts = false;
        for (size_t k = 0; k < i; ++k)
            links = links || platzhalter(ganz[k]);
        for (size_t k = i + 1; k < ganz.size(); ++k)
            rechts = rechts || platzhalter(ganz[k]);
        // "#,##0" groups because the comma has placeholders on both sides. "0," does not, and its
        // comma still vanishes in the output.
        gruppen = gruppen || (links && rechts);
    }
    int bruchStellen = 0;
    for (const auto& t : bruch)
        bruchStellen += platzhalter(t) ? 1 : 0;
    if (prozent)
        v *= 100;
    // Past the largest double (a percent of a huge number, say) the runtime overflows.
    if (!std::isfinite(v))
        fehler(ErrUeberlauf, maske);
    auto [ganzZiffern, bruchZiffern] = dezimalStellen(v, bruchStellen);
    // A value that rounds to zero shows no sign.
    const bool nichtNull = !ganzZiffern.isEmpty()
                           || std::any_of(bruchZiffern.begin(), bruchZiffern.end(),
                                          [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });

    // Whole part: at least as many digits as places from the first "0" on.
    int ganzPlaetze = 0, mindest = 0;
    // From the first '0' on, every placeholder counts as a required digit: "#00" and "0#" both
    // make 5 show as "05".
    for (const auto& t : ganz) {
        if (!platzhalter(t))
            continue;
        ++ganzPlaetze;
        if (t.art == MaskenTeil::Null && mindest == 0)
            mindest = 1;
        else if (mindest > 0)
            ++mindest;
    }
    if (ganzZiffern.size() < mindest)
        ganzZiffern = QString(mindest - ganzZiffern.size(), QLatin1Char('0')) + ganzZiffern;
    if (gruppen) {
        // Dots go in every three digits from the right: 1234567 becomes 1.234.567.
        for (qsizetype i = ganzZiffern.size() - 3; i > 0; i -= 3)
            ganzZiffern.insert(i, QLatin1Char('.'));
    }

    QString aus;
    if (vorzeichen && nichtNull)
        aus += QLatin1Char('-');
    // Digits go to the places from the right; the first place takes what is left.
    qsizetype rest = ganzZiffern.size();
    int platz = 0;
    QStringList stuecke(ganz.size());
    for (size_t i = ganz.size(); i-- > 0;) {
        if (!platzhalter(ganz[i]))
            continue;
        ++platz;
        // Without grouping, the leftmost placeholder takes all remaining digits, so "#0" shows
        // 12345 whole. With grouping, the rightmost placeholder takes the whole grouped string and
        // the others stay empty: "#,##0.00" with 1234.5 gives "1.234,50".
        if (platz == ganzPlaetze || gruppen) {
            stuecke[i] = ganzZiffern.left(rest);
            rest = 0;
            if (gruppen)
                break;
        } else if (rest > 0) {
            stuecke[i] = ganzZiffern.mid(rest - 1, 1);
            --rest;
        }
    }
    // For ".00" and 0.5 the empty whole part leaves ",50".
    if (ganzPlaetze == 0)
        aus += ganzZiffern;  // a mask without whole places still shows the whole part
    for (size_t i = 0; i < ganz.size(); ++i) {
        if (platzhalter(ganz[i]))
            aus += stuecke[i];
        else if (ganz[i].art != MaskenTeil::Komma)
            aus += ganz[i].text;
    }
    if (punkt) {
        // Trailing "#" places drop their zeros.
        std::vector<bool> zeigen(bruch.size(), true);
        int stelle = bruchStellen;
        // For "0.0#" and 1.5 the fraction digits are "50", and the trailing '#' hides its zero,
        // giving "1,5". The comma is always written: "0.##" shows 2 as "2,".
        for (size_t i = bruch.size(); i-- > 0;) {
            if (!platzhalter(bruch[i]))
                continue;
            --stelle;
            if (bruch[i].art == MaskenTeil::Raute && bruchZiffern[stelle] == QLatin1Char('0'))
                zeigen[i] = false;
            else
                break;
        }
        aus += QLatin1Char(',');
        stelle = 0;
        for (size_t i = 0; i < bruch.size(); ++i) {
            if (platzhalter(bruch[i])) {
                if (zeigen[i])
                    aus += bruchZiffern[stelle];
                ++stelle;
            } else {
                aus += bruch[i].text;
            }
        }
    }
    return aus;
}

}  // namespace

QString Format(double v, const QString& maske)
{
    if (maske.isEmpty())
        return CStr(v);
    const QStringList abschnitte = maskenAbschnitte(maske);
    // A non-empty negative section gets the magnitude and no minus: Format(-5, "0;(0)") gives
    // "(5)". An empty one falls back to the first section, which shows the sign unless the value
    // rounds to zero.
    if (v < 0 && abschnitte.size() >= 2 && !abschnitte[1].isEmpty())
        return zahlFormatieren(-v, abschnitte[1], false);
    if (v == 0 && abschnitte.size() >= 3 && !abschnitte[2].isEmpty())
        return zahlFormatieren(v, abschnitte[2], false);
    return zahlFormatieren(v, abschnitte[0], v < 0);
}

// ---------------------------------------------------------------- dates

bool datumImBereich(const QDate& d)
{
    // Years 100 to 9999 only; every date result here is checked against this.
    return d.isValid() && d.year() >= 100 && d.year() <= 9999;
}

namespace {

bool istLeerraum(QChar c)
{
    // Space plus the control characters 9 to 13: tab, line feed, vertical tab, form feed and
    // carriage return.
    return c == QLatin1Char(' ') || (c.unicode() >= 9 && c.unicode() <= 13);
}

// The run of ASCII digits at position i: its length, and its value in `wert`.
qsizetype ziffern(QStringView text, qsizetype i, int& wert)
{
    wert = 0;
    qsizetype n = 0;
    while (i + n < text.size() && text[i + n].unicode() >= u'0' && text[i + n].unicode() <= u'9') {
        // The whole run is counted, but only its first 9 digits enter the value, so the int cannot
        // overflow; callers reject long runs by their length.
        if (n < 9)
            wert = wert * 10 + (text[i + n].unicode() - u'0');
        ++n;
    }
    return n;
}

}  // namespace

std::optional<DatumZeit> datumZerlegen(QStringView text)
{
    qsizetype i = 0;
    const auto leerraum = [&] {
        const qsizetype von = i;
        while (i < text.size() && istLeerraum(text[i]))
            ++i;
        return i - von;
    };
    const auto zeichen = [&](char c) {
        if (i < text.size() && text[i] == QLatin1Char(c)) {
            ++i;
            return true;
        }
        return false;
    };
    // A number of `min` to `max` digits that no further digit follows.
    const auto zahl = [&](int& wert, qsizetype min, qsizetype max) {
        const qsizetype n = ziffern(text, i, wert);
        i += n;
        return n >= min && n <= max;
    };

    leerraum();
    int tag = 0, monat = 0, jahr = 0;
    // Day and month take one or two digits each, so "123.4" fails on its three-digit day.
    if (!zahl(tag, 1, 2) || !zeichen('.') || !zahl(monat, 1, 2))
        return std::nullopt;
    qsizetype jahrStellen = 0;
    if (zeichen('.')) {
        const qsizetype von = i;
        // A year of 0, 2, 3 or 4 digits is accepted, and "1.1." with nothing after the dot takes
        // the current year. Two digits map below 30 to 20xx and otherwise to 19xx: "1.1.29" is
        // 2029, "1.1.30" is 1930.
        if (!zahl(jahr, 0, 4) || i - von == 1)
            return std::nullopt;
        jahrStellen = i - von;
    }
    if (jahrStellen == 0)
        jahr = heute().year();
    else if (jahrStellen == 2)
        jahr += jahr < 30 ? 2000 : 1900;
    // An impossible day such as 31.2. makes the date invalid and is rejected. "0050" reads as year
    // 50 and falls outside the range.
    const QDate datum(jahr, monat, tag);
    if (!datumImBereich(datum))
        return std::nullopt;

    QTime zeit(0, 0, 0);
    const qsizetype abstand = leerraum();
    if (i < text.size()) {
        int stunde = 0, minute = 0, sekunde = 0;
        // A time must be set off by whitespace and has a one- or two-digit hour and exactly
        // two-digit minutes and seconds. Only whitespace may follow it, and 25:00 is rejected
        // through QTime's validity.
        if (abstand == 0 || !zahl(stunde, 1, 2) || !zeichen(':') || !zahl(minute, 2, 2))
            return std::nullopt;
        if (zeichen(':') && !zahl(sekunde, 2, 2))
            return std::nullopt;
        zeit = QTime(stunde, minute, sekunde);
        leerraum();
        if (i < text.size() || !zeit.isValid())
            return std::nullopt;
    }
    return DatumZeit{datum, zeit};
}

std::optional<QDateTime> datumLesen(const QString& text)
{
    const auto teile = datumZerlegen(text);
    if (!teile)
        return std::nullopt;
    return QDateTime(teile->datum, teile->zeit);
}

bool IsDate(const QString& text)
{
    return datumZerlegen(text).has_value();
}

QDateTime CDate(const QString& text)
{
    const auto d = datumLesen(text);
    if (!d)
        fehler(ErrTypenUnvertraeglich, text);
    return *d;
}

int Weekday(const QDate& d)
{
    // Qt numbers Monday to Sunday as 1 to 7; this maps Sunday to 1, Monday to 2 and Saturday to 7.
    return d.dayOfWeek() % 7 + 1;
}

QDate DateSerial(int jahr, int monat, int tag)
{
    const int m0 = monat - 1;
    // Floor division lets months roll into years: 13 gives January of the next year, 0 gives
    // December of the previous one, and -12 gives December two years back. The day counts from the
    // first, so DateSerial(2024, 2, 30) is 1 March 2024 and day 0 is the previous month's last
    // day.
    const int jahrAusgleich = m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12);
    const QDate erster(jahr + jahrAusgleich, m0 - jahrAusgleich * 12 + 1, 1);
    const QDate d = erster.addDays(tag - 1);
    if (!datumImBereich(d))
        fehler(ErrUngueltigerAufruf);
    return d;
}

QDate monateAddieren(const QDate& d, qint64 monate)
{
    // The target is counted in months since year 0 and checked against 100-01 to 9999-12 before
    // the int cast.
    const qint64 ziel = qint64(d.year()) * 12 + (d.month() - 1) + monate;
    if (ziel < 100 * 12 || ziel > 9999 * 12 + 11)
        fehler(ErrUngueltigerAufruf);
    return d.addMonths(static_cast<int>(monate));  // clamps to the month's last day
}

QDate tageAddieren(const QDate& d, qint64 tage)
{
    const QDate r = d.addDays(tage);
    if (!datumImBereich(r))
        fehler(ErrUngueltigerAufruf);
    return r;
}

namespace {

// Serial day 0: 31.12.1899 12:00 is 1.5.
const QDate kNullDatum(1899, 12, 30);

const char* const kWochentage[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
const char* const kWochentageKurz[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
const char* const kMonate[] = {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli",
                               "August", "September", "Oktober", "November", "Dezember"};
const char* const kMonateKurz[] = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun",
                                   "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

QString zweistellig(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Week of the year with Sunday first and week 1 holding 1 January.
int wocheImJahr(const QDate& d)
{
    const QDate neujahr(d.year(), 1, 1);
    // When 1 January 2023 is a Sunday, 8 January is (7+0)/7+1 = week 2. When 1 January is a
    // Saturday, 2 January is (1+6)/7+1 = week 2.
    return (neujahr.daysTo(d) + Weekday(neujahr) - 1) / 7 + 1;
}

}  // namespace

double datumsZahl(const QDateTime& d)
{
    return kNullDatum.daysTo(d.date()) + d.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime ausDatumsZahl(double zahl)
{
    // floor keeps the fraction non-negative: -0.25 means 29.12.1899 at 18:00. Milliseconds are
    // rounded, and a full day rolls over through addMSecs.
    const double tage = std::floor(zahl);
    const qint64 ms = std::llround((zahl - tage) * 86400000.0);
    return QDateTime(kNullDatum.addDays(static_cast<qint64>(tage)), QTime(0, 0)).addMSecs(ms);
}

namespace {

// Date and time apart: building a QDateTime of local time would look up the time zone.
QString datumFormat(const QDate& datum, const QTime& zeit, const QString& maske)
{
    QString aus;
    bool nachStunde = false;  // "m" right after an hour means minutes
    const qsizetype n = maske.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = maske[i];
        const QChar k = c.toLower();
        // The length of the run of this letter, ignoring case; each branch consumes lauf
        // characters through the step at the end.
        qsizetype lauf = 1;
        while (i + lauf < n && maske[i + lauf].toLower() == k)
            ++lauf;
        if (c == QLatin1Char('"')) {
            const qsizetype ende = maske.indexOf(QLatin1Char('"'), i + 1);
            aus += ende < 0 ? maske.mid(i + 1) : maske.mid(i + 1, ende - i - 1);
            i = ende < 0 ? n : ende;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < n) {
            aus += maske[++i];
            continue;
        }
        if (k == QLatin1Char('d')) {
            switch (lauf) {
            case 1: aus += QString::number(datum.day()); break;
            case 2: aus += zweistellig(datum.day()); break;
            case 3: aus += QString::fromUtf8(kWochentageKurz[Weekday(datum) - 1]); break;
            case 4: aus += QString::fromUtf8(kWochentage[Weekday(datum) - 1]); break;
            // Runs of 5 or more reuse the date Format with fixed masks.
            case 5: aus += Format(datum, QStringLiteral("dd.mm.yyyy")); break;
            default: aus += Format(datum, QStringLiteral("dddd, d. mmmm yyyy")); break;
            }
            nachStunde = false;
        } else if (k == QLatin1Char('m')) {
            // Minutes when an hour stands before it, or seconds follow it.
            bool minuten = nachStunde && lauf <= 2;
            // Minutes when an 'h' run came just before, with only non-letters between, or when the
            // next letter after the run is 's'. So "hh:mm" and "mm:ss" show minutes, while
            // "dd.mm.yyyy" shows the month.
            if (!minuten && lauf <= 2) {
                qsizetype j = i + lauf;
                while (j < n && !maske[j].isLetter())
                    ++j;
                minuten = j < n && maske[j].toLower() == QLatin1Char('s');
            }
            if (minuten)
                aus += lauf == 1 ? QString::number(zeit.minute()) : zweistellig(zeit.minute());
            else if (lauf == 1)
                aus += QString::number(datum.month());
            else if (lauf == 2)
                aus += zweistellig(datum.month());
            else if (lauf == 3)
                aus += QString::fromUtf8(kMonateKurz[datum.month() - 1]);
            else
                aus += QString::fromUtf8(kMonate[datum.month() - 1]);
            nachStunde = false;
        } else if (k == QLatin1Char('y')) {
            // One 'y' is the day of the year, 2 or 3 are a two-digit year, and 4 or more are a
            // four-digit year.
            if (lauf == 1)
                aus += QString::number(datum.dayOfYear());
            else if (lauf <= 3)
                aus += zweistellig(datum.year() % 100);
            else
                aus += QStringLiteral("%1").arg(datum.year(), 4, 10, QLatin1Char('0'));
            nachStunde = false;
        } else if (k == QLatin1Char('h')) {
            aus += lauf == 1 ? QString::number(zeit.hour()) : zweistellig(zeit.hour());
            nachStunde = true;
            // Longer runs consume only two letters and start a new run: "hhh" at 9:00 writes
            // "099".
            lauf = qMin<qsizetype>(lauf, 2);
        } else if (k == QLatin1Char('n')) {
            aus += lauf == 1 ? QString::number(zeit.minute()) : zweistellig(zeit.minute());
            lauf = qMin<qsizetype>(lauf, 2);
            nachStunde = false;
        } else if (k == QLatin1Char('s')) {
            aus += lauf == 1 ? QString::number(zeit.second()) : zweistellig(zeit.second());
            lauf = qMin<qsizetype>(lauf, 2);
            nachStunde = false;
        } else if (k == QLatin1Char('w')) {
            aus += QString::number(lauf == 1 ? Weekday(datum) : wocheImJahr(datum));
            lauf = qMin<qsizetype>(lauf, 2);
            nachStunde = false;
        } else if (k == QLatin1Char('q')) {
            aus += QString::number((datum.month() - 1) / 3 + 1);
            lauf = 1;
            nachStunde = false;
        } else {
            lauf = 1;
            // '/' prints as '.', and any other letter ends the hour context for a following 'm'.
            aus += c == QLatin1Char('/') ? QChar(QLatin1Char('.')) : c;
            if (c.isLetter())
                nachStunde = false;
        }
        i += lauf - 1;
    }
    return aus;
}

}  // namespace

QString Format(const QDateTime& d, const QString& maske)
{
    return datumFormat(d.date(), d.time(), maske);
}

QString Format(const QDate& d, const QString& maske)
{
    // A date alone formats with the time 0:00.
    return datumFormat(d, QTime(0, 0), maske);
}

}  // namespace platform
