/*
 * Maps a help file to its HTML page, builds a file address with the topic anchor, and opens it
 * through adresseOeffnen. The path runs hilfeOeffnen, then hilfeSeite, then hilfeAdresse.
 * desktopAdresse writes forward pages in the runtime folder so that an anchor on a local page is
 * not lost.
 */
#include "platform/Hilfe.h"

#include "platform/Errors.h"
#include "platform/Process.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

QString hilfeSeite(const QString& hilfeDatei)
{
    if (hilfeDatei.isEmpty())
        return {};
    const QFileInfo info(hilfeDatei);
    const QString endung = info.suffix().toLower();
    // A help file that already is an existing .html or .htm page, in any case, is used as it is.
    if ((endung == QLatin1String("html") || endung == QLatin1String("htm")) && info.isFile())
        return info.absoluteFilePath();
    // Otherwise the sibling with the same complete base name is tried, each candidate through
    // vorhandeneDatei: "/h/Kalk.hlp" tries "/h/Kalk.html" and then "/h/Kalk.htm".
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
    // Topic 12 gives "12"; 0 or less gives no anchor, so the page opens at its top.
    return kontext > 0 ? QString::number(kontext) : QString();
}

QString hilfeAdresse(const QString& seite, int kontext)
{
    return hilfeAdresse(seite, hilfeAnker(kontext));
}

QString hilfeAdresse(const QString& seite, const QString& anker)
{
    QUrl url = QUrl::fromLocalFile(seite);
    // An empty anchor leaves no "#" in the address.
    if (!anker.isEmpty())
        url.setFragment(anker);
    return url.toString();
}

bool hilfeOeffnen(const QString& hilfeDatei, int kontext)
{
    return hilfeOeffnen(hilfeDatei, hilfeAnker(kontext));
}

bool hilfeOeffnen(const QString& hilfeDatei, const QString& anker)
{
    const QString seite = hilfeSeite(hilfeDatei);
    if (seite.isEmpty())
        return false;
    return adresseOeffnen(hilfeAdresse(seite, anker));
}

QString desktopAdresse(const QString& adresse)
{
    const QUrl url(adresse);
    // Only a local file with a fragment needs a forward page; any other address is returned
    // unchanged.
    if (!url.isLocalFile() || !url.hasFragment())
        return adresse;
    const QString ordner = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (ordner.isEmpty() || !QDir().mkpath(ordner))
        return adresse;
    // One forward page per page and anchor, so a quick second call cannot redirect
    // the first one elsewhere.
    QString anker = url.fragment();
    // Characters other than letters, digits, "_" and "-" become "_" so the anchor can be part of a
    // file name: page "/h/Kalk.html" with anchor "a b" gives "dorvex-Kalk-a_b.htm".
    anker.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    const QString name = QStringLiteral("dorvex-") + QFileInfo(url.toLocalFile()).completeBaseName()
                         + QLatin1Char('-') + anker + QStringLiteral(".htm");
    // The target is fully encoded and then HTML-escaped, so it can stand inside the quoted
    // attributes.
    const QString ziel = url.toString(QUrl::FullyEncoded).toHtmlEscaped();
    const QString text = QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">\n"
                                        "<meta http-equiv=\"refresh\" content=\"0; url=")
                         + ziel + QStringLiteral("\">\n<title>Hilfe</title></head>\n<body><p><a href=\"") + ziel
                         + QStringLiteral("\">Weiter zur Hilfe</a></p></body></html>\n");
    const QString pfad = ordner + QLatin1Char('/') + name;
    try {
        dateiBytesSchreiben(pfad, text.toUtf8());
    } catch (const LaufzeitFehler&) {
        return adresse;
    }
    return QUrl::fromLocalFile(pfad).toString();
}

}  // namespace platform
