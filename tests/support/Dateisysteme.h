#pragma once
// File systems that a test mounts itself below its temporary root, as offices keep a data
// folder on them: an exFAT image through FUSE (open to everybody, or to a group), a FAT
// image through FUSE, a bindfs mount of a folder (no unnamed files, a link count shown
// late), a tmpfs, and an ext4 image whose times go to the second (128-byte inodes).
// A mount is undone when the object ends, also when the test fails or throws. Each mount
// carries the mark of the test process that made it, "dorvextest-PID-START" (in its
// image's name, its FUSE name or subtype, or its tmpfs source), so that
// tests/support/einhaengungen.sh removes what a killed run left behind, and only that.
// Mounting needs root and, for FUSE, /dev/fuse, for an image a loop device: where the
// machine has none, `unmoeglich()` is true and the test skips. Any other mount that
// fails (refused by the machine, a program missing: see packages.txt) fails the test;
// `grund()` says why.

#include "tests/support/EinhaengungPruefen.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

enum class Dateisystem {
    ExFat,        // exFAT as a USB disk is mounted: every file 0777 of root
    ExFatGruppe,  // exFAT mounted for a group: every file root's and the group's, 0770
    Fat,          // FAT through fusefat: every file 0700 of root, no rights checked
    Bindfs,       // a folder mounted again through bindfs
    Tmpfs,
    Ext4Sekunden,  // ext4 with 128-byte inodes: times to the second, no birth time
};

inline const char* dateisystemName(Dateisystem art)
{
    switch (art) {
    case Dateisystem::ExFat: return "exFAT";
    case Dateisystem::ExFatGruppe: return "exFAT für eine Gruppe";
    case Dateisystem::Fat: return "FAT";
    case Dateisystem::Bindfs: return "bindfs";
    case Dateisystem::Tmpfs: return "tmpfs";
    case Dateisystem::Ext4Sekunden: return "ext4 mit Zeiten auf die Sekunde";
    }
    return "?";
}

class Einhaengung {
public:
    // Mounts a fresh file system of that kind at `ordner`, which is made where missing;
    // bindfs mounts the folder `quelle` there. `gruppe` is the group of ExFatGruppe.
    Einhaengung(Dateisystem art, const QString& ordner, const QString& quelle = {}, gid_t gruppe = 0)
        : m_art(art), m_ordner(QFileInfo(ordner).absoluteFilePath())
    {
        QDir().mkpath(m_ordner);
        m_abbild = m_ordner + QLatin1Char('.') + QString::fromLatin1(kennung()) + QStringLiteral(".img");
        const bool fuse = art == Dateisystem::ExFat || art == Dateisystem::ExFatGruppe || art == Dateisystem::Fat
                          || art == Dateisystem::Bindfs;
        if (fuse && !QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
            unmoeglichMachen(QStringLiteral("Dieser Rechner hat kein /dev/fuse; %1 wird nicht eingehängt.")
                                 .arg(QString::fromUtf8(dateisystemName(art))));
            return;
        }
        switch (art) {
        case Dateisystem::ExFat:
        case Dateisystem::ExFatGruppe: {
            const QString optionen = art == Dateisystem::ExFat
                                         ? QStringLiteral("allow_other,umask=0")
                                         : QStringLiteral("allow_other,uid=0,gid=%1,umask=007").arg(gruppe);
            if (abbildMachen(QStringLiteral("mkfs.exfat"), "exfatprogs", {}) && geraetAnhaengen())
                einhaengenMit(QStringLiteral("mount.exfat-fuse"), "exfat-fuse",
                              {QStringLiteral("-o"), optionen, m_geraet, m_ordner});
            break;
        }
        case Dateisystem::Fat:
            // Without default_permissions: fusefat itself, as root, checks nothing.
            if (abbildMachen(QStringLiteral("mkfs.vfat"), "dosfstools", {}))
                einhaengenMit(QStringLiteral("fusefat"), "fusefat",
                              {QStringLiteral("-o"), "rw+,allow_other,fsname=" + QString::fromLatin1(kennung()),
                               m_abbild, m_ordner});
            break;
        case Dateisystem::Bindfs:
            einhaengenMit(QStringLiteral("bindfs"), "bindfs",
                          {QStringLiteral("-o"), QStringLiteral("subtype=") + QString::fromLatin1(kennung()),
                           QFileInfo(quelle).absoluteFilePath(), m_ordner});
            break;
        case Dateisystem::Tmpfs:
            if (::mount(kennung().constData(), QFile::encodeName(m_ordner).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        "size=64m,mode=0755")
                == 0)
                m_eingehaengt = true;
            else
                m_grund = QStringLiteral("tmpfs kann nicht eingehängt werden: ")
                          + QString::fromLocal8Bit(std::strerror(errno));
            break;
        case Dateisystem::Ext4Sekunden:
            if (abbildMachen(QStringLiteral("mkfs.ext4"), "e2fsprogs", {QStringLiteral("-q"), QStringLiteral("-F"),
                                                                        QStringLiteral("-I"), QStringLiteral("128")})
                && geraetAnhaengen()) {
                if (::mount(QFile::encodeName(m_geraet).constData(), QFile::encodeName(m_ordner).constData(), "ext4",
                            MS_NOSUID | MS_NODEV, nullptr)
                    == 0)
                    m_eingehaengt = true;
                else
                    m_grund = QStringLiteral("ext4 kann nicht eingehängt werden: ")
                              + QString::fromLocal8Bit(std::strerror(errno));
            }
            break;
        }
        // The loop device goes by itself once its file system is unmounted, however.
        if (!m_geraet.isEmpty())
            ausfuehren(QStringLiteral("losetup"), "mount", {QStringLiteral("-d"), m_geraet});
        if (!m_eingehaengt)
            abbauen();
    }

