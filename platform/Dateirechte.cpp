#include "platform/Dateirechte.h"

#include <acl/libacl.h>
#include <algorithm>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr quint32 kOhneId = 0;

// The entries of the file's ACL; for a file without one, the three that its mode stands for.
QList<AclEintrag> eintraege(const Dateirechte& r)
{
    if (!r.acl.isEmpty())
        return r.acl;
    return {{ACL_USER_OBJ, kOhneId, int((r.modus >> 6) & 7)},
            {ACL_GROUP_OBJ, kOhneId, int((r.modus >> 3) & 7)},
            {ACL_OTHER, kOhneId, int(r.modus & 7)}};
}

// The entries of an ACL, which is freed.
QList<AclEintrag> aclEintraege(acl_t acl)
{
    QList<AclEintrag> liste;
    if (!acl)
        return liste;
    acl_entry_t eintrag;
    for (int wo = ACL_FIRST_ENTRY; acl_get_entry(acl, wo, &eintrag) == 1; wo = ACL_NEXT_ENTRY) {
        AclEintrag e;
        acl_tag_t art;
        acl_permset_t rechte;
        acl_get_tag_type(eintrag, &art);
        e.art = art;
        if (art == ACL_USER || art == ACL_GROUP) {
            void* id = acl_get_qualifier(eintrag);
            e.id = id ? *static_cast<quint32*>(id) : kOhneId;
            acl_free(id);
        }
        acl_get_permset(eintrag, &rechte);
        e.rechte = (acl_get_perm(rechte, ACL_READ) == 1 ? 4 : 0) | (acl_get_perm(rechte, ACL_WRITE) == 1 ? 2 : 0)
                   | (acl_get_perm(rechte, ACL_EXECUTE) == 1 ? 1 : 0);
        liste.append(e);
    }
    acl_free(acl);
    return liste;
}

// Gives the file the ACL; `maskeRechnen`: its mask covers what its named entries and its
// group may. False where the file system refuses it.
bool aclSetzen(int fd, const QList<AclEintrag>& liste, bool maskeRechnen)
{
    acl_t acl = acl_init(int(liste.size()));
    if (!acl)
        return false;
    bool gut = true;
    for (const AclEintrag& e : liste) {
        acl_entry_t eintrag;
        acl_permset_t rechte;
        gut = gut && acl_create_entry(&acl, &eintrag) == 0 && acl_set_tag_type(eintrag, acl_tag_t(e.art)) == 0
              && acl_get_permset(eintrag, &rechte) == 0 && acl_clear_perms(rechte) == 0;
        if (gut && (e.art == ACL_USER || e.art == ACL_GROUP))
            gut = acl_set_qualifier(eintrag, &e.id) == 0;
        for (const auto& [bit, recht] : {std::pair{4, ACL_READ}, {2, ACL_WRITE}, {1, ACL_EXECUTE}}) {
            if (gut && (e.rechte & bit))
                gut = acl_add_perm(rechte, recht) == 0;
        }
    }
    gut = gut && (!maskeRechnen || acl_calc_mask(&acl) == 0) && acl_set_fd(fd, acl) == 0;
    acl_free(acl);
    return gut;
}

int rechteVon(const QList<AclEintrag>& e, int art, quint32 id = kOhneId)
{
    for (const AclEintrag& x : e) {
        if (x.art == art && (x.id == id || (art != ACL_USER && art != ACL_GROUP)))
            return x.rechte;
    }
    return 0;
}

bool hat(const QList<AclEintrag>& e, int art, quint32 id)
{
    return std::any_of(e.begin(), e.end(), [&](const AclEintrag& x) { return x.art == art && x.id == id; });
}

// What the ACL's mask leaves to named users and to groups.
int maskeVon(const QList<AclEintrag>& e)
{
    return std::any_of(e.begin(), e.end(), [](const AclEintrag& x) { return x.art == ACL_MASK; }) ? rechteVon(e, ACL_MASK)
                                                                                                   : 7;
}

// What a user or a group, as named in an entry of kind `art`, may do with the file (4
// read, 2 write, 1 execute or search). A user who is not named counts as one of everybody
// else.
int zugriff(const Dateirechte& r, const QList<AclEintrag>& e, int art, quint32 id)
{
    const int maske = maskeVon(e);
    int z = rechteVon(e, ACL_OTHER);
    if (art == ACL_USER_OBJ || (art == ACL_USER && id == r.besitzer))
        z = rechteVon(e, ACL_USER_OBJ);
    else if (art == ACL_USER && hat(e, ACL_USER, id))
        z = rechteVon(e, ACL_USER, id) & maske;
    else if ((art == ACL_GROUP_OBJ || art == ACL_GROUP) && id == r.gruppe)
        z = rechteVon(e, ACL_GROUP_OBJ) & maske;
    else if (art == ACL_GROUP && hat(e, ACL_GROUP, id))
        z = rechteVon(e, ACL_GROUP, id) & maske;
    return z;
}

