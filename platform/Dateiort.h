#pragma once
// Where a read or a write of the system's files lands, whose entries beside a file count,
// and the plain steps that the reads and writes share.
// A symbolic link is followed only where its owner counts for its folder (the user, root
// or the folder's owner) and may write what it leads to himself: nobody can aim another
// user's save at that user's own files. In the data folder no link but the data file's
// own is followed by a write, nor is a file beside the data file written through a
// second name; a read there follows only the user's own links.

#include "platform/Dateirechte.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// The existing file whose name equals the path's file name without regard to case; the
// path unchanged when it exists as written or nothing matches.
QString vorhandeneDatei(const QString& pfad);

// The data folder: new files that the system writes there (a backup, the archive, notes,
// printouts) take the rights of the data file, and in that folder no symbolic link but
// the data file's own is ever followed. "" for none.
void setDatenOrdner(const QString& ordner, const QString& datenDatei);

struct Ort {
    QString pfad;       // as the caller named it (in the letter case found), for messages
    QByteArray voll;    // the absolute path of the entry reached
    QByteArray ordner;  // its folder
    QByteArray name;    // its name
    // The entry lies in the data folder: a file beside the data file, or the data file.
    bool imDatenOrdner = false;
    bool nebenDaten = false;  // beside the data file, not the data file itself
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

// The rights of those who keep the file: in the data folder the data file's; elsewhere
// the file's own, where it is a plain file that its place reaches; else, with
// `ausOrdner`, those of a new file in the folder (its group, and the right to read and
// write for whom the folder lets write). `vorlage` names another file to take them from.
std::optional<Dateirechte> hueterRechte(const Ort& ort, bool ausOrdner = true, const QString& vorlage = {});

// True when an entry of the user `wer` beside the file (its lock, its crash record, a file
// in its place) may decide for it: he is root, this user, the folder's owner, or one who
// keeps the file. The one place that says whose entries count.
bool zaehlt(uid_t wer, const Ort& ort);

// True when the entry, as lstat found it, is a file of the family's own at the place: a
// plain file, reached through no link that is not followed. One to write into beside the
// data file also has no second name and its owner counts.
bool eigeneDatei(const Ort& ort, const struct stat& st, bool zumSchreiben = true);

// Opens the file itself, never what a symbolic link in its place names, and only a plain
// file with no second name. -1 with errno set (ELOOP for a link, EINVAL for another kind).
int eigeneDateiOeffnen(const QByteArray& pfad, int art);

// True when this program may replace or remove the entry in its folder: in a folder with
// the sticky bit, only the entry's owner, the folder's owner and root may.
bool darfErsetzen(const QByteArray& ordner, const struct stat& eintrag);

// The words for an entry that is not a file of its own, with its owner, `dazu`, and who
// may remove it: "»/d/Dorvex.BAK« ist eine Verknüpfung auf »…« von »hans«. Entfernen kann
// den Eintrag …", and where everybody may write the folder, the way out. The error report
// knows such a refusal by EintragEntfernen.
inline const QString EintragEntfernen = QStringLiteral("Entfernen kann");
QString fremderEintrag(const Ort& ort, const struct stat& st, const QString& dazu = {});
// Where anybody may write the folder (o+w): the words that say it is no place for shared
// files, and how to make it a group folder; "" elsewhere.
QString offenerOrdnerText(const QByteArray& ordner);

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

// A file that the family makes beside another appears under its name only whole and with
// its rights: it is made without a name where the file system allows it, else under a
// name of its own (".NAME.xxxxxxxx.neu", which a kill may leave), filled and synced, and
// named last. Until then nobody can open it, and it is gone unless it was named.
class NeueDatei {
public:
    explicit NeueDatei(const Ort& ort) : m_ort(ort) {}
    ~NeueDatei();
    NeueDatei(const NeueDatei&) = delete;
    NeueDatei& operator=(const NeueDatei&) = delete;

    // 0, else the errno.
    int oeffnen();
    int fd() const { return m_fd.fd(); }
    // Gives it the name `ziel` and puts that on the disk: in place of what had it
    // (`ersetzen`), else only where nothing has it yet (EEXIST). 0, else the errno; the
    // descriptor stays open.
    int benennen(const QByteArray& ziel, bool ersetzen);
    // Gives the descriptor of the named file away.
    int abgeben() { return m_fd.abgeben(); }

private:
    Ort m_ort;
    QByteArray m_pfad;  // its own name, while it has one
    Deskriptor m_fd;
};

// A temporary name beside the file, ".NAME.xxxxxxxx.neu". Those that killed writes left
// behind go once they have not changed for ten minutes, as measured by the clock of a
// file just made in the folder.
QByteArray zufallsName(const Ort& ort);
void verwaisteEntfernen(const Ort& ort, const timespec& jetzt);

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
