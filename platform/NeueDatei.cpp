/*
 * Creates a temporary beside its target under a random name, exclusively, so an existing entry is
 * never reused, and then renames or links it into place. The destructor unlinks the temporary name
 * while the object still holds it. verwaisteEntfernen sweeps old temporaries of the same name
 * pattern.
 */
#include "platform/NeueDatei.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

const char kZufallsZeichen[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

}  // namespace

NeueDatei::~NeueDatei()
{
    // A successful benennen clears m_name, so only a temporary that was never renamed is unlinked
    // here. After benennenOhneErsetzen, the file lives on under its second name.
    if (!m_name.isEmpty())
        ::unlinkat(m_ort.fd(), m_name.constData(), 0);
}

int NeueDatei::oeffnen()
{
    for (;;) {
        const QByteArray name = zufallsName(m_ort);
        Ort neu = m_ort;
        neu.name = name;
        // With O_EXCL, creation fails with EEXIST where the random name already exists, even as a
        // link.
        m_fd.setzen(neu.oeffnen(O_RDWR | O_CREAT | O_EXCL, 0666));
        if (fd() >= 0)
            m_name = name;
        // Only EEXIST retries with a fresh name; any other error is returned.
        if (fd() >= 0 || errno != EEXIST)
            return fd() >= 0 ? 0 : errno;
    }
}

int NeueDatei::benennen(const Ort& ziel)
{
    if (::renameat(m_ort.fd(), m_name.constData(), ziel.fd(), ziel.name.constData()) != 0)
        return errno;
    m_name.clear();
    // The target folder is synced after the rename so that the rename itself reaches the disk.
    ordnerSyncen(ziel.fd());
    return 0;
}

int NeueDatei::benennenOhneErsetzen(const Ort& ziel)
{
    // A second name is given only where the name is free; the own one goes with the object.
    if (::linkat(m_ort.fd(), m_name.constData(), ziel.fd(), ziel.name.constData(), 0) == 0)
        return 0;
    // These errors are folded into EOPNOTSUPP, so callers test one value for "no second name
    // here".
    return errno == EPERM || errno == ENOSYS || errno == EMLINK ? EOPNOTSUPP : errno;
}

timespec NeueDatei::gemacht() const
{
    struct stat st {};
    // Read without following links, as the sweep reads its entries; a zero time when the name is
    // gone.
    return ::fstatat(m_ort.fd(), m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? st.st_mtim : timespec{};
}

QByteArray zufallsName(const Ort& ort)
{
    QByteArray name = beiname(ort, ".xxxxxxxx.neu").name;
    // The eight bytes before ".neu" are the x's; each becomes one of the 62 letters and digits.
    for (qsizetype i = name.size() - 12; i < name.size() - 4; ++i)
        name[i] = kZufallsZeichen[QRandomGenerator::global()->bounded(int(sizeof(kZufallsZeichen) - 1))];
    return name;
}

void verwaisteEntfernen(const Ort& ort, const timespec& jetzt)
{
    // Far longer than the sync and the backup between a write's last byte and its rename.
    constexpr time_t kVerwaistNachSekunden = 10 * 60;
    // A fresh random name serves as the pattern: same length, same prefix before its last 12
    // bytes, letters and digits in the random part.
    const QByteArray muster = zufallsName(ort);
    const int fd = ort.fd() < 0 ? -1 : ::openat(ort.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!d && fd >= 0)
        ::close(fd);
    // fdopendir takes over the descriptor, which closedir then closes; it is closed by hand only
    // where fdopendir failed.
    while (const dirent* e = d ? ::readdir(d) : nullptr) {
        const QByteArrayView eintrag(e->d_name);
        if (eintrag.size() != muster.size() || !eintrag.startsWith(QByteArrayView(muster).chopped(12))
            || !eintrag.endsWith(".neu")
            || !std::all_of(eintrag.end() - 12, eintrag.end() - 4,
                            [](char c) { return c && std::strchr(kZufallsZeichen, c); }))
            continue;
        struct stat st {};
        // Only regular files unchanged for more than ten minutes before jetzt are removed; a jetzt
        // of 0 or less removes nothing.
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && jetzt.tv_sec > 0 && jetzt.tv_sec - st.st_mtim.tv_sec > kVerwaistNachSekunden)
            ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    if (d)
        ::closedir(d);
}

}  // namespace platform
