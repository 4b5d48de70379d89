#include "library/Hilfe.h"

#include "library/Dateien.h"
#include "library/Fehlerfalle.h"
#include "library/Ton.h"
#include "platform/Dialogs.h"
#include "platform/Hilfe.h"

#include <QFileInfo>

namespace library {

QString HilfeDateiSuchen(const QString& name)
{
    const QString gefunden = DateiSuchen(name);
    if (!gefunden.isEmpty() && !platform::hilfeSeite(gefunden).isEmpty())
        return gefunden;
    const QString basis = QFileInfo(name).completeBaseName();
    for (const char* endung : {".html", ".htm"}) {
        const QString seite = DateiSuchen(basis + QLatin1String(endung));
        if (!seite.isEmpty())
            return seite;
    }
    return gefunden;
}

void HilfeAnzeigen(const QString& datei, int kontext)
{
    const QString pfad = HilfeDateiSuchen(datei);
    if (!platform::hilfeSeite(pfad).isEmpty()) {
        platform::hilfeOeffnen(pfad, kontext);
        return;
    }
    Fehlerfalle::still([] { TonAusgeben(QStringLiteral("#SystemExclamation")); });
    platform::MsgBox(QStringLiteral("Kann die Hilfe »") + datei.toLower() + QStringLiteral("« nicht finden."),
                     platform::vbExclamation | platform::vbOKOnly);
}

}  // namespace library
