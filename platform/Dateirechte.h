#pragma once
// Who may read and write a file: its owner, group, mode and access control list (ACL).
// A file that a write makes or replaces beside a shared file takes them from that file,
// so that nobody who could read or write it before is locked out afterwards. And whose
// file may decide for another user: a lock, a copy or a link that somebody put beside a
// shared file counts only where its owner is one of those who keep that file.

#include <QList>
#include <QString>

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// One entry of an access ACL: its kind (ACL_USER_OBJ, ACL_USER, ACL_GROUP_OBJ, ACL_GROUP,
// ACL_MASK, ACL_OTHER), the user or group it names (0 for the others) and its rights (4
// read, 2 write, 1 execute).
struct AclEintrag {
    int art = 0;
    quint32 id = 0;
    int rechte = 0;
    bool operator==(const AclEintrag&) const = default;
};

struct Dateirechte {
    uid_t besitzer = 0;
    gid_t gruppe = 0;
    mode_t modus = 0;  // the permission bits, 07777
    // The entries of the file's access ACL where it has more than its mode says, else none.
    QList<AclEintrag> acl;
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

// The same for a new file that replaces no other, such as a backup or a lock: where the
// writer may not give it the owner or group of `vorlage`, its ACL names them with the
// rights they had, and its own group gets no more than everybody else.
void rechteGewaehren(int fd, const Dateirechte& vorlage);

// True when the user may write the file, as its rights and the user database say.
bool darfSchreiben(uid_t wer, const Dateirechte& datei);

// The login name of a user, else the number.
QString benutzerName(uid_t uid);

// Opens the file itself, never what a symbolic link in its place names, and only a plain
// file with no second name: a pipe would never answer, and a second name of another file
// would pass that file's content off as this one's. `art` are the flags of open(2).
// -1 with errno set (ELOOP for a link, EINVAL for a file of another kind) when it cannot.
int eigeneDateiOeffnen(const QByteArray& pfad, int art);

// True when this program may replace or remove the entry in its folder: in a folder with
// the sticky bit, only the entry's owner, the folder's owner and root may.
bool darfErsetzen(const QByteArray& ordner, const struct stat& eintrag);

// True when a file of the user `besitzer` in `ordner` may decide for the file that `datei`
// names (its lock, the copy of its old content, a link to it): he is root, this user, the
// folder's owner, or one who may write that file (where it is missing: a new file in the
// folder, see rechteFuerNeueDatei).
bool vertrauterBesitzer(uid_t besitzer, const QByteArray& ordner, const QByteArray& datei);
// The same where the rights that decide it are at hand: those of the file he must be able
// to write.
bool vertrauterBesitzer(uid_t besitzer, const QByteArray& ordner, const std::optional<Dateirechte>& rechte);

// Who may remove an entry of the user `besitzer` from the folder, in words for a message:
// "»hans« oder der Besitzer des Ordners, »root«", or everybody who may write the folder.
QString werEntfernenKann(const QByteArray& ordner, uid_t besitzer);

// The data folder: new files that the system writes there (a backup, the archive, notes,
// printouts) take the rights of the data file, unless a write names another file; and in
// that folder no symbolic link but the data file's own is ever followed. "" for none.
void setDatenOrdner(const QString& ordner, const QString& datenDatei);
// True when the folder is the data folder.
bool istDatenOrdner(const QByteArray& ordner);
// The data file's name in it, "" for none.
QByteArray datenDateiName();

// The rights that a new file in the folder takes: those of the file that `rechteVon`
// names, else of the data file where the folder is the data folder; with `ausOrdner`,
// else those of the folder itself (its group, and the right to read and write for whom
// it gives the right to write). Nothing where no rule applies.
std::optional<Dateirechte> rechteFuerNeueDatei(const QByteArray& ordner, bool ausOrdner, const QString& rechteVon = {});

}  // namespace platform
