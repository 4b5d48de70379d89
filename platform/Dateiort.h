#pragma once
// Where a read or a write of the system's files lands, and the plain steps they share.
// A symbolic link is followed only where the user put it there or may trust it: it
// belongs to him, to root or to the owner of its folder. In the data folder no link but
// the data file's own is followed by a write, nor is a file beside the data file written
// through a second name: whoever may make files there could otherwise turn another
// user's save against that user's own files. A read there follows only the user's own.

#include <QByteArray>
#include <QString>

#include <utility>

#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

struct Ort {
    QString pfad;       // as the caller named it (in the letter case found), for messages
    QByteArray voll;    // the absolute path of the entry reached
    QByteArray ordner;  // its folder
    QByteArray name;    // its name
    // A file beside the data file: only a plain file of its own, with no second name and
    // made by one who may write the data file, is read or written in place.
    bool nebenDaten = false;
    // The entry reached is a symbolic link that is not followed.
    bool verknuepfung = false;
};

// `zumLesen`: a read also follows the user's own links (and root's) beside the data file:
// what he linked there himself he may read through them.
Ort ortVon(const QString& pfad, bool zumLesen = false);

// The hidden name ".NAME<endung>" beside the file, as a path: the name is cut where the
// whole would pass the 255 bytes a file name may have, so that every station finds the
// same one.
QByteArray beiname(const Ort& ort, QByteArrayView endung);

// True when the entry, as lstat found it, is a file of the family's own at the place: a
// plain file, reached through no link that is not followed. One to write into beside the
// data file also has no second name and was made by somebody who may write the data
// file; a read of a second name shows no more than its maker could read anyway.
bool eigeneDatei(const Ort& ort, const struct stat& st, bool zumSchreiben = true);

// The words for an entry that is not a file of its own, with its owner: "»/d/Dorvex.BAK«
// ist eine Verknüpfung auf »…« von »hans«". Who may remove it, werEntfernenKann says.
QString fremderEintrag(const Ort& ort, const struct stat& st);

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
// the file system allows it; 0, else the errno.
int kopieren(int von, off_t abVon, int nach, off_t abNach, off_t laenge);
int syncen(int fd);
// Puts a folder's new and renamed entries on the disk. A file system that cannot sync a
// folder has nothing to wait for.
void ordnerSyncen(const QByteArray& ordner);

}  // namespace platform
