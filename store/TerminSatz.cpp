/*
 * Turns the seven field texts of an appointment into one fixed-column record line and back, and
 * reads a record's date, recipient, message and display line. Each column helper normalises one
 * field, changing line breaks to "°°" and empty text to a default, then pads or cuts it to its
 * width, so the message always begins at column 38.
 */
#include "store/TerminSatz.h"

#include "platform/Runtime.h"
#include "platform/TextFile.h"
#include "store/DatumIntervall.h"
#include "store/Kalendertag.h"

#include <algorithm>

namespace store {

namespace {

using platform::Mid;
using platform::RTrim;
using platform::Trim;

const QString kUmbruchMarke = QStringLiteral("°°");

// Line breaks are stored as "°°" in every field: a CR or LF in the line, alone or as
// a pair, would split the record into two lines of the file.
QString ohneZeilenumbruch(const QString& text)
{
    QString t = text;
    // Replacing the pair first makes a CR LF one marker, not two; the single replacements then
    // catch a lone CR or LF.
    t.replace(platform::Zeilenumbruch, kUmbruchMarke);
    t.replace(QLatin1Char('\r'), kUmbruchMarke);
    t.replace(QLatin1Char('\n'), kUmbruchMarke);
    return t;
}

QString spalte(const QString& text, int breite)
{
    // Pads with blanks to exactly breite and cuts longer text: at width 4, "12T" becomes "12T "
    // and "ABCDE" becomes "ABCD".
    return text.leftJustified(breite, QLatin1Char(' '), true);
}

// Intervals and the cycle: trimmed, upper-cased, "-" when empty or "0T".
QString intervallSpalte(const QString& text)
{
    QString t = Trim(ohneZeilenumbruch(text)).toUpper();
    // Upper-casing first lets "0t" become "-" too.
    if (t.isEmpty() || t == QLatin1String("0T"))
        t = QStringLiteral("-");
    return spalte(t, 4);
}

QString filterSpalte(const QString& text)
{
    QString t = ohneZeilenumbruch(text);
    // Everything from the first apostrophe on is dropped: "Arzt 'privat" keeps "Arzt".
    const qsizetype kommentar = t.indexOf(QLatin1Char('\''));
    if (kommentar >= 0)
        t.truncate(kommentar);
    t = Trim(t);
    if (t.isEmpty())
        t = QStringLiteral("-");
    return spalte(t, 10);
}

QString adressSpalte(const QString& text)
{
    QString t = Trim(ohneZeilenumbruch(text)).toLower();
    if (t.isEmpty())
        t = QStringLiteral("Alle");
    // t is not empty here, so t[0] exists: " MEIER " becomes "Meier".
    t[0] = t[0].toUpper();
    return spalte(t, 7);
}

QString meldungSpalte(const QString& text)
{
    QString t = ohneZeilenumbruch(text);
    while (t.endsWith(kUmbruchMarke))
        t.chop(2);
    t = RTrim(t);
    if (t.isEmpty())
        t = QStringLiteral("?");
    return t;
}

const char* const kWochentage[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};

}  // namespace

bool IstTerminSatz(QStringView zeile)
{
    // At least 38 characters are required, so the first eight exist for the digit check.
    if (zeile.size() < MeldungsSpalte)
        return false;
    return std::all_of(zeile.begin(), zeile.begin() + 8,
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

QString TerminSatzBilden(const TerminFelder& f)
{
    // The widths 8, 4, 4, 10, 4 and 7 add up to 37, so the message starts at column 38.
    QString datum = ohneZeilenumbruch(f.datum);
    // A key shorter than 8 characters would shift every later column.
    return spalte(DatumZuSchluessel(datum), 8) + intervallSpalte(f.von) + intervallSpalte(f.bis)
           + filterSpalte(f.filter) + intervallSpalte(f.zyklus) + adressSpalte(f.adresse)
           + meldungSpalte(f.meldung);
}

TerminFelder TerminSatzLesen(const QString& satz)
{
    QString s = satz;
    // "°°" and CR LF are both two characters, so the replacement moves no column.
    s.replace(kUmbruchMarke, platform::Zeilenumbruch);
    QString schluessel = s;
    TerminFelder f;
    f.datum = SchluesselZuDatum(schluessel);
    f.von = RTrim(Mid(s, 9, 4));
    f.bis = RTrim(Mid(s, 13, 4));
    f.filter = RTrim(Mid(s, 17, 10));
    f.zyklus = RTrim(Mid(s, 27, 4));
    f.adresse = RTrim(Mid(s, 31, 7));
    f.meldung = RTrim(Mid(s, MeldungsSpalte));
    return f;
}

QString SatzAdresse(const QString& satz)
{
    return RTrim(Mid(satz, 31, 7));
}

QString SatzMeldung(const QString& satz)
{
    return Mid(satz, MeldungsSpalte);
}

std::optional<QDate> SatzDatum(const QString& satz)
{
    // schluesselTag is tried first; otherwise the key becomes date text that is parsed, and text
    // that does not parse gives nothing.
    if (const auto t = schluesselTag(satz))
        return t->datum();
    QString schluessel = satz;
    const auto d = platform::datumLesen(SchluesselZuDatum(schluessel));
    if (!d)
        return std::nullopt;
    return d->date();
}

QString AnzeigeZeile(const QString& satz)
{
    const QStringView meldung = QStringView(satz).mid(MeldungsSpalte - 1);
    if (const auto t = schluesselTag(satz)) {
        // The usual record, written straight into its line: the list holds thousands.
        QString zeile(15 + meldung.size(), Qt::Uninitialized);
        QChar* z = zeile.data();
        const QChar* s = satz.constData();
        // The table begins with Sunday, so a wochentag() of 1 selects "So".
        const char* const tag = kWochentage[t->wochentag() - 1];
        // Key "19991231" gives "31.12.1999 Fr: ", exactly fifteen characters, which fill the start
        // of the uninitialised string before the message.
        const QChar kopf[15] = {s[6], s[7], u'.', s[4], s[5], u'.', s[0], s[1], s[2], s[3],
                                u' ', QLatin1Char(tag[0]), QLatin1Char(tag[1]), u':', u' '};
        std::copy(kopf, kopf + 15, z);
        std::copy(meldung.begin(), meldung.end(), z + 15);
        return zeile;
    }
    QString schluessel = satz;
    const QString datum = SchluesselZuDatum(schluessel);
    const auto d = SatzDatum(satz);
    const QString tag = d ? QLatin1String(kWochentage[platform::Weekday(*d) - 1]) : QStringLiteral("??");
    return datum + QLatin1Char(' ') + tag + QStringLiteral(": ") + meldung.toString();
}

QString BeispielAnzeigeZeile()
{
    QString schluessel = BeispielSatz;
    return SchluesselZuDatum(schluessel) + QLatin1Char(' ') + SatzMeldung(BeispielSatz);
}

}  // namespace store
