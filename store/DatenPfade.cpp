#include "store/DatenPfade.h"

#include "library/Benutzer.h"
#include "library/Dateien.h"
#include "library/FehlerProtokoll.h"
#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "platform/Abweisung.h"
#include "platform/DateiSchreiben.h"
#include "platform/Dialogs.h"
#include "platform/Einhaengepunkte.h"
#include "platform/Folders.h"
#include "platform/FremdeEintraege.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace store {

namespace {

struct Pfade {
    QString ordner, termine, archiv, notizen;
};

// The folder that this run found the appointment file in (through its links) and its disk.
struct Fundort {
    QByteArray ordner;
    dev_t geraet = 0;
};

QMutex g_mutex;
Pfade g_pfade;
std::optional<Fundort> g_fundort;

// A folder counts as found when it holds a file that is neither hidden nor a folder.
bool haeltGewoehnlicheDatei(const QString& ordner)
{
    const QDir dir(ordner.isEmpty() ? QStringLiteral("/") : ordner);
    return dir.exists() && !dir.entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty();
}

// The words for a data folder that lies under a mount point where nothing is mounted; ""
// where it lies on what the machine mounts there, or on no such point.
QString leererEinhaengepunktText(const QString& ordner)
{
    const std::optional<platform::Einhaengepunkt> punkt = platform::leererEinhaengepunkt(ordner);
    if (!punkt)
        return {};
    QString wer;
    switch (punkt->art) {
    case platform::Einhaengepunkt::Fstab: wer = punkt->datei; break;
    case platform::Einhaengepunkt::Einheit:
        wer = QStringLiteral("die systemd-Einheit »") + punkt->datei + QStringLiteral("«");
        break;
    case platform::Einhaengepunkt::Automount:
        wer = QStringLiteral("die Automount-Tabelle »") + punkt->datei + QStringLiteral("«");
        break;
    }
    return QStringLiteral("Der Daten-Ordner »") + ordner + QStringLiteral("« liegt unter dem Einhängepunkt »")
           + punkt->ort + QStringLiteral("«, den ") + wer + QStringLiteral(" nennt, und dort ist nichts eingehängt.");
}

const QString kEinhaengen = QStringLiteral(
    "Hängen Sie den Datenträger ein oder lassen Sie die Freigabe vom Verwalter des Rechners verbinden.");

// An old-named file becomes the current one only when nothing has the current name, and
// only a file of the folder's own: a link or a pipe that somebody put there is neither
// followed nor copied.
void umbenennen(const QString& ordner, const QString& alterName, const QString& aktuell)
{
    const QString alt = platform::vorhandeneDatei(ordner + QLatin1Char('/') + alterName);
    const QFileInfo jetzt(platform::vorhandeneDatei(aktuell));
    if (jetzt.exists() || jetzt.isSymLink())
        return;
    platform::umbenennenOhneErsetzen(alt, aktuell);
}

}  // namespace

QString VerlegenWartename(const QString& ordner, const QString& datei)
{
    return ordner + QStringLiteral("/.") + datei + QStringLiteral(".verlegen");
}

QString VerlegenAbseitsname(const QString& ordner, const QString& datei)
{
    return ordner + QStringLiteral("/.") + datei + QStringLiteral(".verlegen.vorher");
}

