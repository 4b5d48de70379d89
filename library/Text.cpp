#include "library/Text.h"

#include "library/FehlerMelden.h"
#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "platform/Codepage.h"
#include "platform/Runtime.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace library {

std::array<QString, 100> WortListe;
int WortAnzahl = 0;

namespace {

QChar kleinZeichen(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 ? QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u) : c.toLower();
}

// Character by character, so that positions in the lowered text match the text as given.
QString klein(const QString& s)
{
    QString ergebnis = s;
    for (QChar& c : ergebnis)
        c = kleinZeichen(c);
    return ergebnis;
}

// No character but itself lowers to an ASCII character that is no letter, so a search
// text of such characters alone is found case-blind by a plain search.
bool ohneGrossKlein(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x80 && !((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'));
    });
}

// The case-blind search of TextErsetzen: the characters are lowered as they are read,
// without a lowered copy of the text, and the search (Knuth, Morris, Pratt) stays
// linear whatever the two texts hold.
class KleinSuche {
public:
    explicit KleinSuche(const QString& suche) : m_muster(klein(suche)), m_rand(size_t(suche.size()) + 1, 0)
    {
        for (qsizetype i = 1, k = 0; i < m_muster.size(); ++i) {
            while (k > 0 && m_muster[i] != m_muster[k])
                k = m_rand[size_t(k)];
            if (m_muster[i] == m_muster[k])
                ++k;
            m_rand[size_t(i) + 1] = k;
        }
    }

    // The first hit at or after `ab`; -1 when there is none.
    qsizetype in(const QString& text, qsizetype ab) const
    {
        const qsizetype m = m_muster.size();
        if (m == 0)
            return ab <= text.size() ? ab : -1;
        for (qsizetype i = ab, k = 0; i < text.size(); ++i) {
            const QChar c = kleinZeichen(text[i]);
            while (k > 0 && c != m_muster[k])
                k = m_rand[size_t(k)];
            if (c == m_muster[k] && ++k == m)
                return i - m + 1;
        }
        return -1;
    }

private:
    QString m_muster;
    std::vector<qsizetype> m_rand;  // the longest border of each prefix of the pattern
};

bool istWorttrenner(QChar c)
{
    static const QString trenner = QStringLiteral(" .,;!?\u00B0-_()[]{}=~<>\u00AB\u00BB\\/*+&:@\"");
    return c.unicode() < 32 || trenner.contains(c);
}

QString grossKlein(const QString& text, bool senken)
{
    QString ergebnis;
    if (text.size() < 2) {
        ergebnis = text;
        for (QChar& c : ergebnis)
            c = c.toUpper();
    } else {
        ergebnis.reserve(text.size());
        ergebnis.append(text[0].toUpper());
        for (qsizetype i = 1; i < text.size(); ++i) {
            const QChar vorher = text[i - 1];
            QChar c = senken ? text[i].toLower() : text[i];
            // The first letter of a three-letter ending after a point (a file extension)
            // is not raised.
            const bool endung = vorher == QLatin1Char('.') && i + 1 == text.size() - 2;
            if (istWorttrenner(vorher) && !endung)
                c = c.toUpper();
            ergebnis.append(c);
        }
    }

    QString liste;
    const auto lesen = [&] { liste = IniLesen(ini::ImmerKlein); };
    if (InIDE())
        lesen();
    else
        Fehlerfalle::still(lesen);
    liste += QStringLiteral(",und,oder,von,med,am,im,in,der,die,das,dem,den,f\u00FCr,bei,auf,unter,c't,b.,u.,");
    if (!liste.endsWith(QLatin1Char(',')))
        liste += QLatin1Char(',');
    const QStringList stuecke = liste.split(QLatin1Char(','));
    for (qsizetype i = 0; i + 1 < stuecke.size(); ++i) {  // the piece after the last comma is no word
        const QString wort = klein(platform::Trim(stuecke[i]));
        if (wort.isEmpty())
            continue;
        const QString ersatz = QLatin1Char(' ') + wort + QLatin1Char(' ');
        ergebnis = TextErsetzen(ergebnis, ersatz, ersatz);
    }
    return ergebnis;
}

// A text that the runtime would take as a number (decimal comma or point).
std::optional<double> zahlImText(const QString& text)
{
    static const QRegularExpression muster(QStringLiteral("^\\s*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)\\s*$"));
    if (!muster.match(text).hasMatch())
        return std::nullopt;
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

}  // namespace

