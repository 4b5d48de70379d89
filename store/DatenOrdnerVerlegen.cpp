#include "store/DatenOrdnerVerlegen.h"

#include "library/IniSchluessel.h"
#include "platform/Errors.h"
#include "platform/Profile.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "store/DatenPfade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>

#include <sys/stat.h>

namespace store {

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

// True when both paths lead to one directory entry: the same file with one name. Two
// names of one file are two entries: deleting the one leaves the other.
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

QString nichtEingetragen(const QString& ini, const std::exception& x)
{
    return QStringLiteral("Der neue Ordner kann nicht in »%1« eingetragen werden: %2").arg(ini, fehlerText(x));
}

// The data folder's key in Lormask.ini, whose value a failed move sets back exactly.
struct LormaskSchluessel {
    QString datei = LormaskDatei();
    QString abschnitt = QString::fromUtf8(library::ini::LormaskDirData.abschnitt);
    QString name = QString::fromUtf8(library::ini::LormaskDirData.name);

    std::optional<QString> lesen() const { return platform::profilWert(datei, abschnitt, name); }
    void schreiben(const QString& ordner) const { library::IniSchreiben(datei, abschnitt, name, ordner); }
    void zuruecksetzen(const std::optional<QString>& vorher) const
    {
        if (vorher)
            platform::profilSchreiben(datei, abschnitt, name, *vorher);
        else
            platform::profilSchluesselLoeschen(datei, abschnitt, name);
    }
};

// One move, step by step; each step that fails takes back what the move made.
class Verlegung {
public:
    Verlegung(const QString& alt, const QString& neu) : m_alt(alt), m_neu(neu) {}

    VerlegenErgebnis ausfuehren()
    {
        if (GleicherOrdner(m_alt, m_neu))
            return gescheitert(derselbeOrdner(m_alt, m_neu));
        if (!QFileInfo(m_neu).isDir() && !QDir().mkdir(m_neu))
            return gescheitert(QStringLiteral("Der Ordner »%1« kann nicht angelegt werden.").arg(m_neu));
        // What a killed move left would pass for a copy of this one.
        VerlegenResteEntfernen(m_alt);
        VerlegenResteEntfernen(m_neu);
        if (!kopieren() || !ablegen() || !eintragen())
            return m_ergebnis;
        m_ergebnis.verlegt = true;
        alteLoeschen();
        return m_ergebnis;
    }

private:
    struct Kopie {
        QString datei, quelle, warte, ziel, abseits;
        bool abgelegt = false;  // the copy stands under its own name
        bool beiseite = false;  // the file it replaced waits under `abseits`
    };

    VerlegenErgebnis gescheitert(const QString& ursache)
    {
        m_ergebnis.ursache = ursache;
        return m_ergebnis;
    }

    // Takes back every copy, and puts back what was in the new folder before.
    bool zuruecknehmen(const QString& ursache)
    {
        for (const Kopie& k : std::as_const(m_kopien)) {
            QFile::remove(k.abgelegt ? k.ziel : k.warte);
            if (k.beiseite)
                umbenennen(k.abseits, k.ziel);
        }
        m_ergebnis.ursache = ursache;
        return false;
    }

    // Copies each data file under its waiting name and compares the copy. The copy is a
    // new file of the new folder's, as a save makes one where no data file lies yet: its
    // group and default ACL, read and write for whom may write the folder through that
    // group. The old file's rights, often its mover's private group, are not carried over.
    bool kopieren()
    {
        for (const QString& name : DatenDateien) {
            const QString quelle = platform::vorhandeneDatei(m_alt + QLatin1Char('/') + name);
            if (!QFileInfo(quelle).isFile())
                continue;
            const QString datei = QFileInfo(quelle).fileName();
            Kopie k{datei, quelle, VerlegenWartename(m_neu, datei),
                    platform::vorhandeneDatei(m_neu + QLatin1Char('/') + datei), VerlegenAbseitsname(m_neu, datei)};
            try {
                const QByteArray inhalt = platform::dateiBytesLesen(k.quelle);
                platform::dateiBytesSchreiben(k.warte, inhalt);
                m_kopien.append(k);
                if (platform::dateiBytesLesen(k.warte) != inhalt)
                    platform::fehler(platform::ErrPfadZugriff, QStringLiteral("Die Kopie gleicht dem Original nicht."));
            } catch (const std::exception& x) {
                return zuruecknehmen(
                    QStringLiteral("%1 konnte nicht nach »%2« kopiert werden: %3").arg(datei, m_neu, fehlerText(x)));
            }
            schrittFertig(VerlegenSchritt::Kopiert, datei);
        }
        if (m_kopien.isEmpty()) {
            m_ergebnis.ursache = QStringLiteral("Im Ordner »%1« liegt keine Datendatei.").arg(m_alt);
            return false;
        }
        // A folder reached by a path that the comparison of the folders cannot see
        // through (a share mounted twice) shows the waiting copies in the old folder too.
        for (const Kopie& k : std::as_const(m_kopien)) {
            if (QFileInfo::exists(m_alt + QLatin1Char('/') + QFileInfo(k.warte).fileName()))
                return zuruecknehmen(derselbeOrdner(m_alt, m_neu));
        }
        return true;
    }

