#include "platform/Hilfe.h"

#include "platform/Process.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QUrl>

namespace platform {

QString hilfeSeite(const QString& hilfeDatei)
{
    if (hilfeDatei.isEmpty())
        return {};
    const QFileInfo info(hilfeDatei);
    const QString endung = info.suffix().toLower();
    if ((endung == QLatin1String("html") || endung == QLatin1String("htm")) && info.isFile())
        return info.absoluteFilePath();
    const QString basis = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
    for (const char* e : {".html", ".htm"}) {
        const QFileInfo seite(vorhandeneDatei(basis + QLatin1String(e)));
        if (seite.isFile())
            return seite.absoluteFilePath();
    }
    return {};
}

QString hilfeAnker(int kontext)
{
    return QString::number(kontext);
}

QString hilfeAdresse(const QString& seite, int kontext)
{
    QUrl url = QUrl::fromLocalFile(seite);
    if (kontext > 0)
        url.setFragment(hilfeAnker(kontext));
    return url.toString();
}

bool hilfeOeffnen(const QString& hilfeDatei, int kontext)
{
    const QString seite = hilfeSeite(hilfeDatei);
    if (seite.isEmpty())
        return false;
    return adresseOeffnen(hilfeAdresse(seite, kontext));
}

}  // namespace platform