void VerlegenResteEntfernen(const QString& ordner)
{
    // Only the move's own names: the three data files, in any letter case.
    static const QRegularExpression rest(
        QStringLiteral("^\\.+dorvex\\.(dzd|old|txt)\\.verlegen(\\.link|\\.vorher)?(\\.[a-z0-9]{6})?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QDir dir(ordner);
    if (ordner.isEmpty() || !dir.exists())
        return;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (rest.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
    }
}

QString LormaskDatei()
{
    return library::ProgrammOrdner() + QLatin1Char('/') + QString::fromUtf8(library::ini::LormaskDirData.datei);
}

QString DatenPfadeSetzen()
{
    using library::Fehlerfalle;
    using library::ini::LormaskDirData;
    const QString programm = library::ProgrammOrdner();
    QString d;
    Fehlerfalle::still([&] { d = library::IniLesen(LormaskDatei(), LormaskDirData.abschnitt, LormaskDirData.name, ""); });
    if (d.isEmpty())
        Fehlerfalle::still([&] { d = library::IniLesen(library::ini::DirData); });
    if (d.isEmpty())
        d = programm;  // an empty DirData counts as missing
    d.replace(QStringLiteral("{appdir}"), programm, Qt::CaseInsensitive);
    if (d.endsWith(QLatin1Char('/')))
        d.chop(1);

    Pfade p{d, d + QStringLiteral("/Dorvex.DzD"), d + QStringLiteral("/Dorvex.Old"), d + QStringLiteral("/Dorvex.Txt")};
    {
        QMutexLocker lock(&g_mutex);
        g_pfade = p;
        g_fundort.reset();
    }
    // The error protocol shows the data folder and puts a protocol without a printer there,
    // unless its disk may be missing.
    library::setDatenOrdnerQuelle(&DatenOrdner, &DatentraegerFehlt);
    // Whoever may read and write the appointment file may read and write what is made
    // beside it, and no link that somebody else put there leads a write astray.
    platform::setDatenOrdner(d, p.termine);
    // What lies in an empty mount point is not the office's: it is neither tidied nor told.
    if (!DatentraegerNichtEingehaengt()) {
        VerlegenResteEntfernen(d);
        if (const QString offen = platform::offenerOrdnerText(QFile::encodeName(d));
            !offen.isEmpty() && library::FragenFaellig(QStringLiteral("OffenerOrdner") + platform::appName(), 0))
            platform::Hinweis(offen, platform::vbExclamation, QStringLiteral("Daten-Ordner für jeden beschreibbar"));
        umbenennen(d, QStringLiteral("Dorvex.Dat"), p.termine);
        umbenennen(d, QStringLiteral("Notizen.Txt"), p.notizen);
        TerminDateiFundortMerken();
    }

    // Setting DirData anew while the disk is only not mounted would split the data: the
    // tip leaves the folder as it is.
    if (haeltGewoehnlicheDatei(d) || !DatentraegerFehlt().isEmpty())
        return {};
    return QStringLiteral("Kann den Daten-Ordner »") + d + QStringLiteral("« nicht finden.\r\r")
           + QStringLiteral("Liegt er auf einem Datenträger oder einer Netzfreigabe, die nicht eingehängt ist, hängen "
                            "Sie den Datenträger ein oder lassen Sie die Freigabe vom Verwalter des Rechners verbinden, "
                            "und starten Sie das Programm dann neu.");
}

QString DatentraegerFehlt()
{
    const std::optional<platform::Abweisung> fehlt = DatentraegerAbweisung();
    return fehlt ? fehlt->text() : QString();
}

std::optional<platform::Abweisung> DatentraegerAbweisung()
{
    const auto abweisung = [](const QString& text) {
        return platform::Abweisung(platform::Abweisung::Ursache::DatentraegerFehlt, text);
    };
    const QString ordner = DatenOrdner();
    if (ordner.isEmpty())
        return std::nullopt;
    if (const QString leer = leererEinhaengepunktText(ordner); !leer.isEmpty())
        return abweisung(leer + QLatin1Char(' ') + kEinhaengen);
    std::optional<Fundort> fundort;
    {
        QMutexLocker lock(&g_mutex);
        fundort = g_fundort;
    }
    // A folder that this user may not look into is there; its rights are told elsewhere.
    const auto fehlt = [](const QByteArray& pfad, struct stat& st) {
        return ::stat(pfad.constData(), &st) != 0 && errno != EACCES;
    };
    const QString datei = platform::vorhandeneDatei(TerminDatei());
    struct stat st {};
    QString warum;
    if (fundort) {
        // Within one run the disk tells: an unmounted folder shows the one beneath it, and
        // a disk mounted again may come with another number, but with the file.
        const QString wo = QStringLiteral("Ordner »") + QFile::decodeName(fundort->ordner)
                           + QStringLiteral("«, in dem die Termindatei lag, ");
        if (fehlt(fundort->ordner, st))
            warum = QStringLiteral("Der ") + wo + QStringLiteral("ist nicht mehr da.");
        else if (st.st_dev != fundort->geraet && DateiFehlt(datei))
            warum = QStringLiteral("Die Termindatei ist nicht mehr da, und der ") + wo
                    + QStringLiteral("liegt nicht mehr auf demselben Datenträger.");
    } else if (fehlt(QFile::encodeName(ordner), st)) {
        warum = QStringLiteral("Der Daten-Ordner »") + ordner + QStringLiteral("« ist nicht da.");
    } else {
        QString gefunden;
        library::Fehlerfalle::still([&] { gefunden = library::IniLesen(library::ini::TermineGefundenIn); });
        if (gefunden == ordner && DateiFehlt(datei) && DateiFehlt(library::SicherungsDatei(datei)))
            warum = QStringLiteral("Im Daten-Ordner »") + ordner
                    + QStringLiteral("« liegt weder die Termindatei noch ihre Sicherungskopie, obwohl diese Station "
                                     "die Termindatei dort zuletzt gefunden hat.");
    }
    if (warum.isEmpty())
        return std::nullopt;
    return abweisung(warum
                     + QStringLiteral(" Vermutlich ist der Datenträger oder die Netzfreigabe mit den Terminen nicht "
                                      "eingehängt. ")
                     + kEinhaengen);
}

bool DatentraegerNichtEingehaengt()
{
    const QString ordner = DatenOrdner();
    return !ordner.isEmpty() && platform::leererEinhaengepunkt(ordner).has_value();
}

void TerminDateiFundortMerken()
{
    const QString daten = DatenOrdner();
    const QFileInfo datei(platform::vorhandeneDatei(TerminDatei()));
    // A file in an empty mount point is not where the station finds the appointments.
    if (daten.isEmpty() || !datei.isFile() || DatentraegerNichtEingehaengt())
        return;
    const QByteArray ordner = QFile::encodeName(QFileInfo(datei.canonicalFilePath()).absolutePath());
    struct stat st {};
    if (::stat(ordner.constData(), &st) != 0)
        return;
    {
        QMutexLocker lock(&g_mutex);
        g_fundort = Fundort{ordner, st.st_dev};
    }
    library::Fehlerfalle::still([&] {
        if (library::IniLesen(library::ini::TermineGefundenIn) != daten)
            library::IniSchreiben(library::ini::TermineGefundenIn, daten);
    });
}

void TerminDateiFundortVergessen()
{
    library::Fehlerfalle::still([] {
        if (library::IniLesen(library::ini::TermineGefundenIn) == DatenOrdner())
            library::IniSchreiben(library::ini::TermineGefundenIn, "");
    });
}

bool DateiFehlt(const QString& pfad)
{
    struct stat st {};
    return ::stat(QFile::encodeName(pfad).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool DatenBeschreibbar()
{
    return DatenSchreibschutz().isEmpty();
}

QString DatenSchreibschutz()
{
    if (QString fehlt = DatentraegerFehlt(); !fehlt.isEmpty())
        return fehlt;
    return SchreibschutzText(DatenOrdner(), platform::vorhandeneDatei(TerminDatei()));
}

QString SchreibschutzText(const QString& ordner, const QString& datei)
{
    const std::optional<platform::Abweisung> schutz =
        platform::Abweisung::schreibschutz(ordner, datei, QStringLiteral("Daten-Ordner"), QStringLiteral("Termindatei"));
    return schutz ? schutz->text() : QString();
}

QString DateiImSuchpfad(const QString& name)
{
    QStringList ordner{QDir::currentPath()};
    if (!DatenOrdner().isEmpty())
        ordner << DatenOrdner();
    ordner << library::ProgrammOrdner();
    for (const QString& o : ordner) {
        const QString pfad = platform::vorhandeneDatei(o + QLatin1Char('/') + name);
        if (QFileInfo(pfad).isFile())
            return pfad;
    }
    return {};
}

QString DatenOrdner()
{
    QMutexLocker lock(&g_mutex);
    return g_pfade.ordner;
}

QString TerminDatei()
{
    QMutexLocker lock(&g_mutex);
    return g_pfade.termine;
}

QString ArchivDatei()
{
    QMutexLocker lock(&g_mutex);
    return g_pfade.archiv;
}

QString NotizDatei()
{
    QMutexLocker lock(&g_mutex);
    return g_pfade.notizen;
}

}  // namespace store
