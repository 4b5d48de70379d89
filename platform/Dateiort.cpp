#include "platform/Dateiort.h"

#include "platform/Dateirechte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>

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
    QMutexLocker lock(&g_ordnerMutex);
    ort.nebenDaten = ort.imDatenOrdner && name != QFile::encodeName(QFileInfo(g_datenDatei).fileName());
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

// Walks the text of a link of `wer` from the folder that holds it, or from "/": each step
// opened without following a link; a link on the way is read once and followed where it is
// the user's, root's, his or that of its folder's owner; where `pruefen`, `wer` must be able
// to search every folder passed. The folder reached and the last name; nothing where the
// way leads to no file, passes the bound of links or a folder that `wer` may not pass.
std::optional<Weg> gehen(const Ort& von, const QByteArray& text, uid_t wer, bool pruefen, int& tiefe)
{
    Weg weg{von.ordnerFd, von.ordner, {}};
    QList<QByteArray> rest = text.split('/');
    const auto wurzel = [&weg] {
        weg.ordner = std::make_shared<const Deskriptor>(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        weg.pfad = "/";
    };
    if (text.startsWith('/'))
        wurzel();
    for (;;) {
        rest.removeIf([](const QByteArray& s) { return s.isEmpty() || s == "."; });
        if (rest.isEmpty() || weg.ordner->fd() < 0)
            return std::nullopt;
        if (rest.size() == 1 && rest.first() != "..") {
            weg.name = rest.first();
            return weg;
        }
        const QByteArray schritt = rest.takeFirst();
        auto naechster =
            std::make_shared<const Deskriptor>(::openat(weg.ordner->fd(), schritt.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (naechster->fd() < 0 || ::fstat(naechster->fd(), &st) != 0)
            return std::nullopt;
        if (S_ISLNK(st.st_mode)) {
            const QByteArray z = linkLesen(naechster->fd());
            if (++tiefe > 40 || z.isEmpty()
                || !(vertraut(st.st_uid) || st.st_uid == wer || st.st_uid == besitzer(weg.ordner->fd())))
                return std::nullopt;
            rest = z.split('/') + rest;
            if (z.startsWith('/'))
                wurzel();
            continue;
        }
        if (!S_ISDIR(st.st_mode) || (pruefen && !darfMit(wer, naechster->fd(), 1)))
            return std::nullopt;
        weg.pfad = schritt == ".." ? QFile::encodeName(QFileInfo(QFile::decodeName(weg.pfad)).path())
                                   : verbinden(weg.pfad, schritt);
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
    const qsizetype schnitt = voll.lastIndexOf('/');
    const QByteArray ordner = schnitt > 0 ? voll.left(schnitt) : QByteArray("/");
    // The way to the folder is the one the user chose: the system walks it.
    setzen(ort, std::make_shared<const Deskriptor>(::open(ordner.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)), ordner,
           voll.mid(schnitt + 1));
    for (int tiefe = 0; tiefe < 40; ++tiefe) {
        const Deskriptor link(ort.oeffnen(O_PATH));
        struct stat st {};
        if (link.fd() < 0 || ::fstat(link.fd(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        const uid_t wer = st.st_uid;
        const QByteArray text = linkLesen(link.fd());
        std::optional<Weg> weg;
        std::optional<Ort::Grund> grund = Ort::Grund::Fremd;
        if (ort.nebenDaten ? zumLesen && vertraut(wer) : vertraut(wer) || wer == besitzer(ort.fd())) {
            weg = gehen(ort, text, wer, !vertraut(wer), tiefe);
            grund = !weg ? Ort::Grund::Weg : vertraut(wer) ? std::nullopt : nichtDort(wer, *weg);
        }
        if (grund) {
            ort.verknuepfung = true;
            ort.grund = *grund;
            ort.ziel = QFile::encodeName(
                QDir::cleanPath(QFile::decodeName(text.startsWith('/') ? text : verbinden(ort.ordner, text))));
            break;
        }
        setzen(ort, weg->ordner, weg->pfad, weg->name);
    }
    return ort;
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
