#include "platform/Dateirechte.h"

#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

QMutex g_ordnerMutex;
QByteArray g_geteilterOrdner;  // canonical
QString g_geteilteVorlage;

// The access ACL as Linux keeps it in an extended attribute: a version word, then one
// entry of tag, rights and id (all little-endian) for each user or group it names.
constexpr char kAclName[] = "system.posix_acl_access";
constexpr quint32 kAclVersion = 2;
constexpr quint32 kOhneId = 0xFFFFFFFFu;
enum Art : quint16 {
    kBesitzer = 0x01,
    kBenutzer = 0x02,
    kEigeneGruppe = 0x04,
    kGruppe = 0x08,
    kMaske = 0x10,
    kAndere = 0x20,
};

struct Eintrag {
    quint16 art;
    quint16 rechte;
    quint32 id;
};

// The entries of the file's ACL; for a file without one, the three that its mode stands for.
QList<Eintrag> eintraege(const Dateirechte& r)
{
    QList<Eintrag> e;
    const QByteArray& acl = r.acl;
    if (acl.size() >= 4 && (acl.size() - 4) % 8 == 0 && qFromLittleEndian<quint32>(acl.constData()) == kAclVersion) {
        for (qsizetype i = 4; i < acl.size(); i += 8) {
            const char* p = acl.constData() + i;
            e.append({qFromLittleEndian<quint16>(p), qFromLittleEndian<quint16>(p + 2), qFromLittleEndian<quint32>(p + 4)});
        }
        return e;
    }
    e.append({kBesitzer, quint16((r.modus >> 6) & 7), kOhneId});
    e.append({kEigeneGruppe, quint16((r.modus >> 3) & 7), kOhneId});
    e.append({kAndere, quint16(r.modus & 7), kOhneId});
    return e;
}

QByteArray aclBytes(QList<Eintrag> e)
{
    std::sort(e.begin(), e.end(), [](const Eintrag& a, const Eintrag& b) {
        return a.art != b.art ? a.art < b.art : a.id < b.id;
    });
    QByteArray bytes(4 + 8 * e.size(), Qt::Uninitialized);
    qToLittleEndian<quint32>(kAclVersion, bytes.data());
    char* p = bytes.data() + 4;
    for (const Eintrag& x : e) {
        qToLittleEndian<quint16>(x.art, p);
        qToLittleEndian<quint16>(x.rechte, p + 2);
        qToLittleEndian<quint32>(x.id, p + 4);
        p += 8;
    }
    return bytes;
}

quint16 rechteVon(const QList<Eintrag>& e, quint16 art, quint32 id = kOhneId)
{
    for (const Eintrag& x : e) {
        if (x.art == art && (id == kOhneId || x.id == id))
            return x.rechte;
    }
    return 0;
}

bool hat(const QList<Eintrag>& e, quint16 art, quint32 id)
{
    return std::any_of(e.begin(), e.end(), [&](const Eintrag& x) { return x.art == art && x.id == id; });
}

// What the ACL's mask leaves to named users and to groups.
quint16 maskeVon(const QList<Eintrag>& e)
{
    return hat(e, kMaske, kOhneId) ? rechteVon(e, kMaske) : quint16(7);
}

// What a user or a group, as named in an ACL entry of `art`, may do with the file: read
// and write only. A user who is not named counts as one of everybody else.
quint16 zugriff(const Dateirechte& r, const QList<Eintrag>& e, quint16 art, quint32 id)
{
    const quint16 maske = maskeVon(e);
    quint16 z = rechteVon(e, kAndere);
    if (art == kBesitzer || (art == kBenutzer && id == r.besitzer))
        z = rechteVon(e, kBesitzer);
    else if (art == kBenutzer && hat(e, kBenutzer, id))
        z = rechteVon(e, kBenutzer, id) & maske;
    else if ((art == kEigeneGruppe || art == kGruppe) && id == r.gruppe)
        z = rechteVon(e, kEigeneGruppe) & maske;
    else if (art == kGruppe && hat(e, kGruppe, id))
        z = rechteVon(e, kGruppe, id) & maske;
    return z & 6;
}

// True when everybody named in the rights of `vorlage` may read and write the file as
// far as they could read and write `vorlage`.
bool gewaehrtAlles(const Dateirechte& datei, const Dateirechte& vorlage)
{
    const QList<Eintrag> v = eintraege(vorlage);
    const QList<Eintrag> d = eintraege(datei);
    QList<Eintrag> wer{{kBenutzer, 0, quint32(vorlage.besitzer)}, {kGruppe, 0, quint32(vorlage.gruppe)}, {kAndere, 0, kOhneId}};
    for (const Eintrag& x : v) {
        if (x.art == kBenutzer || x.art == kGruppe)
            wer.append(x);
    }
    return std::all_of(wer.begin(), wer.end(), [&](const Eintrag& w) {
        const quint16 vorher = zugriff(vorlage, v, w.art, w.id);
        return (zugriff(datei, d, w.art, w.id) & vorher) == vorher;
    });
}

