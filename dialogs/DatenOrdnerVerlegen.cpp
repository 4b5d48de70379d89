#include "dialogs/DatenOrdnerVerlegen.h"

#include "library/IniSchluessel.h"
#include "platform/Errors.h"
#include "platform/Profile.h"
#include "platform/TextFile.h"
#include "store/DatenPfade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>

#include <sys/stat.h>

namespace dialogs {

namespace {

std::function<void(VerlegenSchritt, const QString&)> g_haken;

void schrittFertig(VerlegenSchritt schritt, const QString& datei = {})
{
    if (g_haken)
        g_haken(schritt, datei);
}

QString fehlerText(const std::exception& e)
{
    if (const auto* f = dynamic_cast<const platform::LaufzeitFehler*>(&e))
        return f->text();
    return QString::fromLocal8Bit(e.what());
}

struct Kennung {
    dev_t geraet;
    ino_t knoten;
    nlink_t namen;
};

// Device, inode and number of names of what the path leads to (links followed).
std::optional<Kennung> kennung(const QString& pfad)
{
    struct stat st {};
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0)
        return std::nullopt;
    return Kennung{st.st_dev, st.st_ino, st.st_nlink};
}

// True when both paths lead to one directory entry: the same file with one name. A
// copy made as a hard link is the same file too, but under a name of its own.
bool einUndDieselbeDatei(const QString& a, const QString& b)
{
    const auto ka = kennung(a), kb = kennung(b);
    return ka && kb && ka->geraet == kb->geraet && ka->knoten == kb->knoten && ka->namen < 2;
}

bool umbenennen(const QString& von, const QString& nach)
{
    return std::rename(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData()) == 0;
}

QString derselbeOrdner(const QString& alt, const QString& neu)
{
    return QStringLiteral("»%1« ist derselbe Ordner wie »%2«, nur über einen anderen Pfad erreicht.").arg(neu, alt);
}

}  // namespace

void setVerlegenSchrittHaken(std::function<void(VerlegenSchritt, const QString&)> haken)
{
    g_haken = std::move(haken);
}

bool GleicherOrdner(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists()) {
        if (fa.canonicalFilePath() == fb.canonicalFilePath())
            return true;
        const auto ka = kennung(a), kb = kennung(b);
        return ka && kb && ka->geraet == kb->geraet && ka->knoten == kb->knoten;
    }
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

bool HaeltTermindatei(const QString& ordner)
{
    return QFileInfo(platform::vorhandeneDatei(ordner + QLatin1Char('/') + DatenDateien.first())).isFile();
}