// Everybody whom the rights name: the owner and the group as named entries, the named
// users and groups, and everybody else.
QList<AclEintrag> genannt(const Dateirechte& r)
{
    QList<AclEintrag> wer{{ACL_USER, quint32(r.besitzer), 0}, {ACL_GROUP, quint32(r.gruppe), 0}, {ACL_OTHER, kOhneId, 0}};
    for (const AclEintrag& x : r.acl) {
        if (x.art == ACL_USER || x.art == ACL_GROUP)
            wer.append(x);
    }
    return wer;
}

}  // namespace

bool gewaehrt(const Dateirechte& datei, const Dateirechte& vorlage)
{
    const QList<AclEintrag> v = eintraege(vorlage);
    const QList<AclEintrag> d = eintraege(datei);
    const QList<AclEintrag> wer = genannt(vorlage);
    return std::all_of(wer.begin(), wer.end(), [&](const AclEintrag& w) {
        const int vorher = zugriff(vorlage, v, w.art, w.id) & 6;
        return (zugriff(datei, d, w.art, w.id) & vorher) == vorher;
    });
}

bool gleichOffen(const Dateirechte& a, const Dateirechte& b, uid_t ausser)
{
    const QList<AclEintrag> ea = eintraege(a);
    const QList<AclEintrag> eb = eintraege(b);
    const QList<AclEintrag> wer = genannt(a) + genannt(b);
    return std::all_of(wer.begin(), wer.end(), [&](const AclEintrag& w) {
        return (w.art == ACL_USER && w.id == quint32(ausser))
               || (zugriff(a, ea, w.art, w.id) & 6) == (zugriff(b, eb, w.art, w.id) & 6);
    });
}

std::optional<Dateirechte> neueDateiRechte(int ordner)
{
    struct stat o {};
    if (ordner < 0 || ::fstat(ordner, &o) != 0)
        return std::nullopt;
    const auto klasse = [&o](int bits) { return (o.st_mode >> bits & 2) ? 6 : (o.st_mode >> bits & 4) ? 4 : 0; };
    Dateirechte r{.besitzer = ::geteuid(), .gruppe = o.st_gid, .modus = mode_t(6 << 6 | klasse(3) << 3 | (klasse(0) & 4)),
                  .acl = {}};
    const QByteArray eigen = "/proc/self/fd/" + QByteArray::number(ordner);
    QList<AclEintrag> e = aclEintraege(acl_get_file(eigen.constData(), ACL_TYPE_DEFAULT));
    if (e.isEmpty())
        return r;
    // As the system makes a file there: no execute for its owner, the others and the mask
    // (the group where there is none).
    const bool maske = std::any_of(e.begin(), e.end(), [](const AclEintrag& x) { return x.art == ACL_MASK; });
    const int gruppenKlasse = maske ? ACL_MASK : ACL_GROUP_OBJ;
    for (AclEintrag& x : e) {
        if (x.art == ACL_USER_OBJ)
            x.rechte = 6;
        else if (x.art == ACL_OTHER)
            x.rechte &= 4;
        else if (x.art == gruppenKlasse)
            x.rechte &= 6;
    }
    r.modus = mode_t(6 << 6 | rechteVon(e, gruppenKlasse) << 3 | rechteVon(e, ACL_OTHER));
    // One that names nobody but the owner, the group and the others is its mode.
    if (e.size() > 3)
        r.acl = e;
    return r;
}

