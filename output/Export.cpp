#include "output/Export.h"

#include "library/Ini.h"
#include "library/Text.h"
#include "output/Variablen.h"
#include "platform/Errors.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"

#include <QDir>

namespace dorvex {

namespace {

const QString kZeilenumbruch = QStringLiteral("\r\n");

// HTML's special characters in the text that the export inserts.
QString htmlMaskiert(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    t.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return t;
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
        seite += zeile + kZeilenumbruch;

    for (QString& teil : teile) {
        teil = htmlMaskiert(teil);
        teil = library::TextErsetzen(teil, kZeilenumbruch, library::IniLesen(ini, "Format", "CR", "<BR>"));
        teil = library::TextErsetzen(teil, QStringLiteral(" "), library::IniLesen(ini, "Format", "Space", "&nbsp;"));
    }

    const std::pair<const char*, int> platzhalter[] = {
        {"{Kopfzeile}", 0},   {"{MeldungenVergangenheit}", 1}, {"{MeldungenHeute}", 2},
        {"{MeldungenZukunft}", 3}, {"{MeldungenDCI}", 5},     {"{MeldungenAstro}", 7},
    };
    for (const auto& [name, index] : platzhalter)
        seite = library::TextErsetzen(seite, QString::fromLatin1(name), teile[size_t(index)]);
    seite = library::TextErsetzen(seite, QStringLiteral("{PrgInfos}"), QString());

    seite = VariablenErsetzen(seite);
    platform::dateiTextSchreiben(ausgabe, seite);

    if (platform::Val(library::IniLesen(ini, "Allgemein", "ZeigeExport", "0")) != 0)
        platform::adresseOeffnen(ausgabe);
    return platform::Val(library::IniLesen(ini, "Allgemein", "ZeigeDorvex", "1")) != 0;
}

}  // namespace dorvex
