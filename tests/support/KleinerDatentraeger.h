#pragma once
// A small tmpfs mounted over a folder, so that a test sees what the writers do when
// the disk is really full (the failed flush of a buffer, a write cut off half way) or
// may not be written at all.
// Mounting needs root: under another user `unmoeglich()` is true and the test skips; a
// mount refused to root fails the test (EINHAENGUNG_PRUEFEN), and `grund()` says why.

#include "tests/support/EinhaengungPruefen.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class KleinerDatentraeger {
public:
    explicit KleinerDatentraeger(const QString& ordner, qint64 groesse = 64 * 1024) : m_ordner(ordner)
    {
        QDir().mkpath(ordner);
        const QByteArray optionen = "size=" + QByteArray::number(groesse);
        if (::mount("tmpfs", QFile::encodeName(ordner).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    optionen.constData())
            == 0) {
            m_eingehaengt = true;
        } else {
            const int fehler = errno;
            m_unmoeglich = ::geteuid() != 0;
            m_grund = QStringLiteral("tmpfs kann nicht eingehängt werden: ") + QString::fromLocal8Bit(std::strerror(fehler))
                      + (m_unmoeglich ? QStringLiteral(" (nur root hängt ein)") : QString());
        }
    }
    ~KleinerDatentraeger()
    {
        if (m_eingehaengt)
            ::umount2(QFile::encodeName(m_ordner).constData(), MNT_DETACH);
    }
    KleinerDatentraeger(const KleinerDatentraeger&) = delete;
    KleinerDatentraeger& operator=(const KleinerDatentraeger&) = delete;

    bool eingehaengt() const { return m_eingehaengt; }
    // Not root: nothing can be mounted here.
    bool unmoeglich() const { return m_unmoeglich; }
    std::string grund() const { return m_grund.toStdString(); }
    QString fuellungsName() const { return QStringLiteral(".fuellung"); }

    // Fills the disk with a hidden file until only `frei` bytes (a multiple of the page
    // size) are left; 0 leaves not one byte.
    void fuellen(qint64 frei = 0)
    {
        const QByteArray pfad = QFile::encodeName(m_ordner + QLatin1Char('/') + fuellungsName());
        const int fd = ::open(pfad.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        while (::write(fd, "x", 1) > 0) {
        }
        if (frei > 0) {
            const off_t groesse = ::lseek(fd, 0, SEEK_END);
            [[maybe_unused]] const int r = ::ftruncate(fd, std::max<off_t>(0, groesse - off_t(frei)));
        }
        ::close(fd);
    }
    void leeren() { QFile::remove(m_ordner + QLatin1Char('/') + fuellungsName()); }

    // Mounts it again read-only: nobody, root included, may write there any more, as a
    // station that may not write a shared folder finds it. False where that is refused.
    bool schreibschuetzen()
    {
        return ::mount(nullptr, QFile::encodeName(m_ordner).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr)
               == 0;
    }

private:
    QString m_ordner;
    bool m_eingehaengt = false;
    bool m_unmoeglich = false;
    QString m_grund;
};
