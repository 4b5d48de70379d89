/*
 * Wraps each INI read and write in the same rules. The file name is trimmed and completed, an
 * empty section becomes the program's own section, and an empty key is reported and not used. Line
 * breaks are stored as "**" and turned back on reading. IniDateiName and IniAbschnitt let callers
 * apply the file and section rules on their own.
 */
#include "library/Ini.h"

#include "library/FehlerMelden.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"

namespace library {

namespace {

using platform::Zeilenumbruch;
// A line break cannot stay inside an INI value, so it is stored as this marker and turned back on
// reading.
const QString kGespeicherterUmbruch = QStringLiteral("**");

QString ohneSchraegstrich(QString ordner)
{
    if (ordner.endsWith(QLatin1Char('/')))
        ordner.chop(1);
    return ordner;
}

void leererSchluessel(const IniArg& datei, const IniArg& abschnitt, const IniArg& schluessel, const IniArg& wert)
{
    const QString bar = QStringLiteral("|");
    // Error 424 lists each argument between bars on a line of its own, so that leading and
    // trailing spaces stay visible in the report.
    FehlerMelden(424, QStringLiteral("Segmentierungsfehler beim Ini-Lesen") + Zeilenumbruch
                          + bar + datei.text() + bar + Zeilenumbruch
                          + bar + abschnitt.text() + bar + Zeilenumbruch
                          + bar + schluessel.text() + bar + Zeilenumbruch
                          + bar + wert.text() + bar);
}

QString dateiErgaenzen(QString name)
{
    if (name.isEmpty())
        return WindowsOrdner() + QStringLiteral("/Revuviv.ini");
    // A name counts as having an extension when its fourth character from the end is a dot. For
    // example, "x.txt" is kept, while "Dorvex" becomes "Dorvex.ini". A name shorter than four
    // characters is checked at its first character instead.
    const QChar vierteVonHinten = name.size() < 4 ? name[0] : name[name.size() - 4];
    if (vierteVonHinten != QLatin1Char('.'))
        name += QStringLiteral(".ini");
    const QString gross = name.toUpper();
    // The whole name is compared in any case, so only a bare "win.ini", "system.ini" or
    // "Revuviv.ini" is moved to the Windows folder. A name with its folder stays as it is.
    if (gross == QLatin1String("WIN.INI") || gross == QLatin1String("SYSTEM.INI")
        || gross == QLatin1String("REVUVIV.INI"))
        name = WindowsOrdner() + QLatin1Char('/') + name;
    return name;
}

}  // namespace

IniArg::IniArg(double zahl) : m_text(platform::CStr(zahl)) {}

IniArg::IniArg(bool wert) : m_text(wert ? QStringLiteral("True") : QStringLiteral("False")) {}

QString IniDateiName(const QString& datei)
{
    return dateiErgaenzen(platform::Trim(datei));
}

QString IniAbschnitt(const QString& abschnitt)
{
    if (!abschnitt.isEmpty())
        return abschnitt;
    const QString programm = platform::appName();
    const QString gross = programm.toUpper();
    // Kalvomir and Tessubar share the section "Dorvex". Every other program uses its own name as
    // written, in any case.
    if (gross == QLatin1String("KALVOMIR") || gross == QLatin1String("TESSUBAR"))
        return QStringLiteral("Dorvex");
    return programm;
}

QString IniLesen(const IniArg& datei, const IniArg& abschnitt, const IniArg& schluessel, const IniArg& vorgabe)
{
    const QString pfad = dateiErgaenzen(platform::Trim(datei.text()));
    const QString sektion = IniAbschnitt(abschnitt.text());
    const QString key = platform::Trim(schluessel.text());
    if (key.isEmpty()) {
        leererSchluessel(datei, abschnitt, schluessel, vorgabe);
        return {};
    }
    // The default is encoded the same way as a stored value. That way a default that is returned
    // when the key is missing comes out of the decoding with its line breaks.
    QString standard = platform::RTrim(vorgabe.text());
    standard.replace(Zeilenumbruch, kGespeicherterUmbruch);
    // Values come through a buffer of 250 characters.
    QString wert = platform::profilLesen(pfad, sektion, key, standard).left(249);
    wert.replace(kGespeicherterUmbruch, Zeilenumbruch);
    return wert;
}

QString IniSchreiben(const IniArg& datei, const IniArg& abschnitt, const IniArg& schluessel, const IniArg& wert)
{
    const QString pfad = dateiErgaenzen(platform::RTrim(datei.text()));
    const QString sektion = IniAbschnitt(abschnitt.text());
    const QString key = platform::Trim(schluessel.text());
    if (key.isEmpty()) {
        leererSchluessel(datei, abschnitt, schluessel, wert);
        return {};
    }
    QString text = platform::RTrim(wert.text());
    text.replace(Zeilenumbruch, kGespeicherterUmbruch);
    platform::profilSchreiben(pfad, sektion, key, text);
    // The text is returned as it was stored, with "**" in place of line breaks.
    return text;
}

QString WindowsOrdner()
{
    return ohneSchraegstrich(platform::windowsFolder());
}

QString SystemOrdner()
{
    return ohneSchraegstrich(platform::systemFolder());
}

QString ProgrammOrdner()
{
    return ohneSchraegstrich(platform::programFolder());
}

}  // namespace library
