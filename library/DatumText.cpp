/*
 * Gives German weekday and month names by number, and expands German date formats by replacing
 * their tokens with the parts of a date.
 */
#include "library/DatumText.h"

#include "library/Text.h"
#include "platform/Runtime.h"

namespace library {

namespace {

// Number 1 is the first row in each table, so weekday 1 is Sonntag.
const char* const kTageLang[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
const char* const kTageKurz[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
const char* const kMonateLang[] = {"Januar", "Februar", "M\u00E4rz", "April", "Mai", "Juni", "Juli",
                                   "August", "September", "Oktober", "November", "Dezember"};
const char* const kMonateDrei[] = {"Jan", "Feb", "M\u00E4r", "Apr", "Mai", "Jun", "Jul",
                                   "Aug", "Sep", "Okt", "Nov", "Dez"};
const char* const kMonatePunkt[] = {"Jan.", "Feb.", "M\u00E4rz", "April", "Mai", "Juni", "Juli",
                                    "Aug.", "Sep.", "Okt.", "Nov.", "Dez."};

QString eintrag(const char* const* tabelle, int anzahl, int nummer, const char* sonst)
{
    return QString::fromUtf8(nummer >= 1 && nummer <= anzahl ? tabelle[nummer - 1] : sonst);
}

}  // namespace

QString TagMonatName(int nummer, const QString& art)
{
    // The kind is matched in any case; an unknown kind gives an empty string.
    const QString a = art.toLower();
    if (a == QLatin1String("wt"))
        return eintrag(kTageLang, 7, nummer, "Tag???");
    if (a == QLatin1String("wt2"))
        return eintrag(kTageKurz, 7, nummer, "??");
    if (a == QLatin1String("mo"))
        return eintrag(kMonateLang, 12, nummer, "Monat???");
    if (a == QLatin1String("mo3"))
        return eintrag(kMonateDrei, 12, nummer, "???");
    return {};
}

QString DatumFormatDeutsch(const QString& format, const QString& datumText)
{
    // The format is lower-cased first, so DDDD works like dddd.
    QString text = format.toLower();
    const QDate datum = platform::CDate(datumText).date();
    const int wochentag = platform::Weekday(datum);
    const int monat = datum.month();
    // Longer tokens are replaced before their shorter prefixes. If ddd went first, dddd would
    // become a short name followed by a lone d; the same holds for mmmm, mmm, mm and for yyyy, yy.
    // The day number is replaced only as d. with its dot.
    text = TextErsetzen(text, QStringLiteral("dddd"), TagMonatName(wochentag, QStringLiteral("wt")));
    text = TextErsetzen(text, QStringLiteral("ddd"), TagMonatName(wochentag, QStringLiteral("wt2")));
    text = TextErsetzen(text, QStringLiteral("d."), platform::Format(datum, QStringLiteral("d.")));
    text = TextErsetzen(text, QStringLiteral("mmmm"), TagMonatName(monat, QStringLiteral("mo")));
    // mmm takes the dotted table, not kMonateDrei: month 1 gives Jan. and month 3 the full März.
    text = TextErsetzen(text, QStringLiteral("mmm"), eintrag(kMonatePunkt, 12, monat, ""));
    text = TextErsetzen(text, QStringLiteral("mm"), platform::Format(datum, QStringLiteral("mm")));
    text = TextErsetzen(text, QStringLiteral("yyyy"), platform::Format(datum, QStringLiteral("yyyy")));
    text = TextErsetzen(text, QStringLiteral("yy"), platform::Format(datum, QStringLiteral("yy")));
    return text;
}

}  // namespace library
