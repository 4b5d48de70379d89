/*
 * Evaluates a formula text to a double by repeated rewriting: each reduction replaces an operator
 * and its operands in the text by the zahlText of the result, until a plain number is left.
 * auswerten works on a copy in a fixed order: constants, parenthesised groups (each evaluated
 * recursively), functions, factorials, sign pairs, powers, the multiplication level, the addition
 * level, comparisons, then AND and OR. One Zustand, shared across all recursion levels, counts the
 * steps and together with kMaxTiefe bounds the work. Evaluator errors end as a "%" in front of the
 * caller's formula and a result of 0; errors raised through platform::fehler pass out of
 * FormelAuswerten.
 */
#include "library/Formel.h"

#include "library/Text.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/Hilfsfunktionen.h"
#include "platform/Runtime.h"

#include <cmath>
#include <functional>
#include <vector>

namespace library {

namespace {

using platform::fehler;

// Deeper nesting or more rewriting than this is taken for a malformed formula.
constexpr int kMaxTiefe = 64;
// Counted over the whole evaluation, recursion included, since one Zustand is passed down; step
// 5001 throws FormelFehler.
constexpr int kMaxSchritte = 5000;

// The evaluator's own error result; caught at the level whose text gets the "%".
struct FormelFehler {};

// The one counter shared by every recursion level of a single FormelAuswerten call; each call
// starts a fresh one.
struct Zustand {
    int schritte = 0;
};

void schritt(Zustand& z)
{
    if (++z.schritte > kMaxSchritte)
        throw FormelFehler{};
}

bool istZiffer(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool istVorzeichen(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}

bool istExponent(QChar c)
{
    // Only upper-case E and D count, because auswerten upper-cases the text before any operator
    // stage reads numbers; "D" is read as a decimal exponent, like "E".
    return c == QLatin1Char('E') || c == QLatin1Char('D');
}

// A computed value: NaN is an invalid call, infinity an overflow, as the runtime had it.
double geprueft(double v)
{
    if (std::isnan(v))
        fehler(platform::ErrUngueltigerAufruf);
    if (std::isinf(v))
        fehler(platform::ErrUeberlauf);
    return v;
}

double teile(double a, double b)
{
    // 0/0 raises overflow and any other division by zero raises ErrDivisionDurchNull. The quotient
    // itself is then checked, so 1E308/1E-10 raises overflow.
    if (b == 0)
        fehler(a == 0 ? platform::ErrUeberlauf : platform::ErrDivisionDurchNull);
    return geprueft(a / b);
}

double wurzel(double x)
{
    if (x < 0)
        fehler(platform::ErrUngueltigerAufruf);
    return std::sqrt(x);
}

double ln(double x)
{
    // !(x > 0) also rejects NaN, which a test of x <= 0 would let through.
    if (!(x > 0))
        fehler(platform::ErrUngueltigerAufruf);
    return std::log(x);
}

double hoch(double x)
{
    return geprueft(std::exp(x));
}

double sgn(double x)
{
    return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
}

// Every value written back into the formula: up to 15 significant digits, "." as
// the decimal point, exponent form when the plain form would be too long.
QString zahlText(double v)
{
    // Raises the runtime error for NaN or infinity before any text is made, so neither can enter
    // the formula. Example: 1E20 gives "1E+20", and 0.1+0.2 gives "0.3", because 15 digits round
    // away the binary remainder.
    geprueft(v);
    // -0 compares equal to 0 as well, so it also gives "0".
    if (v == 0)
        return QStringLiteral("0");
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    return s;
}

// The number at the start of the text: sign, digits, ".", exponent with "E" or "D".
double wertVon(const QString& t)
{
    QString zahl;
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && istVorzeichen(t[i]))
        zahl += t[i++];
    bool ziffern = false;
    while (i < n && istZiffer(t[i])) {
        zahl += t[i++];
        ziffern = true;
    }
    if (i < n && t[i] == QLatin1Char('.')) {
        zahl += t[i++];
        while (i < n && istZiffer(t[i])) {
            zahl += t[i++];
            ziffern = true;
        }
    }
    // A bare sign, a bare ".", or a text that starts with a letter reads as 0.
    if (!ziffern)
        return 0;
    if (i < n && istExponent(t[i])) {
        qsizetype k = i + 1;
        QString exponent = QStringLiteral("e");
        if (k < n && istVorzeichen(t[k]))
            exponent += t[k++];
        bool expZiffern = false;
        while (k < n && istZiffer(t[k])) {
            exponent += t[k++];
            expZiffern = true;
        }
        // An exponent letter with no digits after it is dropped, so "3E" reads as 3.
        if (expZiffern)
            zahl += exponent;
    }
    if (zahl.startsWith(QLatin1Char('+')))
        zahl.remove(0, 1);
    if (zahl.endsWith(QLatin1Char('.')))
        zahl.chop(1);
    return geprueft(zahl.toDouble());
}

// True when the text already is the form zahlText writes, optionally with a leading "+". "2.5" and
// "+2.5" qualify; "2.50", "1E3" and "3+4" do not, so they go through evaluation.
bool schlichteZahl(const QString& t)
{
    const QString z = zahlText(wertVon(t));
    return t == z || t == QLatin1Char('+') + z;
}

struct Operand {
    double wert = 0;
    qsizetype grenze = 0;  // left operand: its first index; right operand: the index after it
};

// The operand in front of the operator at index p.
Operand linkerOperand(const QString& t, qsizetype p)
{
    // Scans back from p over digits and "." to find where the operand starts. A sign belongs to
    // the operand only at the text's start or after a non-digit; after a digit it is the operator
    // in front. One exponent letter may be crossed, after which a sign is allowed again for the
    // mantissa. Examples: in "5-3^2" the operand is "3"; in "-3^2" it is "-3", giving 9; in
    // "2E-3^2" it is "2E-3".
    bool vorzeichen = false;
    bool exponentErlaubt = true;
    qsizetype anfang = 0;
    for (qsizetype i = p - 1;; --i) {
        if (i < 0) {
            anfang = 0;
            break;
        }
        const QChar c = t[i];
        if (istZiffer(c) || c == QLatin1Char('.'))
            continue;
        if (istVorzeichen(c)) {
            if (i == 0) {
                // Two signs at the text's start, as in "+-3": only the sign next to the digits is
                // taken.
                anfang = vorzeichen ? 1 : 0;
                break;
            }
            if (vorzeichen) {
                anfang = i + 1;
                break;
            }
            const QChar davor = t[i - 1];
            if (istZiffer(davor) || davor == QLatin1Char('.')) {
                anfang = i + 1;  // the sign is the operator in front of the operand
                break;
            }
            vorzeichen = true;
            continue;
        }
        if (istExponent(c) && exponentErlaubt) {
            exponentErlaubt = false;
            vorzeichen = false;  // the mantissa may have a sign of its own
            continue;
        }
        // Any other character, such as a letter, an operator or a quote, ends the operand.
        anfang = i + 1;
        break;
    }
    return {wertVon(t.mid(anfang, p - anfang)), anfang};
}

// The operand (or a function's argument) that starts at index ab.
Operand rechterOperand(const QString& t, qsizetype ab)
{
    // When the whole rest of the text is a plain number, it is the operand and reaches the text's
    // end. Otherwise the operand's extent is measured on the text: a matching sign, digits, one
    // ".", and one exponent letter with its optional sign. Example: in "2*3+4" from index 2, the
    // value is 3 and the boundary is 3.
    const QString r = t.mid(ab);
    const double b = wertVon(r);
    if (schlichteZahl(r))
        return {b, t.size()};
    qsizetype i = 0;
    const qsizetype n = r.size();
    if (i < n && istVorzeichen(r[i])) {
        const bool passt = (r[i] == QLatin1Char('+') && b > 0) || (r[i] == QLatin1Char('-') && b < 0);
        // A sign that does not match the value read, as in "-0" read as 0, is not consumed; the
        // operand then ends at ab, while its value b still goes into the result.
        if (!passt)
            return {b, ab};
        ++i;
    }
    bool punkt = false, exponent = false;
    while (i < n) {
        const QChar c = r[i];
        if (istZiffer(c)) {
            ++i;
        } else if (c == QLatin1Char('.') && !punkt) {
            punkt = true;
            ++i;
        } else if (istExponent(c) && !exponent) {
            exponent = true;
            ++i;
            if (i < n && istVorzeichen(r[i]))
                ++i;
        } else {
            break;
        }
    }
    return {b, ab + i};
}

// A named function of one argument. fehlerhaft is checked first, and a true answer is a formula
// error ("%"); failures inside wert are runtime errors instead.
struct Funktion {
    QString name;
    std::function<double(double)> wert;
    std::function<bool(double)> fehlerhaft;
};

// Half of pi, computed as 2*atan(1); the pole tests of SEC, TAN and COT compare against it
// exactly.
const double kHalbPi = 2 * std::atan(1.0);
const double kLn10 = std::log(10.0);

const std::vector<Funktion>& funktionen()
{
    // The order matters because indexOf also finds a name inside a longer one, so each name that
    // contains another comes first: ARCSINH before SINH before SIN, COTH before COT, SECH before
    // SEC. Every occurrence of a name is replaced before the next name is tried.
    static const std::vector<Funktion> tabelle = [] {
        auto nie = [](double) { return false; };
        auto s = [](const char* n) { return QString::fromLatin1(n); };
        return std::vector<Funktion>{
            {s("ARCSINH"), [](double x) { return ln(x + wurzel(x * x + 1)); }, nie},
            {s("ARCCOSH"), [](double x) { return ln(x + wurzel(x * x - 1)); },
             [](double x) { return std::fabs(x) < 1; }},
            {s("ARCTANH"), [](double x) { return ln(teile(1 + x, 1 - x)) / 2; },
             [](double x) { return std::fabs(x) == 1; }},
            {s("ARCSECH"), [](double x) { return ln(teile(wurzel(1 - x * x) + 1, x)); },
             [](double x) { return std::fabs(x) > 1; }},
            {s("ARCCSCH"), [](double x) { return ln(teile(sgn(x) * wurzel(x * x + 1) + 1, x)); },
             [](double x) { return x == 0; }},
            {s("ARCCOTH"), [](double x) { return ln(teile(x + 1, x - 1)) / 2; },
             [](double x) { return std::fabs(x) == 1; }},
            {s("ARCSIN"), [](double x) { return std::atan(teile(x, wurzel(1 - x * x))); },
             [](double x) { return std::fabs(x) > 1; }},
            {s("ARCCOS"), [](double x) { return kHalbPi - std::atan(teile(x, wurzel(1 - x * x))); },
             [](double x) { return std::fabs(x) > 1; }},
            {s("ARCSEC"),
             [](double x) { return std::atan(teile(x, wurzel(x * x - 1))) + sgn(sgn(x) - 1) * kHalbPi; },
             [](double x) { return std::fabs(x) <= 1; }},
            {s("ARCCSC"),
             [](double x) { return std::atan(teile(x, wurzel(x * x - 1))) + (sgn(x) - 1) * kHalbPi; },
             [](double x) { return std::fabs(x) <= 1; }},
            {s("ARCCOT"), [](double x) { return std::atan(x) + kHalbPi; }, nie},
            {s("SINH"), [](double x) { return (hoch(x) - hoch(-x)) / 2; }, nie},
            {s("TANH"), [](double x) { return teile(hoch(x) - hoch(-x), hoch(x) + hoch(-x)); }, nie},
            {s("SECH"), [](double x) { return teile(2, hoch(x) + hoch(-x)); }, nie},
            {s("CSCH"), [](double x) { return teile(2, hoch(x) - hoch(-x)); }, nie},
            {s("COTH"), [](double x) { return teile(hoch(x) + hoch(-x), hoch(x) - hoch(-x)); },
             [](double x) { return x == 0; }},
            {s("SEC"), [](double x) { return teile(1, std::cos(x)); },
             [](double x) { return std::fabs(x) == kHalbPi; }},
            {s("CSC"), [](double x) { return teile(1, std::sin(x)); }, [](double x) { return x == 0; }},
            {s("COT"), [](double x) { return teile(1, std::tan(x)); },
             [](double x) { return std::fabs(x) == kHalbPi || x == 0; }},
            {s("SIN"), [](double x) { return std::sin(x); }, nie},
            {s("COS"), [](double x) { return std::cos(x); }, nie},
            {s("TAN"), [](double x) { return std::tan(x); }, [](double x) { return std::fabs(x) == kHalbPi; }},
            {s("ATN"), [](double x) { return std::atan(x); }, nie},
            {s("LOG"), [](double x) { return ln(x); }, [](double x) { return x <= 0; }},
            {s("EXP"), [](double x) { return hoch(x); }, nie},
            {s("SQR"), [](double x) { return wurzel(x); }, [](double x) { return x < 0; }},
            {s("CLG"), [](double x) { return ln(x) / kLn10; }, [](double x) { return x <= 0; }},
            {s("ABS"), [](double x) { return std::fabs(x); }, nie},
            {s("NOT"), [](double x) { return static_cast<double>(~platform::CLng(x)); }, nie},
        };
    }();
    return tabelle;
}

struct Konstante {
    QString name;
    std::function<QString()> text;
};

const std::vector<Konstante>& konstanten()
{
    // Matched case-sensitively before the text is upper-cased, so only "PI" and a lower-case "e"
    // are constants, and the upper-case "E" stays free as the exponent letter.
    static const std::vector<Konstante> tabelle{
        {QStringLiteral("PI"), [] { return QStringLiteral("3.14159265358979323846"); }},
        {QStringLiteral("e"), [] { return QStringLiteral("2.71828182845904523536"); }},
        {QStringLiteral("@TODAY"),
         [] {
             // Today's date is built as a zero-padded month-day-year text and handed to Date2Num;
             // the number comes back as its zahlText.
             const QDate d = platform::heute();
             const QString mtj = QStringLiteral("%1-%2-%3")
                                     .arg(d.month(), 2, 10, QLatin1Char('0'))
                                     .arg(d.day(), 2, 10, QLatin1Char('0'))
                                     .arg(d.year(), 4, 10, QLatin1Char('0'));
             return zahlText(platform::Date2Num(mtj));
         }},
    };
    return tabelle;
}

// Replaces t[von, bis) by the text; true when nothing else is left of t.
bool ersetzen(QString& t, qsizetype von, qsizetype bis, const QString& text)
{
    // A true answer tells the rewriting stages that the formula is fully reduced, so they return
    // at once instead of passing the text to later stages.
    t = t.left(von) + text + t.mid(bis);
    return t == text;
}

double auswerten(QString& formel, int tiefe, Zustand& z);

// Evaluates the formula; an evaluator error marks the caller's text with "%".
double auswertenMitMarke(QString& formel, int tiefe, Zustand& z)
{
    // Only FormelFehler is caught here; errors from fehler pass through. A marked inner group
    // makes the enclosing level throw again, so the mark reaches the outermost formula.
    try {
        return auswerten(formel, tiefe, z);
    } catch (const FormelFehler&) {
        formel.prepend(QLatin1Char('%'));
        return 0;
    }
}

double auswerten(QString& formel, int tiefe, Zustand& z)
{
    // Each nested group adds one level, so 65 nested parentheses make the formula malformed.
    if (tiefe > kMaxTiefe)
        throw FormelFehler{};
    // Works on a copy, so the caller's formula changes only by the "%" mark. Decimal commas become
    // points first, so "1,5" reads as 1.5.
    QString t = platform::Compact(TextErsetzen(formel, QStringLiteral(","), QStringLiteral(".")));

    for (const Konstante& k : konstanten()) {
        for (qsizetype p = t.indexOf(k.name); p >= 0; p = t.indexOf(k.name)) {
            // An odd number of quotes before the match means it lies inside a quoted text.
            // Replacement of this constant stops there, and any later occurrences stay as they
            // are.
            if (platform::InCount(t.left(p), QStringLiteral("\"")) % 2 == 1)
                break;
            t = t.left(p) + k.text() + t.mid(p + k.name.size());
        }
    }
    // From here on, names and exponent letters are upper-case whatever the input's case, so "sin"
    // matches SIN.
    t = t.toUpper();

    // Unequal counts of "(" and ")" are a formula error before anything is computed.
    if (platform::InCount(t, QStringLiteral("(")) != platform::InCount(t, QStringLiteral(")")))
        throw FormelFehler{};
    // A text for which platform::ASCII equals '%', the mark auswertenMitMarke prepends, is a
    // formula error.
    if (platform::ASCII(t) == '%')
        throw FormelFehler{};

    // Handles outermost groups from left to right. Each group's content is evaluated by a
    // recursive call, which handles its own inner parentheses; the group with its brackets is then
    // replaced by the value, and the search goes on after the group's start. Example:
    // "2*(1+(2*3))" becomes "2*7" in one pass, and "SIN(0)" becomes "SIN0" for the function stage.
    for (qsizetype auf = t.indexOf(QLatin1Char('(')); auf >= 0; auf = t.indexOf(QLatin1Char('('), auf + 1)) {
        schritt(z);
        // The length is taken to run from "(" to its matching ")", so zu indexes that ")".
        const qsizetype laenge = platform::PMatch(t.mid(auf));
        if (laenge == 0)
            throw FormelFehler{};  // a ")" ahead of its "("
        const qsizetype zu = auf + laenge - 1;
        QString inhalt = t.mid(auf + 1, zu - auf - 1);
        QString wert;
        // A plain number inside needs no recursion: "(2.5)" becomes "2.5" and "(+3)" becomes "3".
        if (schlichteZahl(inhalt)) {
            wert = zahlText(wertVon(inhalt));
        } else {
            const double v = auswertenMitMarke(inhalt, tiefe + 1, z);
            // The inner failure was caught and marked at the inner level; throwing again marks
            // this level too.
            if (inhalt.startsWith(QLatin1Char('%')))
                throw FormelFehler{};
            wert = zahlText(v);
        }
        t = t.left(auf) + wert + t.mid(zu + 1);
    }

    // A formula that is already a plain number after constants and groups, such as "(3)", ends
    // here.
    if (schlichteZahl(t))
        return wertVon(t);

    for (const Funktion& f : funktionen()) {
        for (qsizetype p = t.indexOf(f.name); p >= 0; p = t.indexOf(f.name)) {
            schritt(z);
            const Operand x = rechterOperand(t, p + f.name.size());
            // The check comes before wert runs, so "LOG0" or "SQR-4" is a formula error rather
            // than a runtime error.
            if (f.fehlerhaft(x.wert))
                throw FormelFehler{};
            ersetzen(t, p, x.grenze, zahlText(geprueft(f.wert(x.wert))));
        }
    }

    // Up to four digits before "!" form n; more digits, or an n above 170, whose factorial no
    // double holds, are formula errors. A "!" with no digits in front takes n = 0. Example: "5!"
    // is replaced by the zahlText of Factorial(5).
    for (qsizetype p = t.indexOf(QLatin1Char('!')); p >= 0; p = t.indexOf(QLatin1Char('!'))) {
        schritt(z);
        qsizetype anfang = p;
        while (anfang > 0 && istZiffer(t[anfang - 1]))
            --anfang;
        if (p - anfang > 4)
            throw FormelFehler{};
        const int n = p == anfang ? 0 : t.mid(anfang, p - anfang).toInt();
        if (n > 170)
            throw FormelFehler{};
        ersetzen(t, anfang, p + 1, zahlText(platform::Factorial(n)));
    }

    // Collapses sign pairs until none is left: "3--2" becomes "3+2", and "3-+-2" becomes "3--2"
    // and then "3+2". "+-" is kept, as the sign of a right operand.
    for (bool weiter = true; weiter;) {
        weiter = false;
        for (const auto& [alt, neu] : {std::pair{"++", "+"}, std::pair{"-+", "-"}, std::pair{"--", "+"}}) {
            const QString a = QString::fromLatin1(alt);
            if (t.contains(a)) {
                t.replace(a, QString::fromLatin1(neu));
                weiter = true;
            }
        }
    }

    // Powers, from left to right.
    for (qsizetype p = t.indexOf(QLatin1Char('^')); p >= 0; p = t.indexOf(QLatin1Char('^'))) {
        schritt(z);
        // A "^" at the very start has no left operand.
        if (p == 0)
            throw FormelFehler{};
        const Operand a = linkerOperand(t, p);
        const Operand b = rechterOperand(t, p + 1);
        // 2^3^2 is (2^3)^2 = 64, because the leftmost "^" goes first. An infinite result with base
        // 0, such as 0^-1, is division by zero; other infinities and NaN, such as (-8)^0.5, go to
        // geprueft.
        double v = std::pow(a.wert, b.wert);
        if (std::isinf(v) && a.wert == 0)
            fehler(platform::ErrDivisionDurchNull);
        const QString text = zahlText(geprueft(v));
        // When the power was the whole formula, its value is the result.
        if (ersetzen(t, a.grenze, b.grenze, text))
            return wertVon(t);
    }

    // Multiplication level.
    for (;;) {
        schritt(z);
        qsizetype p = -1;
        QString op;
        // The leftmost of "*", "/", "\" and "MOD" goes first, so "8/2*3" is 4*3 = 12.
        for (const char* kandidat : {"*", "/", "\\", "MOD"}) {
            const QString k = QString::fromLatin1(kandidat);
            const qsizetype q = t.indexOf(k);
            if (q < 0 || q + k.size() >= t.size())
                continue;  // an operator at the very end counts as absent
            if (p < 0 || q < p) {
                p = q;
                op = k;
            }
        }
        if (p < 0)
            break;
        if (p == 0)
            throw FormelFehler{};
        const Operand a = linkerOperand(t, p);
        const Operand b = rechterOperand(t, p + op.size());
        double v = 0;
        if (op == QLatin1String("*")) {
            v = geprueft(a.wert * b.wert);
        } else {
            // A zero divisor is a formula error here for "/", "\" and MOD alike, so teile's own
            // zero test is not reached from this stage.
            if (b.wert == 0)
                throw FormelFehler{};
            // "\" and MOD work on the operands after conversion with CLng.
            if (op == QLatin1String("/"))
                v = teile(a.wert, b.wert);
            else if (op == QLatin1String("\\"))
                v = static_cast<double>(platform::IntDiv(platform::CLng(a.wert), platform::CLng(b.wert)));
            else
                v = static_cast<double>(platform::Mod(platform::CLng(a.wert), platform::CLng(b.wert)));
        }
        const QString text = zahlText(v);
        if (ersetzen(t, a.grenze, b.grenze, text))
            return wertVon(t);
    }

    // Addition level.
    for (qsizetype suchen = 0;;) {
        schritt(z);
        qsizetype plus = -1;
        for (qsizetype i = 1; i < t.size(); ++i) {
            if (t[i] == QLatin1Char('+') && !istExponent(t[i - 1])) {
                plus = i;
                break;
            }
        }
        qsizetype von = 0;
        // A text that is just a negative number, whose canonical text is as long as the whole
        // text, is the result.
        if (t.startsWith(QLatin1Char('-'))) {
            if (zahlText(wertVon(t)).size() == t.size())
                return wertVon(t);
            von = 1;
        }
        qsizetype minus = -1;
        bool sicherung = false;
        for (;;) {
            if (++suchen > t.size() + 1) {
                sicherung = true;
                break;
            }
            const qsizetype m = t.indexOf(QLatin1Char('-'), von);
            if (m < 0)
                break;
            // Only a "-" right after a digit is a subtraction; in "1E-3" it is part of the number,
            // and in "3+-2" it is the sign of the right operand, giving 1.
            if (m > 0 && istZiffer(t[m - 1])) {
                minus = m;
                break;
            }
            von = m + 1;
        }
        if (sicherung)
            break;
        qsizetype p = plus;
        if (minus >= 0 && (p < 0 || minus < p))
            p = minus;
        // With no operator left, or only one at the very end, the text goes on to the comparison
        // stage.
        if (p < 0 || p == t.size() - 1)
            break;
        const Operand a = linkerOperand(t, p);
        const Operand b = rechterOperand(t, p + 1);
        const double v = geprueft(p == plus ? a.wert + b.wert : a.wert - b.wert);
        suchen = 0;
        const QString text = zahlText(v);
        if (ersetzen(t, a.grenze, b.grenze, text))
            return wertVon(t);
    }

    // Comparisons: -1 for true, 0 for false.
    const QChar quote = QLatin1Char('"');
    for (;;) {
        schritt(z);
        qsizetype p = -1;
        // The leftmost of "=", ">" and "<" goes first; each is a single character, so "3>2" gives
        // "-1" and "1=2" gives "0".
        for (const QChar k : {QLatin1Char('='), QLatin1Char('>'), QLatin1Char('<')}) {
            const qsizetype q = t.indexOf(k);
            if (q >= 0 && (p < 0 || q < p))
                p = q;
        }
        if (p < 0 || p == t.size() - 1)
            break;
        if (p == 0)
            throw FormelFehler{};
        const QChar op = t[p];
        auto vergleich = [op](auto a, auto b) {
            if (op == QLatin1Char('='))
                return a == b;
            return op == QLatin1Char('>') ? a > b : a < b;
        };
        qsizetype von = 0, bis = 0;
        bool wahr = false;
        // A quote right after the operator makes this a text comparison: the quoted texts on both
        // sides are compared as QString values, by UTF-16 code units, and the span from the left
        // quote to the right one is replaced.
        if (t[p + 1] == quote) {
            // Quoted texts on both sides; positions below are 1-based as QInstrB counts.
            const qsizetype auf = platform::QInstrB(p - 1, t, quote);
            const QString links = t.mid(auf, std::max<qsizetype>(0, p - 1 - auf));
            const qsizetype zu = t.indexOf(quote, p + 2);
            const QString rechts = zu < 0 ? t.mid(p + 2) : t.mid(p + 2, zu - p - 2);
            von = auf > 0 ? auf - 1 : 0;
            bis = zu < 0 ? t.size() : zu + 1;
            wahr = vergleich(links, rechts);
        } else {
            const Operand a = linkerOperand(t, p);
            const Operand b = rechterOperand(t, p + 1);
            von = a.grenze;
            bis = b.grenze;
            wahr = vergleich(a.wert, b.wert);
        }
        const QString text = wahr ? QStringLiteral("-1") : QStringLiteral("0");
        if (ersetzen(t, von, bis, text))
            return wertVon(t);
    }

    // Logical operators on 32-bit whole numbers.
    for (const QString& wort : {QStringLiteral("AND"), QStringLiteral("OR")}) {
        for (qsizetype p = t.indexOf(wort); p >= 0; p = t.indexOf(wort)) {
            schritt(z);
            const Operand a = linkerOperand(t, p);
            const Operand b = rechterOperand(t, p + wort.size());
            const qint32 x = platform::CLng(a.wert), y = platform::CLng(b.wert);
            ersetzen(t, a.grenze, b.grenze, zahlText(wort == QLatin1String("AND") ? (x & y) : (x | y)));
        }
    }
    // Whatever is left is read by wertVon: its leading number, or 0 when it starts with no digits.
    return wertVon(t);
}

}  // namespace

// The formula is passed by reference only for the failure mark. After a formula error it comes
// back with "%" in front and the result is 0; otherwise it is unchanged. Errors raised through
// fehler also leave it unchanged and pass to the caller.
double FormelAuswerten(QString& formel)
{
    Zustand z;
    return auswertenMitMarke(formel, 0, z);
}

}  // namespace library