    ~Einhaengung()
    {
        if (m_eingehaengt) {
            const QByteArray o = QFile::encodeName(m_ordner);
            if (::umount2(o.constData(), 0) != 0)
                ::umount2(o.constData(), MNT_DETACH);
        }
        abbauen();
    }
    Einhaengung(const Einhaengung&) = delete;
    Einhaengung& operator=(const Einhaengung&) = delete;

    bool eingehaengt() const { return m_eingehaengt; }
    // The machine cannot mount it at all: it has no /dev/fuse, or no loop devices.
    bool unmoeglich() const { return m_unmoeglich; }
    std::string grund() const { return m_grund.toStdString(); }
    QString ordner() const { return m_ordner; }

    // The mark of this test process: its id and its start in ticks since boot, which
    // tell it from a later process of the same id.
    static QByteArray kennung()
    {
        static const QByteArray k = [] {
            QFile stat(QStringLiteral("/proc/self/stat"));
            QByteArray start = "0";
            if (stat.open(QIODevice::ReadOnly)) {
                const QByteArray zeile = stat.readAll();
                const QList<QByteArray> felder = zeile.mid(zeile.lastIndexOf(')') + 2).split(' ');
                if (felder.size() > 19)
                    start = felder[19];  // the 22nd field of the line
            }
            return "dorvextest-" + QByteArray::number(::getpid()) + '-' + start;
        }();
        return k;
    }

private:
    struct Lauf {
        bool gestartet = false;
        int code = -1;
        QString ausgabe;
    };

