#pragma once
// The plain steps that the reads and writes of the system's files share: a descriptor that
// closes itself, and writes, copies and syncs that say what failed.

#include <QtGlobal>

#include <utility>

#include <sys/types.h>

namespace platform {

class Deskriptor {
public:
    explicit Deskriptor(int fd = -1) : m_fd(fd) {}
    ~Deskriptor();
    Deskriptor(const Deskriptor&) = delete;
    Deskriptor& operator=(const Deskriptor&) = delete;
    int fd() const { return m_fd; }
    void setzen(int fd);
    // Gives the descriptor away: it is no longer closed here.
    int abgeben() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Writes all bytes at `ab`; 0, else the errno of the failure. No buffer stands between the
// bytes and the file, so a full disk shows here and not at a close nobody checks.
int allesSchreiben(int fd, const char* daten, qint64 anzahl, off_t ab);
// Copies `laenge` bytes from `von` at `abVon` to `nach` at `abNach`, inside the kernel where
// the file system allows it; a hole of `von` stays a hole in `nach` where the file system
// keeps holes (else `nach` reads zeros there). 0, else the errno.
int kopieren(int von, off_t abVon, int nach, off_t abNach, off_t laenge);
int syncen(int fd);
// Puts the new and renamed entries of the open folder on the disk. A folder that cannot be
// read or synced (a file system without it) has nothing to wait for.
void ordnerSyncen(int ordner);

}  // namespace platform