VerlegenErgebnis DatenOrdnerVerlegen(const QString& alt, const QString& neu)
{
    VerlegenErgebnis e;
    if (GleicherOrdner(alt, neu)) {
        e.ursache = derselbeOrdner(alt, neu);
        return e;
    }
    if (!QFileInfo(neu).isDir() && !QDir().mkdir(neu)) {
        e.ursache = QStringLiteral("Der Ordner »%1« kann nicht angelegt werden.").arg(neu);
        return e;
    }
    // What a killed move left would pass for a copy of this one.
    store::VerlegenResteEntfernen(alt);
    store::VerlegenResteEntfernen(neu);

    struct Kopie {
        QString datei, quelle, warte, ziel, abseits;
        bool abgelegt = false;  // the copy stands under its own name
        bool beiseite = false;  // the file it replaced waits under `abseits`
    };
    QList<Kopie> kopien;
    // Takes back every copy, and puts back what was in the new folder before.
    const auto zuruecknehmen = [&] {
        for (const Kopie& k : kopien) {
            QFile::remove(k.abgelegt ? k.ziel : k.warte);
            if (k.beiseite)
                umbenennen(k.abseits, k.ziel);
        }
    };

    for (const QString& name : DatenDateien) {
        const QString quelle = platform::vorhandeneDatei(alt + QLatin1Char('/') + name);
        if (!QFileInfo(quelle).isFile())
            continue;
        const QString datei = QFileInfo(quelle).fileName();
        Kopie k{datei, quelle, store::VerlegenWartename(neu, datei),
                platform::vorhandeneDatei(neu + QLatin1Char('/') + datei), store::VerlegenAbseitsname(neu, datei)};
        try {
            platform::dateiKopieren(k.quelle, k.warte);
            kopien.append(k);
            if (platform::dateiBytesLesen(k.warte) != platform::dateiBytesLesen(k.quelle))
                platform::fehler(platform::ErrPfadZugriff, QStringLiteral("Die Kopie gleicht dem Original nicht."));
        } catch (const std::exception& x) {
            zuruecknehmen();
            e.ursache = QStringLiteral("%1 konnte nicht nach »%2« kopiert werden: %3").arg(datei, neu, fehlerText(x));
            return e;
        }
        schrittFertig(VerlegenSchritt::Kopiert, datei);
    }
    if (kopien.isEmpty()) {
        e.ursache = QStringLiteral("Im Ordner »%1« liegt keine Datendatei.").arg(alt);
        return e;
    }
    // A folder reached by a path that the comparison above cannot see through (a share
    // mounted twice) shows the waiting copies in the old folder as well.
    for (const Kopie& k : std::as_const(kopien)) {
        if (QFileInfo::exists(alt + QLatin1Char('/') + QFileInfo(k.warte).fileName())) {
            zuruecknehmen();
            e.ursache = derselbeOrdner(alt, neu);
            return e;
        }
    }

    for (Kopie& k : kopien) {
        const QFileInfo vorhanden(k.ziel);
        bool platz = !vorhanden.exists() && !vorhanden.isSymLink();
        if (!platz && (vorhanden.isFile() || vorhanden.isSymLink()))
            platz = k.beiseite = umbenennen(k.ziel, k.abseits);
        if (!platz || !umbenennen(k.warte, k.ziel)) {
            zuruecknehmen();
            e.ursache = QStringLiteral("%1 konnte im Ordner »%2« nicht abgelegt werden.").arg(k.datei, neu);
            return e;
        }
        k.abgelegt = true;
        schrittFertig(VerlegenSchritt::Abgelegt, k.datei);
    }
    // The new entries are on the disk before any key names the folder.
    platform::ordnerSyncen(neu);

    // Lormask.ini is read first at start, Revuviv.ini second: once the first names the
    // new folder, that folder is whole, and the old one stays whole until both do.
    const QString lormask = library::ProgrammOrdner() + QStringLiteral("/Lormask.ini");
    std::optional<QString> vorher;
    try {
        vorher = platform::profilWert(lormask, QStringLiteral("Ordner"), QStringLiteral("DirData"));
        library::IniSchreiben(lormask, "Ordner", "DirData", neu);
    } catch (const std::exception& x) {
        zuruecknehmen();
        e.ursache = QStringLiteral("Der neue Ordner kann nicht in »%1« eingetragen werden: %2")
                        .arg(lormask, fehlerText(x));
        return e;
    }
    schrittFertig(VerlegenSchritt::ErsterSchluessel);
    try {
        library::IniSchreiben(library::ini::DorvexDirData, neu);
    } catch (const std::exception& x) {
        const QString ursache = QStringLiteral("Der neue Ordner kann nicht in »%1« eingetragen werden: %2")
                                    .arg(library::IniDateiName(QString()), fehlerText(x));
        try {
            if (vorher)
                platform::profilSchreiben(lormask, QStringLiteral("Ordner"), QStringLiteral("DirData"), *vorher);
            else
                platform::profilSchluesselLoeschen(lormask, QStringLiteral("Ordner"), QStringLiteral("DirData"));
        } catch (const std::exception&) {
            // Lormask.ini names the new folder and is read first: the move stands, and
            // the old files stay, since Revuviv.ini still names their folder.
            e.verlegt = true;
            e.hinweis = ursache
                + QStringLiteral("\n»%1« nennt aber schon den neuen Ordner. Die alten Dateien bleiben darum "
                                 "im Ordner »%2«.")
                      .arg(lormask, alt);
            for (const Kopie& k : std::as_const(kopien)) {
                if (k.beiseite)
                    QFile::remove(k.abseits);
            }
            return e;
        }
        zuruecknehmen();
        e.ursache = ursache;
        return e;
    }
    schrittFertig(VerlegenSchritt::ZweiterSchluessel);

    e.verlegt = true;
    for (const Kopie& k : std::as_const(kopien)) {
        if (k.beiseite)
            QFile::remove(k.abseits);
        // Never the last name of the file that is now the copy.
        if (einUndDieselbeDatei(k.quelle, k.ziel))
            continue;
        try {
            platform::dateiLoeschen(k.quelle);
        } catch (const std::exception&) {
            e.nichtGeloescht.append(k.quelle);
        }
        schrittFertig(VerlegenSchritt::Geloescht, k.datei);
    }
    return e;
}

}  // namespace dialogs
