#include "output/Export.h"

#include "library/Ini.h"
#include "library/Text.h"
#include "output/Variablen.h"
#include "platform/Errors.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"

#include <QDir>

namespace dorvex {

namespace {

using platform::Zeilenumbruch;

// The sections go into the page framed by two marks that no text can hold (lone
// surrogates, which no decoding of a file or a file name gives), so that after the
// variables are expanded, what the sections brought, the values of their variables
// included, is converted for HTML, while the template's own text stays as it is.
const QChar kAbschnittAnfang(0xDC01);
const QChar kAbschnittEnde(0xDC02);

// A section's text for HTML: special characters escaped, then line breaks and
// blanks replaced by the CR and Space values (the blanks inside the CR value too),
// all in one pass over the text.
QString fuerHtml(QStringView text, const QString& cr, const QString& leer)
{
    const QString umbruch = library::TextErsetzen(cr, QStringLiteral(" "), leer);
    QString t;
    t.reserve(text.size() + text.size() / 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'&': t += QLatin1String("&amp;"); break;
        case u'<': t += QLatin1String("&lt;"); break;
        case u'>': t += QLatin1String("&gt;"); break;
        case u'"': t += QLatin1String("&quot;"); break;
        case u' ': t += leer; break;
        case u'\r':
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
                t += umbruch;
                ++i;
                break;
            }
            t += c;
            break;
        default: t += c;
        }
    }
    return t;
}

// The page with its framed parts converted and the marks taken out. A section that
// holds a placeholder of another one frames that one inside itself. A variable that
// began in the template and ended in a section (or the other way round) may have
// taken a mark away with it; then no text can be told apart and all is converted.
QString abschnitteUmwandeln(const QString& seite, const QString& cr, const QString& leer)
{
    int offen = 0;
    bool geordnet = true;
    for (const QChar c : seite) {
        if (c == kAbschnittAnfang)
            ++offen;
        else if (c == kAbschnittEnde && --offen < 0)
            geordnet = false;
    }
    if (!geordnet || offen != 0) {
        QString alles = seite;
        alles.remove(kAbschnittAnfang);
        alles.remove(kAbschnittEnde);
        return fuerHtml(alles, cr, leer);
    }

    QString aus;
    aus.reserve(seite.size() + seite.size() / 4);
    int tiefe = 0;
    qsizetype von = 0;
    const auto teilAnhaengen = [&](qsizetype bis) {
        const QStringView teil = QStringView(seite).mid(von, bis - von);
        if (tiefe > 0)
            aus += fuerHtml(teil, cr, leer);
        else
            aus += teil;
    };
    for (qsizetype i = 0; i < seite.size(); ++i) {
        const QChar c = seite[i];
        if (c != kAbschnittAnfang && c != kAbschnittEnde)
            continue;
        teilAnhaengen(i);
        tiefe += c == kAbschnittAnfang ? 1 : -1;
        von = i + 1;
    }
    teilAnhaengen(seite.size());
    return aus;
}

// The output file's path; a name that would leave the folder fails as a file that
// cannot be written does.
QString ausgabePfad(const QString& ordner, const QString& name)
{
    const QStringList teile = name.split(QLatin1Char('/'));
    if (name.isEmpty() || QDir::isAbsolutePath(name) || teile.contains(QStringLiteral("..")))
        platform::fehler(platform::ErrPfadZugriff, name);
    const QString pfad = QDir::cleanPath(ordner + QLatin1Char('/') + name);
    if (!pfad.startsWith(QDir::cleanPath(ordner) + QLatin1Char('/')))
        platform::fehler(platform::ErrPfadZugriff, name);
    return pfad;
}

}  // namespace

QString AusgabeOrdner()
{
    return library::ProgrammOrdner() + QStringLiteral("/Ausgabe");
}

bool TerminAusgabe_Export(Ausgabeabschnitte& teile)
{
    const QString ordner = AusgabeOrdner();
    const QString ini = ordner + QStringLiteral("/Ausgabe.ini");
    if (platform::Val(library::IniLesen(ini, "Allgemein", "Aktiviert", "0")) == 0)
        return true;

    const QString vorlage = ordner + QLatin1Char('/') + library::IniLesen(ini, "Dateien", "Vorlage", "Vorlage.htm");
    const QString ausgabe
        = ausgabePfad(ordner, VariablenErsetzen(library::IniLesen(ini, "Dateien", "Ausgabe", "Ausgabe.htm")));

    QString seite;
    for (const QString& zeile : platform::dateiZeilenLesen(platform::vorhandeneDatei(vorlage)))
        seite += zeile + Zeilenumbruch;

    const std::pair<const char*, int> platzhalter[] = {
        {"{Kopfzeile}", 0},   {"{MeldungenVergangenheit}", 1}, {"{MeldungenHeute}", 2},
        {"{MeldungenZukunft}", 3}, {"{MeldungenDCI}", 5},     {"{MeldungenAstro}", 7},
    };
    for (const auto& [name, index] : platzhalter) {
        seite = library::TextErsetzen(seite, QString::fromLatin1(name),
                                      kAbschnittAnfang + teile[size_t(index)] + kAbschnittEnde);
    }
    seite = library::TextErsetzen(seite, QStringLiteral("{PrgInfos}"), QString());

    // The variables are expanded once in the whole page, so counters go up once per
    // export; only then is what the sections brought escaped, so that no value that a
    // variable inserts into a message reaches the page as markup.
    seite = VariablenErsetzen(seite);
    const QString cr = library::IniLesen(ini, "Format", "CR", "<BR>");
    const QString leer = library::IniLesen(ini, "Format", "Space", "&nbsp;");
    platform::dateiTextSchreiben(ausgabe, abschnitteUmwandeln(seite, cr, leer));
    seite = QString();
    for (QString& teil : teile)
        teil = fuerHtml(teil, cr, leer);

    if (platform::Val(library::IniLesen(ini, "Allgemein", "ZeigeExport", "0")) != 0)
        platform::adresseOeffnen(ausgabe);
    return platform::Val(library::IniLesen(ini, "Allgemein", "ZeigeDorvex", "1")) != 0;
}

}  // namespace dorvex