// An ACL for a file of another owner or group than `vorlage` that names the owner and group
// of `vorlage` with the rights they had; the file's own group gets no more than everybody else.
QByteArray uebersetzteAcl(const Dateirechte& datei, const Dateirechte& vorlage)
{
    const QList<Eintrag> v = eintraege(vorlage);
    const quint16 andere = rechteVon(v, kAndere);
    QList<Eintrag> e;
    const auto dazu = [&e](Eintrag neu) {
        for (Eintrag& x : e) {
            if (x.art == neu.art && x.id == neu.id) {
                x.rechte |= neu.rechte;
                return;
            }
        }
        e.append(neu);
    };
    for (const Eintrag& x : v) {
        if (x.art == kMaske)
            continue;
        if (x.art == kBesitzer && datei.besitzer != vorlage.besitzer)
            dazu({kBenutzer, x.rechte, quint32(vorlage.besitzer)});
        if (x.art == kEigeneGruppe && datei.gruppe != vorlage.gruppe) {
            dazu({kGruppe, x.rechte, quint32(vorlage.gruppe)});
            dazu({kEigeneGruppe, andere, kOhneId});
            continue;
        }
        // A named entry for the new owner would only repeat the owner's own.
        if (x.art == kBenutzer && x.id == quint32(datei.besitzer))
            continue;
        dazu(x);
    }
    quint16 maske = 0;
    for (const Eintrag& x : e) {
        if (x.art == kBenutzer || x.art == kGruppe || x.art == kEigeneGruppe)
            maske |= x.rechte;
    }
    e.append({kMaske, maske, kOhneId});
    return aclBytes(e);
}

QByteArray aclLesen(int fd, const QByteArray& pfad)
{
    for (;;) {
        const ssize_t n = fd >= 0 ? ::fgetxattr(fd, kAclName, nullptr, 0) : ::getxattr(pfad.constData(), kAclName, nullptr, 0);
        if (n <= 0)
            return {};
        QByteArray acl(n, Qt::Uninitialized);
        const ssize_t m = fd >= 0 ? ::fgetxattr(fd, kAclName, acl.data(), size_t(n))
                                  : ::getxattr(pfad.constData(), kAclName, acl.data(), size_t(n));
        if (m >= 0) {
            acl.truncate(m);
            return acl;
        }
        if (errno != ERANGE)
            return {};
    }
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

// True when the owner of `vorlage` may still read and write the file as far as they could
// read and write `vorlage`, where the file has another owner.
bool besitzerBehaeltZugriff(const Dateirechte& datei, const Dateirechte& vorlage)
{
    if (datei.besitzer == vorlage.besitzer)
        return true;
    const quint16 vorher = zugriff(vorlage, eintraege(vorlage), kBesitzer, kOhneId);
    const QList<Eintrag> e = eintraege(datei);
    quint16 jetzt = zugriff(datei, e, kBenutzer, quint32(vorlage.besitzer));
    if (istMitglied(vorlage.besitzer, datei.gruppe))
        jetzt |= zugriff(datei, e, kGruppe, quint32(datei.gruppe));
    return (jetzt & vorher) == vorher;
}

}  // namespace

std::optional<Dateirechte> rechteLesen(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    Dateirechte r = ausStand(st);
    r.acl = aclLesen(fd, {});
    return r;
}

std::optional<Dateirechte> rechteLesen(const QByteArray& pfad)
{
    struct stat st {};
    if (::stat(pfad.constData(), &st) != 0)
        return std::nullopt;
    Dateirechte r = ausStand(st);
    r.acl = aclLesen(-1, pfad);
    return r;
}

bool darfSchreiben(uid_t wer, const Dateirechte& datei)
{
    if (wer == 0)
        return true;
    const QList<Eintrag> e = eintraege(datei);
    if (wer == datei.besitzer || hat(e, kBenutzer, quint32(wer)))
        return zugriff(datei, e, kBenutzer, quint32(wer)) & 2;
    // The groups the user is in: their entries together, else what everybody else may.
    const quint16 maske = maskeVon(e);
    bool inGruppe = false;
    quint16 rechte = 0;
    for (const Eintrag& x : e) {
        const gid_t gruppe = x.art == kEigeneGruppe ? datei.gruppe : gid_t(x.id);
        if ((x.art == kEigeneGruppe || x.art == kGruppe) && istMitglied(wer, gruppe)) {
            inGruppe = true;
            rechte |= x.rechte & maske;
        }
    }
    return (inGruppe ? rechte : rechteVon(e, kAndere)) & 2;
}

