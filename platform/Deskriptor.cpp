#include "platform/Deskriptor.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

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
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        daten += n;
        anzahl -= n;
        ab += n;
    }
    return 0;
}

namespace {

// Copies bytes of a run without holes, inside the kernel where the file system allows it.
int bytesKopieren(int von, off_t abVon, int nach, off_t abNach, off_t laenge)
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
        if (n < 0 && errno == EINTR)
            continue;
        // A source that ended early changed meanwhile, which nothing may do to it.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        laenge -= n;
    }
    return 0;
}

// Makes the range of the file read as zeros where the file reaches into it: a hole where the
// file system punches one, else zeros written.
int nullen(int fd, off_t ab, off_t laenge)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errno;
    laenge = std::min<off_t>(laenge, st.st_size - ab);
    if (laenge <= 0 || ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, ab, laenge) == 0)
        return 0;
    const QByteArray null(qsizetype(std::min<off_t>(laenge, off_t(1) << 20)), '\0');
    for (; laenge > 0; ab += null.size(), laenge -= null.size()) {
        if (const int e = allesSchreiben(fd, null.constData(), std::min<off_t>(laenge, null.size()), ab))
            return e;
    }
    return 0;
}

}  // namespace

int kopieren(int von, off_t abVon, int nach, off_t abNach, off_t laenge)
{
    // A source that ended early changed meanwhile, which nothing may do to it.
    struct stat st {};
    if (::fstat(von, &st) != 0)
        return errno;
    if (S_ISREG(st.st_mode) && st.st_size < abVon + laenge)
        return EIO;
    // Run by run of data: a hole of the source stays one in the copy, which so needs no more
    // room than the source. A file system that knows no holes shows the whole file as data.
    const off_t ende = abVon + laenge;
    for (off_t bei = abVon; bei < ende;) {
        off_t daten = ::lseek(von, bei, SEEK_DATA);
        if (daten < 0)
            daten = errno == ENXIO ? ende : bei;
        daten = std::min(daten, ende);
        off_t loch = daten < ende ? ::lseek(von, daten, SEEK_HOLE) : ende;
        if (loch <= daten || loch > ende)
            loch = ende;
        if (const int e = nullen(nach, abNach + (bei - abVon), daten - bei))
            return e;
        if (const int e = bytesKopieren(von, daten, nach, abNach + (daten - abVon), loch - daten))
            return e;
        bei = loch;
    }
    // A hole at the end: the copy still has its whole length.
    struct stat z {};
    if (::fstat(nach, &z) != 0)
        return errno;
    return z.st_size < abNach + laenge && ::ftruncate(nach, abNach + laenge) != 0 ? errno : 0;
}

int syncen(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

void ordnerSyncen(int ordner)
{
    const Deskriptor fd(::openat(ordner, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.fd() >= 0)
        ::fsync(fd.fd());
}

}  // namespace platform