    // Puts each copy in its place; a file it replaces waits aside until the move stands.
    bool ablegen()
    {
        for (Kopie& k : m_kopien) {
            const QFileInfo vorhanden(k.ziel);
            bool platz = !vorhanden.exists() && !vorhanden.isSymLink();
            if (!platz && (vorhanden.isFile() || vorhanden.isSymLink()))
                platz = k.beiseite = umbenennen(k.ziel, k.abseits);
            if (!platz || !umbenennen(k.warte, k.ziel))
                return zuruecknehmen(
                    QStringLiteral("%1 konnte im Ordner »%2« nicht abgelegt werden.").arg(k.datei, m_neu));
            k.abgelegt = true;
            schrittFertig(VerlegenSchritt::Abgelegt, k.datei);
        }
        // The new entries are on the disk before any key names the folder.
        platform::ordnerSyncen(m_neu);
        return true;
    }

    // Lormask.ini is read first at start, Revuviv.ini second: once the first names the
    // new folder, that folder is whole, and the old one stays whole until both do.
    bool eintragen()
    {
        const LormaskSchluessel lormask;
        std::optional<QString> vorher;
        try {
            vorher = lormask.lesen();
            lormask.schreiben(m_neu);
        } catch (const std::exception& x) {
            return zuruecknehmen(nichtEingetragen(lormask.datei, x));
        }
        schrittFertig(VerlegenSchritt::ErsterSchluessel);
        try {
            library::IniSchreiben(library::ini::DorvexDirData, m_neu);
        } catch (const std::exception& x) {
            const QString ursache = nichtEingetragen(library::IniDateiName(QString()), x);
            try {
                lormask.zuruecksetzen(vorher);
            } catch (const std::exception&) {
                // Lormask.ini names the new folder and is read first: the move stands,
                // and the old files stay, since Revuviv.ini still names their folder.
                m_ergebnis.verlegt = true;
                m_ergebnis.hinweis = ursache
                    + QStringLiteral("\n»%1« nennt aber schon den neuen Ordner. Die alten Dateien bleiben darum "
                                     "im Ordner »%2«.")
                          .arg(lormask.datei, m_alt);
                beiseiteGelegteLoeschen();
                return false;
            }
            return zuruecknehmen(ursache);
        }
        schrittFertig(VerlegenSchritt::ZweiterSchluessel);
        return true;
    }

    void beiseiteGelegteLoeschen()
    {
        for (const Kopie& k : std::as_const(m_kopien)) {
            if (k.beiseite)
                QFile::remove(k.abseits);
        }
    }

    void alteLoeschen()
    {
        beiseiteGelegteLoeschen();
        for (const Kopie& k : std::as_const(m_kopien)) {
            // Never the last name of the file that is now the copy.
            if (einUndDieselbeDatei(k.quelle, k.ziel))
                continue;
            try {
                platform::dateiLoeschen(k.quelle);
            } catch (const std::exception&) {
                m_ergebnis.nichtGeloescht.append(k.quelle);
            }
            schrittFertig(VerlegenSchritt::Geloescht, k.datei);
        }
    }

    const QString m_alt, m_neu;
    QList<Kopie> m_kopien;
    VerlegenErgebnis m_ergebnis;
};

}  // namespace

void setVerlegenSchrittHaken(std::function<void(VerlegenSchritt, const QString&)> haken)
{
    g_haken = std::move(haken);
}

bool GleicherPfad(const QString& a, const QString& b)
{
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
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
    return GleicherPfad(a, b);
}

bool HaeltTermindatei(const QString& ordner)
{
    return QFileInfo(platform::vorhandeneDatei(ordner + QLatin1Char('/') + DatenDateien.first())).isFile();
}

VerlegenErgebnis DatenOrdnerVerlegen(const QString& alt, const QString& neu)
{
    return Verlegung(alt, neu).ausfuehren();
}

}  // namespace store