namespace {

// An ACL for a file of another owner or group than `vorlage` that names the owner and group
// of `vorlage` with the rights they had; the file's own group gets no more than everybody
// else. Its mask is left to the library.
QList<AclEintrag> uebersetzteAcl(const Dateirechte& datei, const Dateirechte& vorlage)
{
    const QList<AclEintrag> v = eintraege(vorlage);
    QList<AclEintrag> e;
    const auto dazu = [&e](AclEintrag neu) {
        for (AclEintrag& x : e) {
            if (x.art == neu.art && x.id == neu.id) {
                x.rechte |= neu.rechte;
                return;
            }
        }
        e.append(neu);
    };
    for (const AclEintrag& x : v) {
        if (x.art == ACL_MASK)
            continue;
        if (x.art == ACL_USER_OBJ && datei.besitzer != vorlage.besitzer)
            dazu({ACL_USER, quint32(vorlage.besitzer), x.rechte});
        if (x.art == ACL_GROUP_OBJ && datei.gruppe != vorlage.gruppe) {
            dazu({ACL_GROUP, quint32(vorlage.gruppe), x.rechte});
            dazu({ACL_GROUP_OBJ, kOhneId, rechteVon(v, ACL_OTHER)});
            continue;
        }
        // A named entry for the new owner would only repeat the owner's own.
        if (x.art == ACL_USER && x.id == quint32(datei.besitzer))
            continue;
        dazu(x);
    }
    return e;
}

Dateirechte ausStand(const struct stat& st)
{
    return Dateirechte{.besitzer = st.st_uid, .gruppe = st.st_gid, .modus = mode_t(st.st_mode & 07777), .acl = {}};
}

// A user as the system's user database knows him: his login name and first group.
struct Benutzer {
    QByteArray name;
    gid_t gruppe = 0;
};

std::optional<Benutzer> benutzerLesen(uid_t uid)
{
    struct passwd eintrag {};
    struct passwd* gefunden = nullptr;
    QByteArray puffer(1 << 14, Qt::Uninitialized);
    if (::getpwuid_r(uid, &eintrag, puffer.data(), size_t(puffer.size()), &gefunden) != 0 || !gefunden)
        return std::nullopt;
    return Benutzer{eintrag.pw_name, eintrag.pw_gid};
}

// True when the user is a member of the group, as the system's user database says; false
// where it does not know the user.
bool istMitglied(uid_t uid, gid_t gid)
{
    const std::optional<Benutzer> b = benutzerLesen(uid);
    if (!b)
        return false;
    if (b->gruppe == gid)
        return true;
    int anzahl = 64;
    QList<gid_t> gruppen(anzahl);
    while (::getgrouplist(b->name.constData(), b->gruppe, gruppen.data(), &anzahl) < 0)
        gruppen.resize(anzahl);
    return std::find(gruppen.begin(), gruppen.begin() + anzahl, gid) != gruppen.begin() + anzahl;
}

// What the user may do with the file, by the ACL's rules: as its owner
// or a named user; else as a member of the groups it names, together; else as everybody.
int rechteDes(uid_t wer, const Dateirechte& r)
{
    const QList<AclEintrag> e = eintraege(r);
    if (wer == r.besitzer || hat(e, ACL_USER, quint32(wer)))
        return zugriff(r, e, ACL_USER, quint32(wer));
    int z = -1;
    for (const AclEintrag& x : e) {
        const gid_t gruppe = x.art == ACL_GROUP_OBJ ? r.gruppe : gid_t(x.id);
        if ((x.art == ACL_GROUP_OBJ || x.art == ACL_GROUP) && istMitglied(wer, gruppe))
            z = std::max(z, 0) | zugriff(r, e, ACL_GROUP, quint32(gruppe));
    }
    return z >= 0 ? z : zugriff(r, e, ACL_OTHER, kOhneId);
}

bool gleicheRechte(const Dateirechte& datei, const Dateirechte& vorlage)
{
    return datei.gruppe == vorlage.gruppe && datei.modus == vorlage.modus && datei.acl == vorlage.acl;
}

}  // namespace

std::optional<Dateirechte> rechteLesen(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    Dateirechte r = ausStand(st);
    // By the descriptor's name in /proc, which also a descriptor that only names its file has.
    const QByteArray eigen = "/proc/self/fd/" + QByteArray::number(fd);
    if (!S_ISLNK(st.st_mode) && acl_extended_file(eigen.constData()) == 1)
        r.acl = aclEintraege(acl_get_file(eigen.constData(), ACL_TYPE_ACCESS));
    return r;
}

bool darf(uid_t wer, const Dateirechte& datei, int recht)
{
    return wer == 0 || (rechteDes(wer, datei) & recht) == recht;
}

QString benutzerName(uid_t uid)
{
    const std::optional<Benutzer> b = benutzerLesen(uid);
    return b ? QString::fromLocal8Bit(b->name) : QString::number(uid);
}

QString gruppenName(gid_t gid)
{
    struct group eintrag {};
    struct group* gefunden = nullptr;
    QByteArray puffer(1 << 14, Qt::Uninitialized);
    if (::getgrgid_r(gid, &eintrag, puffer.data(), size_t(puffer.size()), &gefunden) != 0 || !gefunden)
        return QString::number(gid);
    return QString::fromLocal8Bit(gefunden->gr_name);
}

void rechteGewaehren(int fd, const Dateirechte& vorlage)
{
    rechteUebernehmen(fd, vorlage);
    const std::optional<Dateirechte> neu = rechteLesen(fd);
    if (neu && !gewaehrt(*neu, vorlage))
        aclSetzen(fd, uebersetzteAcl(*neu, vorlage), true);
}

bool rechteUebernehmen(int fd, const Dateirechte& vorlage)
{
    if (::fchown(fd, vorlage.besitzer, vorlage.gruppe) != 0) {
        [[maybe_unused]] const int gruppe = ::fchown(fd, uid_t(-1), vorlage.gruppe);
    }
    // After the owner: a change of owner clears the set-id bits. The ACL, which sets the
    // mode's bits of its own, goes after the mode; an ACL that the folder's defaults gave
    // the new file goes where the old one had none, as the mode alone stands for it.
    ::fchmod(fd, vorlage.modus);
    if (!vorlage.acl.isEmpty())
        aclSetzen(fd, vorlage.acl, false);
    else if (acl_extended_fd(fd) == 1)
        aclSetzen(fd, eintraege(vorlage), false);
    // The old owner, where the file has another, keeps what he could do as a member.
    const std::optional<Dateirechte> neu = rechteLesen(fd);
    const int vorher = rechteVon(eintraege(vorlage), ACL_USER_OBJ) & 6;
    return neu && gleicheRechte(*neu, vorlage) && (rechteDes(vorlage.besitzer, *neu) & vorher) == vorher;
}

}  // namespace platform