QString TextErsetzen(const QString& text, const QString& suche, const QString& ersatz)
{
    if (text.isEmpty())
        return text;
    // The search goes on behind the last hit; the pieces between the hits come from the
    // text as given. An empty search text hits the same place again and again: the
    // bound on the replacements ends that.
    const bool direkt = ohneGrossKlein(suche);
    const KleinSuche sucher(direkt ? QString() : suche);
    const auto suchen = [&](qsizetype ab) { return direkt ? text.indexOf(suche, ab) : sucher.in(text, ab); };
    qsizetype treffer = suchen(0);
    if (treffer < 0)
        return text;
    QString ergebnis;
    ergebnis.reserve(text.size() + ersatz.size());
    qsizetype p = 0;
    // At most as many replacements as the text has characters.
    for (qsizetype zaehler = 0; treffer >= 0 && zaehler < text.size(); ++zaehler) {
        ergebnis.append(QStringView(text).mid(p, treffer - p)).append(ersatz);
        p = treffer + suche.size();
        treffer = suchen(p);
    }
    return ergebnis.append(QStringView(text).mid(p));
}

QString GrossKleinSchreibung(const QString& text)
{
    return grossKlein(text, true);
}

QString GrossKleinSchreibung2(const QString& text)
{
    return grossKlein(text, false);
}

QString DosUmlaute(const QString& text)
{
    static const std::pair<int, QChar> tabelle[] = {
        {132, QChar(0x00E4)}, {148, QChar(0x00F6)}, {129, QChar(0x00FC)}, {225, QChar(0x00DF)},
        {142, QChar(0x00C4)}, {153, QChar(0x00D6)}, {154, QChar(0x00DC)},
    };
    QString ergebnis = text;
    for (const auto& [code, buchstabe] : tabelle)
        ergebnis.replace(platform::Chr(code), QString(buchstabe));
    return ergebnis;
}

bool AlsBoolean(const QVariant& wert)
{
    bool ergebnis = false;
    std::optional<double> zahl;
    switch (wert.typeId()) {
    case QMetaType::Bool:
        zahl = wert.toBool() ? -1.0 : 0.0;
        break;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        zahl = wert.toDouble();
        break;
    default:
        zahl = zahlImText(wert.toString());
    }
    if (zahl) {
        try {
            const qint16 ganz = platform::CInt(*zahl);
            if (ganz == 0)
                ergebnis = false;
            else if (ganz == 1 || ganz == -1)
                ergebnis = true;
        } catch (const std::exception&) {
            // A number beyond the 16-bit range counts as true.
            ergebnis = true;
        }
    }
    const QString text = wert.toString().toLower();
    if (text == QLatin1String("falsch"))
        ergebnis = false;
    if (text == QLatin1String("richtig"))
        ergebnis = true;
    if (text == QLatin1String("false"))
        ergebnis = false;
    if (text == QLatin1String("true"))
        ergebnis = true;
    return ergebnis;
}

bool EMailAdressePruefen(const QString& text)
{
    bool gueltig = true;
    if (text.size() < 3)
        gueltig = false;
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    if (at < 0)
        gueltig = false;
    if (text.indexOf(QLatin1Char('.'), at + 1) < 0)
        gueltig = false;
    const QString klein = text.toLower();
    if (klein.contains(QLatin1String("http://")) || klein.contains(QLatin1String("ftp://")))
        gueltig = false;
    static const QString verboten = QStringLiteral(" /:,;*\u00E4\u00F6\u00FC\u00C4\u00D6\u00DC\u00DF");
    for (const QChar c : text)
        if (verboten.contains(c))
            gueltig = false;
    return gueltig;
}

int ListeZerlegen(const QString& text, const QString& trenner)
{
    const QString zeichen = trenner.isEmpty() ? QStringLiteral(" /,;|\t\n\r") : trenner;
    for (int i = 1; i <= 50; ++i)
        WortListe[i].clear();
    const QString t = text + zeichen[0];
    WortAnzahl = 0;
    qsizetype anfang = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (!zeichen.contains(t[i]))
            continue;
        if (i != anfang) {
            if (WortAnzahl < 99)
                ++WortAnzahl;
            WortListe[WortAnzahl] = t.mid(anfang, i - anfang);
        }
        anfang = i + 1;
    }
    return WortAnzahl;
}

}  // namespace library
