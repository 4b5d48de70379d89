#include "platform/Dateiort.h"

#include "platform/Dateirechte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace platform {

namespace {

QMutex g_ordnerMutex;
QByteArray g_datenOrdner;
QString g_datenDatei;

bool istDatenOrdner(int fd)
{
    QByteArray ordner;
    {
        QMutexLocker lock(&g_ordnerMutex);
        ordner = g_datenOrdner;
    }
    struct stat a {}, b {};
    return !ordner.isEmpty() && fd >= 0 && ::fstat(fd, &a) == 0 && ::stat(ordner.constData(), &b) == 0
           && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True for the data file's own name, which in the data folder is the one name not beside it.
bool istDatenDateiName(const QByteArray& name)
{
    QMutexLocker lock(&g_ordnerMutex);
    return name == QFile::encodeName(QFileInfo(g_datenDatei).fileName());
}

QByteArray verbinden(const QByteArray& ordner, const QByteArray& name)
{
    return (ordner.endsWith('/') ? ordner : ordner + '/') + name;
}

// The entry `name` in the folder `ordner`, opened as `fd`.
void setzen(Ort& ort, std::shared_ptr<const Deskriptor> fd, const QByteArray& ordner, const QByteArray& name)
{
    ort.ordnerFd = std::move(fd);
    ort.ordner = ordner;
    ort.name = name;
    ort.voll = verbinden(ordner, name);
    ort.imDatenOrdner = istDatenOrdner(ort.fd());
    ort.nebenDaten = ort.imDatenOrdner && !istDatenDateiName(name);
}

// The text of the link opened (only to name it) as `fd`: read from that very entry.
QByteArray linkLesen(int fd)
{
    QByteArray z(4096, Qt::Uninitialized);
    const ssize_t n = ::readlinkat(fd, "", z.data(), size_t(z.size()));
    z.truncate(n > 0 ? n : 0);
    return z;
}

uid_t besitzer(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_uid : uid_t(-1);
}

bool vertraut(uid_t wer)
{
    return wer == ::geteuid() || wer == 0;
}

bool darfMit(uid_t wer, int fd, int recht)
{
    const std::optional<Dateirechte> r = rechteLesen(fd);
    return r && darf(wer, *r, recht);
}

struct Weg {
    std::shared_ptr<const Deskriptor> ordner;
    QByteArray pfad;
    QByteArray name;
};

// What a walk met on its way: the owners of links who are neither the user nor root, whose
// rights the end of the way must bear out, and the first of their links, or the link that
// the way was not followed at, for the words; and the folder of the name it was given.
struct Gang {
    QList<uid_t> fremde;
    int tiefe = 0;
    bool verweigert = false;
    Ort::Grund grund = Ort::Grund::Weg;
    QByteArray link;
    uid_t wer = 0;
    QByteArray ziel;
    std::shared_ptr<const Deskriptor> benannt;

    // Where a link leads, for the words: its text read from the folder `ordner`.
    static QByteArray wohin(const QByteArray& ordner, const QByteArray& text)
    {
        return QFile::encodeName(
            QDir::cleanPath(QFile::decodeName(text.startsWith('/') ? text : verbinden(ordner, text))));
    }
    bool verweigern(Ort::Grund warum, const QByteArray& l, uid_t w, const QByteArray& z)
    {
        verweigert = true;
        grund = warum;
        link = l;
        wer = w;
        ziel = z;
        return false;
    }
    // Whether the link `st` at `pfad`, with the text `text`, in the folder opened as
    // `ordner` at `ordnerPfad` is followed: one of the user or root, or of the folder's owner,
    // whose rights the end of the way must then bear out; `nurEigene`: only the user's own
    // or root's.
    bool folgen(int ordner, const QByteArray& ordnerPfad, const QByteArray& pfad, const struct stat& st,
                const QByteArray& text, bool nurEigene)
    {
        const bool eigen = vertraut(st.st_uid);
        if (!eigen && fremde.isEmpty()) {
            link = pfad;
            wer = st.st_uid;
            ziel = wohin(ordnerPfad, text);
        }
        if (++tiefe > 40 || text.isEmpty() || (!eigen && (nurEigene || st.st_uid != besitzer(ordner))))
            return verweigern(Ort::Grund::Fremd, pfad, st.st_uid, wohin(ordnerPfad, text));
        if (!eigen && !fremde.contains(st.st_uid))
            fremde.append(st.st_uid);
        return true;
    }
};

// Walks `text` (a path, or the text of a link) from the folder `von`, or from "/" where it
// begins there: each step opened without following a link, each link on the way, the last
// name's too, read once and followed as Gang::folgen says, each folder passed one that
// every other user whose link led here may search. The folder reached and the last name;
// its folder is -1 where the way ends in a missing or closed folder or a link stopped it on
// the way, and the gang says so where a link stopped it.
Weg gehen(Weg von, const QByteArray& text, Gang& gang, bool zumLesen)
{
    Weg weg = std::move(von);
    QList<QByteArray> rest = text.split('/');
    const auto wurzel = [&weg] {
        weg.ordner = std::make_shared<const Deskriptor>(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        weg.pfad = "/";
    };
    if (text.startsWith('/') || !weg.ordner)
        wurzel();
    for (;;) {
        rest.removeIf([](const QByteArray& s) { return s.isEmpty() || s == "."; });
        if (rest.isEmpty())
            rest.append(".");
        const QByteArray schritt = rest.takeFirst();
        const bool letzter = rest.isEmpty() && schritt != "..";
        if (letzter && !gang.benannt)
            gang.benannt = weg.ordner;
        weg.name = schritt;
        if (weg.ordner->fd() < 0)
            return weg;
        auto naechster = std::make_shared<const Deskriptor>(
            ::openat(weg.ordner->fd(), schritt.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        const QByteArray pfad = schritt == ".." ? QFile::encodeName(QFileInfo(QFile::decodeName(weg.pfad)).path())
                                                : verbinden(weg.pfad, schritt);
        struct stat st {};
        const bool da = naechster->fd() >= 0 && ::fstat(naechster->fd(), &st) == 0;
        if (da && S_ISLNK(st.st_mode)) {
            const QByteArray z = linkLesen(naechster->fd());
            const bool nebenDaten = letzter && istDatenOrdner(weg.ordner->fd()) && !istDatenDateiName(schritt);
            if (nebenDaten && !zumLesen ? !gang.verweigern(Ort::Grund::Fremd, pfad, st.st_uid, Gang::wohin(weg.pfad, z))
                                        : !gang.folgen(weg.ordner->fd(), weg.pfad, pfad, st, z, nebenDaten)) {
                // The link in the entry's place is the entry reached; one on the way leaves no folder.
                if (!letzter)
                    weg.ordner = std::make_shared<const Deskriptor>();
                return weg;
            }
            rest = z.split('/') + rest;
            if (z.startsWith('/'))
                wurzel();
            continue;
        }
        if (letzter)
            return weg;
        if (!da || !S_ISDIR(st.st_mode))
            naechster = std::make_shared<const Deskriptor>();
        for (const uid_t wer : gang.fremde) {
            if (naechster->fd() >= 0 && !darfMit(wer, naechster->fd(), 1))
                gang.verweigern(Ort::Grund::Weg, gang.link, gang.wer, gang.ziel);
        }
        if (gang.verweigert)
            naechster = std::make_shared<const Deskriptor>();
        weg.pfad = pfad;
        weg.ordner = std::move(naechster);
    }
}

// Where the folder's owner's link may lead: into a folder where he may make and rename
// files, to a file that he may write himself (or none yet). Why not, else.
std::optional<Ort::Grund> nichtDort(uid_t wer, const Weg& weg)
{
    if (!darfMit(wer, weg.ordner->fd(), 3))
        return Ort::Grund::Ordner;
    const Deskriptor datei(::openat(weg.ordner->fd(), weg.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (datei.fd() < 0 || ::fstat(datei.fd(), &st) != 0)
        return errno == ENOENT ? std::nullopt : std::optional(Ort::Grund::Weg);
    if (S_ISLNK(st.st_mode) || darfMit(wer, datei.fd(), 2))
        return std::nullopt;
    return Ort::Grund::Datei;
}

}  // namespace

int Ort::stand(struct stat& st) const
{
    if (fd() < 0)
        return ENOENT;
    return ::fstatat(fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

QByteArray Ort::linkText() const
{
    return linkLesen(Deskriptor(oeffnen(O_PATH)).fd());
}

int Ort::oeffnen(int art, mode_t modus) const
{
    if (fd() < 0) {
        errno = ENOENT;
        return -1;
    }
    return ::openat(fd(), name.constData(), art | O_NOFOLLOW | O_CLOEXEC, modus);
}

QString vorhandeneDatei(const QString& pfad)
{
    const QFileInfo info(pfad);
    if (pfad.isEmpty() || info.exists() || !info.absoluteDir().exists())
        return pfad;
    for (const QString& name :
         info.absoluteDir().entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return info.path() + QLatin1Char('/') + name;
    }
    return pfad;
}

void setDatenOrdner(const QString& ordner, const QString& datenDatei)
{
    const bool da = !ordner.isEmpty() && QFileInfo(ordner).isDir();
    QMutexLocker lock(&g_ordnerMutex);
    g_datenOrdner = da ? QFile::encodeName(QFileInfo(ordner).absoluteFilePath()) : QByteArray();
    g_datenDatei = da ? datenDatei : QString();
}

QString datenDatei()
{
    QMutexLocker lock(&g_ordnerMutex);
    return g_datenDatei;
}

Ort ortVon(const QString& pfad, bool zumLesen)
{
    Ort ort;
    ort.pfad = vorhandeneDatei(pfad);
    const QByteArray voll = QFile::encodeName(QFileInfo(ort.pfad).absoluteFilePath());
    Gang gang;
    const Weg weg = gehen({}, voll, gang, zumLesen);
    // The end of the way bears out every other user's link on it.
    for (const uid_t wer : gang.fremde) {
        if (gang.verweigert || weg.ordner->fd() < 0)
            break;
        if (const std::optional<Ort::Grund> grund = nichtDort(wer, weg))
            gang.verweigern(*grund, gang.link, gang.wer, gang.ziel);
    }
    setzen(ort, weg.ordner, weg.pfad, weg.name);
    ort.benanntFd = gang.benannt;
    ort.benanntOrdner = voll.left(std::max<qsizetype>(voll.lastIndexOf('/'), 1));
    if (gang.verweigert) {
        ort.verknuepfung = true;
        ort.grund = gang.grund;
        ort.link = gang.link;
        ort.linkBesitzer = gang.wer;
        ort.ziel = gang.ziel;
        // Where it stood on the way, or the way beyond it does not hold, no folder is to be used.
        if (gang.link != ort.voll)
            ort.ordnerFd = std::make_shared<const Deskriptor>();
    }
    return ort;
}

Ort nebenan(const Ort& ort, const QString& pfad)
{
    const QFileInfo info(vorhandeneDatei(pfad));
    if (!ort.benanntFd || QFile::encodeName(info.absolutePath()) != ort.benanntOrdner)
        return ortVon(pfad);
    Ort n;
    n.pfad = info.filePath();
    setzen(n, ort.benanntFd, ort.benanntOrdner, QFile::encodeName(info.fileName()));
    n.benanntFd = ort.benanntFd;
    n.benanntOrdner = ort.benanntOrdner;
    n.nebenDaten = true;
    struct stat st {};
    if (n.stand(st) == 0 && S_ISLNK(st.st_mode)) {
        n.verknuepfung = true;
        n.link = n.voll;
        n.linkBesitzer = st.st_uid;
        n.ziel = Gang::wohin(n.ordner, n.linkText());
    }
    return n;
}

Ort beiname(const Ort& ort, QByteArrayView endung)
{
    // Cut where the name would pass the 255 bytes a file name may have, not inside a
    // character of several bytes.
    QByteArray name = ort.name.left(254 - endung.size());
    if (name.size() < ort.name.size()) {
        while (!name.isEmpty() && (uchar(name.back()) & 0xC0) == 0x80)
            name.chop(1);
        if (!name.isEmpty() && uchar(name.back()) >= 0xC0)
            name.chop(1);
    }
    Ort b = ort;
    b.name = "." + name + endung.toByteArray();
    b.voll = verbinden(ort.ordner, b.name);
    b.pfad = QFile::decodeName(b.voll);
    b.nebenDaten = ort.imDatenOrdner;
    b.verknuepfung = false;
    return b;
}

}  // namespace platform
