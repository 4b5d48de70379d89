/*
 * Finds a help file and shows it in the desktop's browser, and tells the user with a warning sound
 * and a message box when that fails. Both HilfeAnzeigen overloads only choose the anchor, from a
 * topic number or a name, and hand it to hilfeZeigen. That function finds the file through
 * HilfeDateiSuchen, asks the platform for its page and opens it there. When no page is found, the
 * message names the page that HilfeSeiteErwartet says should exist.
 */
#include "library/Hilfe.h"

#include "library/Dateien.h"
#include "library/Fehlerfalle.h"
#include "library/Hilfethemen.h"
#include "library/Ini.h"
#include "library/Ton.h"
#include "platform/Dialogs.h"
#include "platform/Hilfe.h"

#include <QFileInfo>

namespace library {

namespace {

void hilfeFehler(const QString& text)
{
    Fehlerfalle::still([] { TonAusgeben(QStringLiteral("#SystemExclamation")); });
    platform::MsgBox(text, platform::vbExclamation | platform::vbOKOnly);
}

void hilfeZeigen(const QString& datei, const QString& anker)
{
    const QString name = datei.isEmpty() ? QString(hilfe::Datei) : datei;
    const QString seite = platform::hilfeSeite(HilfeDateiSuchen(name));
    if (seite.isEmpty()) {
        hilfeFehler(QStringLiteral("Kann die Hilfe »") + HilfeSeiteErwartet(name) + QStringLiteral("« nicht finden."));
        return;
    }
    if (!platform::hilfeOeffnen(seite, anker))
        hilfeFehler(QStringLiteral("Kann die Hilfe »") + seite
                    + QStringLiteral("« nicht anzeigen: Der Desktop hat keinen Browser dafür gestartet."));
}

}  // namespace

QString HilfeDateiSuchen(const QString& name)
{
    if (name.isEmpty())
        return {};
    const QFileInfo info(name);
    // A help file named with its folder (the main windows keep the one in the program
    // folder) is looked at there first.
    if (info.isAbsolute() && !platform::hilfeSeite(name).isEmpty())
        return name;
    // A name with a relative path is searched for through DateiSuchen. A full path whose page was
    // not found skips that search and falls through to the HTML lookup by base name.
    const QString gefunden = info.isAbsolute() ? QString() : DateiSuchen(name);
    if (!gefunden.isEmpty() && !platform::hilfeSeite(gefunden).isEmpty())
        return gefunden;
    const QString basis = info.completeBaseName();
    // ".html" is tried before ".htm", so "Dorvex.hlp" looks for "Dorvex.html" first and then
    // "Dorvex.htm".
    for (const char* endung : {".html", ".htm"}) {
        const QString seite = DateiSuchen(basis + QLatin1String(endung));
        if (!seite.isEmpty())
            return seite;
    }
    // The file found without a page is still returned, so the caller's platform::hilfeSeite fails
    // on it and the user is told.
    return gefunden;
}

QString HilfeSeiteErwartet(const QString& name)
{
    const QFileInfo info(name);
    const QString ordner = info.isAbsolute() ? info.absolutePath() : ProgrammOrdner();
    // completeBaseName keeps every dot but the last one, so "C:/h/a.b.hlp" gives "C:/h/a.b.htm".
    return ordner + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".htm");
}

void HilfeAnzeigen(const QString& datei, int kontext)
{
    hilfeZeigen(datei, platform::hilfeAnker(kontext));
}

void HilfeAnzeigen(const QString& datei, QLatin1String anker)
{
    hilfeZeigen(datei, anker);
}

}  // namespace library
