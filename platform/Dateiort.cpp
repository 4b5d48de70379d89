#include "platform/Dateiort.h"

#include "platform/Dateirechte.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qsizetype kNameHoechstens = 255;

void teilen(Ort& ort, const QByteArray& voll)
{
    const qsizetype schnitt = voll.lastIndexOf('/');
    ort.voll = voll;
    ort.ordner = schnitt > 0 ? voll.left(schnitt) : QByteArray("/");
    ort.name = voll.mid(schnitt + 1);
}

// A link is followed where the user may trust it: his own, root's, or that of the owner
// of the folder it lies in, who could change what the folder holds anyway.
bool vertrauenswuerdig(const struct stat& link, const QByteArray& ordner)
{
    struct stat o {};
    return link.st_uid == ::geteuid() || link.st_uid == 0
           || (::stat(ordner.constData(), &o) == 0 && o.st_uid == link.st_uid);
}

QByteArray ziel(const QByteArray& link)
{
    QByteArray z(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(link.constData(), z.data(), size_t(z.size()));
    z.truncate(n > 0 ? n : 0);
    return z;
}

}  // namespace

Ort ortVon(const QString& pfad, bool zumLesen)
{
    Ort ort;
    ort.pfad = vorhandeneDatei(pfad);
    teilen(ort, QFile::encodeName(QFileInfo(ort.pfad).absoluteFilePath()));
    for (int tiefe = 0; tiefe < 40; ++tiefe) {
        struct stat st {};
        if (::lstat(ort.voll.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        const bool nebenDaten = istDatenOrdner(ort.ordner) && ort.name != datenDateiName();
        const bool folgen = nebenDaten ? zumLesen && (st.st_uid == ::geteuid() || st.st_uid == 0)
                                       : vertrauenswuerdig(st, ort.ordner);
        if (!folgen) {
            ort.verknuepfung = true;
            break;
        }
        const QByteArray weiter = ziel(ort.voll);
        if (weiter.isEmpty())
            break;
        teilen(ort, QFile::encodeName(QDir::cleanPath(
                        QFile::decodeName(weiter.startsWith('/') ? weiter : ort.ordner + "/" + weiter))));
    }
    ort.nebenDaten = istDatenOrdner(ort.ordner) && ort.name != datenDateiName();
    return ort;
}

QByteArray beiname(const Ort& ort, QByteArrayView endung)
{
    QByteArray name = ort.name;
    const qsizetype platz = kNameHoechstens - 1 - endung.size();
    if (name.size() > platz) {
        name.truncate(platz);
        // Not inside a character of several bytes.
        while (!name.isEmpty() && (uchar(name.back()) & 0xC0) == 0x80)
            name.chop(1);
        if (!name.isEmpty() && uchar(name.back()) >= 0xC0)
            name.chop(1);
    }
    return ort.ordner + "/." + name + endung.toByteArray();
}

bool eigeneDatei(const Ort& ort, const struct stat& st, bool zumSchreiben)
{
    if (!S_ISREG(st.st_mode) || ort.verknuepfung)
        return false;
    return !ort.nebenDaten || !zumSchreiben
           || (st.st_nlink == 1 && vertrauterBesitzer(st.st_uid, ort.ordner, ort.ordner + "/" + datenDateiName()));
}

QString fremderEintrag(const Ort& ort, const struct stat& st)
{
    const QString art = S_ISLNK(st.st_mode)    ? QStringLiteral("eine Verknüpfung auf »") + QFile::decodeName(ziel(ort.voll))
                                                      + QStringLiteral("«")
                        : S_ISDIR(st.st_mode)  ? QStringLiteral("ein Ordner")
                        : S_ISFIFO(st.st_mode) ? QStringLiteral("eine Pipe")
                        : S_ISSOCK(st.st_mode) ? QStringLiteral("ein Socket")
                        : !S_ISREG(st.st_mode) ? QStringLiteral("ein Gerät")
                        : st.st_nlink > 1      ? QStringLiteral("ein zweiter Name einer anderen Datei")
                                               : QStringLiteral("eine Datei");
    return QStringLiteral("»") + QFile::decodeName(ort.voll) + QStringLiteral("« ist ") + art + QStringLiteral(" von »")
           + benutzerName(st.st_uid) + QStringLiteral("«");
}

Deskriptor::~Deskriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void Deskriptor::setzen(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

int allesSchreiben(int fd, const char* daten, qint64 anzahl, off_t ab)
{
    while (anzahl > 0) {
        const ssize_t n = ::pwrite(fd, daten, size_t(std::min<qint64>(anzahl, qint64(1) << 30)), ab);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        daten += n;
        anzahl -= n;
        ab += n;
    }
    return 0;
}

int kopieren(int von, off_t abVon, int nach, off_t abNach, off_t laenge)
{
    bool imKern = true;
    QByteArray puffer;
    while (laenge > 0) {
        ssize_t n = -1;
        if (imKern) {
            n = ::copy_file_range(von, &abVon, nach, &abNach, size_t(std::min<off_t>(laenge, off_t(1) << 30)), 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                imKern = false;
                continue;
            }
        } else {
            if (puffer.isEmpty())
                puffer.resize(qsizetype(1) << 20);
            n = ::pread(von, puffer.data(), size_t(std::min<off_t>(laenge, puffer.size())), abVon);
            if (n > 0) {
                if (const int e = allesSchreiben(nach, puffer.constData(), n, abNach))
                    return e;
                abVon += n;
                abNach += n;
            }
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // The source ended early: it changed meanwhile, which nothing may do to it.
        if (n == 0)
            return EIO;
        laenge -= n;
    }
    return 0;
}

int syncen(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

void ordnerSyncen(const QByteArray& ordner)
{
    const int fd = ::open(ordner.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace platform
