#pragma once
// Who may read and write a file: its owner, group, mode and access control list (ACL).
// A file that a write makes or replaces beside a shared file takes them from that file,
// so that nobody who could read or write it before is locked out afterwards.

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

struct Dateirechte {
    uid_t besitzer = 0;
    gid_t gruppe = 0;
    mode_t modus = 0;  // the permission bits, 07777
    // The access ACL as the file system keeps it, empty for a file without one.
    QByteArray acl;
};

// The rights of an open file, or of the file a path names (through symbolic links);
// nothing when it cannot be looked at.
std::optional<Dateirechte> rechteLesen(int fd);
std::optional<Dateirechte> rechteLesen(const QByteArray& pfad);

// Gives the file `fd`, which this writer made, the rights of `vorlage` as far as it may:
// owner and group where it may set them, else the group; then the mode and the ACL.
// True when the file has the group, mode and ACL of `vorlage` and its owner may do what
// they did: the same owner, or another while the old one is a member of the group.
bool rechteUebernehmen(int fd, const Dateirechte& vorlage);

// The same for a new file that no other file is replaced by, such as a backup or a lock
// file: where the writer may not give it the group, its ACL names the owner and group of
// `vorlage` with the rights they had. True when everybody named in the rights of
// `vorlage` (its owner, its group, the users and groups of its ACL, everybody else) may
// read and write the new file as far as they could read and write `vorlage`.
bool rechteGewaehren(int fd, const Dateirechte& vorlage);

// True when the file has the rights of `vorlage` as rechteUebernehmen gives them.
bool gleicheRechte(const Dateirechte& datei, const Dateirechte& vorlage);

// True when the user may write the file, as its rights and the user database say.
bool darfSchreiben(uid_t wer, const Dateirechte& datei);

// The login name of a user, else the number.
QString benutzerName(uid_t uid);

// Opens the file itself, never what a symbolic link in its place names, and only a plain
// file with no second name: a pipe would never answer, and a second name of another file
// would pass that file's content off as this one's. `art` are the flags of open(2).
// -1 with errno set (EINVAL for a file of another kind) when it cannot.
int eigeneDateiOeffnen(const QByteArray& pfad, int art);

// True when this program may replace or remove the file in its folder: in a folder with
// the sticky bit, only the file's owner, the folder's owner and root may.
bool darfErsetzen(const QByteArray& ordner, const struct stat& datei);

// The rights that a new file in the folder takes: those of the file that `rechteVon`
// names, else of the file that setRechteImOrdner names for the folder; with `ausOrdner`,
// else those of the folder itself (its group, and the right to read and write for whom
// it gives the right to write). Nothing where no rule applies.
std::optional<Dateirechte> rechteFuerNeueDatei(const QByteArray& ordner, bool ausOrdner, const QString& rechteVon = {});

}  // namespace platform
