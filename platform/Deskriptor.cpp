#include "platform/Deskriptor.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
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
        if (n < 0 && errno == EINTR)
            continue;
        // A source that ended early changed meanwhile, which nothing may do to it.
        if (n <= 0)
            return n < 0 ? errno : EIO;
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

void ordnerSyncen(int ordner)
{
    const Deskriptor fd(::openat(ordner, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.fd() >= 0)
        ::fsync(fd.fd());
}

}  // namespace platform