    static QString programm(const QString& name)
    {
        const QString p = QStandardPaths::findExecutable(name);
        return p.isEmpty()
                   ? QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                           QStringLiteral("/usr/bin"), QStringLiteral("/bin")})
                   : p;
    }

    // Runs the program; its output goes to a file, not a pipe, which a FUSE daemon that it
    // leaves running would keep and, once the pipe is closed, die writing to. A missing
    // program is a fault of the set-up, named with its package.
    Lauf ausfuehren(const QString& name, const char* paket, const QStringList& argumente)
    {
        Lauf lauf;
        const QString pfad = programm(name);
        if (pfad.isEmpty()) {
            m_grund = QStringLiteral("%1 fehlt: das Paket %2 ist nicht installiert (packages.txt).")
                          .arg(name, QString::fromLatin1(paket));
            return lauf;
        }
        QTemporaryFile protokoll;
        if (!protokoll.open())
            return lauf;
        QProcess p;
        p.setWorkingDirectory(QStringLiteral("/"));
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardOutputFile(protokoll.fileName());
        p.setStandardErrorFile(protokoll.fileName(), QIODevice::Append);
        p.start(pfad, argumente);
        lauf.gestartet = p.waitForStarted(60000);
        if (lauf.gestartet && p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
            lauf.code = p.exitCode();
        lauf.ausgabe = QString::fromLocal8Bit(protokoll.readAll()).trimmed();
        return lauf;
    }

    void unmoeglichMachen(const QString& grund)
    {
        m_unmoeglich = true;
        m_grund = grund;
    }

    bool abbildMachen(const QString& mkfs, const char* paket, QStringList argumente)
    {
        QFile abbild(m_abbild);
        if (!abbild.open(QIODevice::WriteOnly | QIODevice::Truncate) || !abbild.resize(qint64(64) << 20)) {
            m_grund = QStringLiteral("Das Abbild %1 kann nicht angelegt werden.").arg(m_abbild);
            return false;
        }
        abbild.close();
        const Lauf lauf = ausfuehren(mkfs, paket, argumente << m_abbild);
        if (lauf.code != 0 && lauf.gestartet)
            m_grund = mkfs + QStringLiteral(" scheitert: ") + lauf.ausgabe;
        return lauf.code == 0;
    }

    bool geraetAnhaengen()
    {
        const Lauf lauf = ausfuehren(QStringLiteral("losetup"), "mount",
                                     {QStringLiteral("-f"), QStringLiteral("--show"), m_abbild});
        if (lauf.code == 0 && lauf.ausgabe.startsWith(QStringLiteral("/dev/")))
            m_geraet = lauf.ausgabe;
        else if (lauf.gestartet && !QFileInfo::exists(QStringLiteral("/dev/loop-control")))
            unmoeglichMachen(QStringLiteral("Dieser Rechner hat keine Loop-Geräte (/dev/loop-control fehlt); %1 wird "
                                            "nicht eingehängt.")
                                 .arg(QString::fromUtf8(dateisystemName(m_art))));
        else if (lauf.gestartet)
            m_grund = QStringLiteral("Kein Loop-Gerät für %1: %2").arg(m_abbild, lauf.ausgabe);
        return !m_geraet.isEmpty();
    }

    void einhaengenMit(const QString& name, const char* paket, const QStringList& argumente)
    {
        const Lauf lauf = ausfuehren(name, paket, argumente);
        // A daemon may end well although its mount failed: the folder must show a file
        // system of its own.
        if (lauf.code == 0 && eigenesDateisystem())
            m_eingehaengt = true;
        else if (lauf.code == 0)
            m_grund = QStringLiteral("%1 endet ohne Fehler, doch %2 ist nicht eingehängt: %3")
                          .arg(name, QString::fromUtf8(dateisystemName(m_art)), lauf.ausgabe);
        else if (lauf.gestartet)
            m_grund = QStringLiteral("%1 verweigert das Einhängen von %2: %3")
                          .arg(name, QString::fromUtf8(dateisystemName(m_art)), lauf.ausgabe);
    }

    bool eigenesDateisystem() const
    {
        struct stat ordner {}, darueber {};
        return ::stat(QFile::encodeName(m_ordner).constData(), &ordner) == 0
               && ::stat(QFile::encodeName(QFileInfo(m_ordner).absolutePath()).constData(), &darueber) == 0
               && ordner.st_dev != darueber.st_dev;
    }

    // Removes the image once its loop device, which the mount or its daemon held, is gone.
    void abbauen()
    {
        if (!m_geraet.isEmpty()) {
            const QString stelle = QStringLiteral("/sys/block/") + QFileInfo(m_geraet).fileName()
                                   + QStringLiteral("/loop/backing_file");
            for (int i = 0; i < 2000; ++i) {
                QFile f(stelle);
                if (!f.open(QIODevice::ReadOnly) || !QString::fromLocal8Bit(f.readAll()).startsWith(m_abbild))
                    break;
                QThread::msleep(5);
            }
            m_geraet.clear();
        }
        QFile::remove(m_abbild);
    }

    Dateisystem m_art;
    QString m_ordner;
    QString m_abbild;
    QString m_geraet;
    bool m_eingehaengt = false;
    bool m_unmoeglich = false;
    QString m_grund;
};