QString benutzerName(uid_t uid)
{
    const std::optional<Benutzer> b = benutzerLesen(uid);
    return b ? QString::fromLocal8Bit(b->name) : QString::number(uid);
}

int eigeneDateiOeffnen(const QByteArray& pfad, int art)
{
    const int fd = ::open(pfad.constData(), art | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

bool darfErsetzen(const QByteArray& ordner, const struct stat& datei)
{
    struct stat o {};
    if (::stat(ordner.constData(), &o) != 0 || !(o.st_mode & S_ISVTX))
        return true;
    const uid_t ich = ::geteuid();
    return ich == 0 || ich == datei.st_uid || ich == o.st_uid;
}

bool gleicheRechte(const Dateirechte& datei, const Dateirechte& vorlage)
{
    return datei.gruppe == vorlage.gruppe && datei.modus == vorlage.modus && datei.acl == vorlage.acl;
}

bool rechteUebernehmen(int fd, const Dateirechte& vorlage)
{
    if (::fchown(fd, vorlage.besitzer, vorlage.gruppe) != 0) {
        [[maybe_unused]] const int gruppe = ::fchown(fd, uid_t(-1), vorlage.gruppe);
    }
    // An ACL that the folder's defaults gave the new file goes, where the old one had none.
    if (vorlage.acl.isEmpty())
        ::fremovexattr(fd, kAclName);
    // After the owner: a change of owner clears the set-id bits. Before the ACL, which
    // sets the mode's bits of its own.
    ::fchmod(fd, vorlage.modus);
    if (!vorlage.acl.isEmpty())
        ::fsetxattr(fd, kAclName, vorlage.acl.constData(), size_t(vorlage.acl.size()), 0);
    const auto neu = rechteLesen(fd);
    return neu && gleicheRechte(*neu, vorlage) && besitzerBehaeltZugriff(*neu, vorlage);
}

bool rechteGewaehren(int fd, const Dateirechte& vorlage)
{
    rechteUebernehmen(fd, vorlage);
    auto neu = rechteLesen(fd);
    if (!neu)
        return false;
    if (gewaehrtAlles(*neu, vorlage))
        return true;
    const QByteArray acl = uebersetzteAcl(*neu, vorlage);
    if (::fsetxattr(fd, kAclName, acl.constData(), size_t(acl.size()), 0) != 0)
        return false;
    neu = rechteLesen(fd);
    return neu && gewaehrtAlles(*neu, vorlage);
}

void setRechteImOrdner(const QString& ordner, const QString& vorlage)
{
    const QString kanonisch = ordner.isEmpty() ? QString() : QFileInfo(ordner).canonicalFilePath();
    QMutexLocker lock(&g_ordnerMutex);
    g_geteilterOrdner = QFile::encodeName(kanonisch);
    g_geteilteVorlage = kanonisch.isEmpty() ? QString() : vorlage;
}

std::optional<Dateirechte> rechteFuerNeueDatei(const QByteArray& ordner, bool ausOrdner, const QString& rechteVon)
{
    QString vorlage = rechteVon;
    if (vorlage.isEmpty()) {
        const QByteArray kanonisch = QFile::encodeName(QFileInfo(QFile::decodeName(ordner)).canonicalFilePath());
        QMutexLocker lock(&g_ordnerMutex);
        if (!g_geteilterOrdner.isEmpty() && kanonisch == g_geteilterOrdner)
            vorlage = g_geteilteVorlage;
    }
    if (!vorlage.isEmpty()) {
        if (auto r = rechteLesen(QFile::encodeName(vorhandeneDatei(vorlage))))
            return r;
    }
    if (!ausOrdner)
        return std::nullopt;
    struct stat st {};
    if (::stat(ordner.constData(), &st) != 0)
        return std::nullopt;
    // Read and write for whom the folder lets write; read for whom it lets read only.
    mode_t modus = 0;
    for (const mode_t klasse : {mode_t(6), mode_t(3), mode_t(0)}) {
        const mode_t bits = (st.st_mode >> klasse) & 7;
        modus |= mode_t((bits & 2) ? 6 : (bits & 4) ? 4 : 0) << klasse;
    }
    return Dateirechte{.besitzer = ::geteuid(), .gruppe = st.st_gid, .modus = modus, .acl = {}};
}

}  // namespace platform
