#pragma once
// Who may read and write a file: its owner, group, mode and access control list (ACL).
// A file that a write makes or replaces beside a shared file takes them from that file,
// so that nobody who could read or write it before is locked out afterwards.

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

// The rights of an open file or folder, also one opened only to name it (O_PATH);
// nothing when it cannot be looked at.
std::optional<Dateirechte> rechteLesen(int fd);

// Gives the file `fd`, which this writer made, the rights of `vorlage` as far as it may:
// owner and group where it may set them, else the group; then the mode and the ACL.
// True when the file has the group, mode and ACL of `vorlage` and its owner may do what
// they did: the same owner, or another while the old one is a member of the group.
bool rechteUebernehmen(int fd, const Dateirechte& vorlage);

// The same for a new file that replaces no other, such as a backup or a lock: where the
// writer may not give it the owner or group of `vorlage`, its ACL names them with the
// rights they had, and its own group gets no more than everybody else.
void rechteGewaehren(int fd, const Dateirechte& vorlage);

// True when everybody named in the rights of `vorlage` (its owner, group, named users and
// groups, the others) may read and write the file as far as they could read and write
// `vorlage`.
bool gewaehrt(const Dateirechte& datei, const Dateirechte& vorlage);
// True when the same users and groups may read and write `a` as `b`, whichever entries
// name them; the user `ausser` is not asked.
bool gleichOffen(const Dateirechte& a, const Dateirechte& b, uid_t ausser);

// The rights that the open folder gives a file this user makes there, whatever his umask:
// the folder's group, and where the folder has a default ACL its entries, else read and
// write for whom the folder lets write and read for whom it lets read only. Its maker
// reads and writes it, and everybody else never writes. Nothing where the folder cannot be
// looked at.
std::optional<Dateirechte> neueDateiRechte(int ordner);

// True when the user may do with the file what `recht` says (2 write, 1 search a folder),
// as its rights and the user database say.
bool darf(uid_t wer, const Dateirechte& datei, int recht = 2);

// The login name of a user, else the number.
QString benutzerName(uid_t uid);
// The name of a group, else the number.
QString gruppenName(gid_t gid);

}  // namespace platform
