#include "platform/Dateiort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

QMutex g_ordnerMutex;
QByteArray g_datenOrdner, g_datenOrdnerEcht;  // as set, absolute; and canonical
QString g_datenDatei;

bool istDatenOrdner(const QByteArray& ordner)
{
    QMutexLocker lock(&g_ordnerMutex);
    if (g_datenOrdner.isEmpty() || ordner == g_datenOrdner || ordner == g_datenOrdnerEcht)
        return !g_datenOrdner.isEmpty();
    const QByteArray echt = g_datenOrdnerEcht;
    lock.unlock();
    return QFile::encodeName(QFileInfo(QFile::decodeName(ordner)).canonicalFilePath()) == echt;
}

void teilen(Ort& ort, const QByteArray& voll)
{
    const qsizetype schnitt = voll.lastIndexOf('/');
    ort.voll = voll;
    ort.ordner = schnitt > 0 ? voll.left(schnitt) : QByteArray("/");
    ort.name = voll.mid(schnitt + 1);
    ort.imDatenOrdner = istDatenOrdner(ort.ordner);
    QMutexLocker lock(&g_ordnerMutex);
    ort.nebenDaten = ort.imDatenOrdner && ort.name != QFile::encodeName(QFileInfo(g_datenDatei).fileName());
}

QByteArray ziel(const QByteArray& link)
{
    QByteArray z(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(link.constData(), z.data(), size_t(z.size()));
    z.truncate(n > 0 ? n : 0);
    return z;
}

uid_t ordnerBesitzer(const QByteArray& ordner)
{
    struct stat o {};
    return ::stat(ordner.constData(), &o) == 0 ? o.st_uid : uid_t(-1);
}

// A link that the user did not make himself is followed where it belongs to root, or to
// the owner of its folder, who could change what the folder holds anyway, and leads to a
// file that he may write himself, in a folder where he may make and rename files, through
// folders that he may search but, above the file's own, not change: he can neither reach
// with it what he could not reach himself, nor turn the way elsewhere once it was looked
// at. In a folder with the sticky bit he can change only what is his. `weiter` becomes
// the way without links.
bool folgen(const struct stat& link, const Ort& ort, QByteArray& weiter)
{
    const uid_t wer = link.st_uid;
    if (wer == ::geteuid() || wer == 0)
        return true;
    const QFileInfo info(QFile::decodeName(weiter));
    const QByteArray ordner = QFile::encodeName(QFileInfo(info.absolutePath()).canonicalFilePath());
    if (wer != ordnerBesitzer(ort.ordner) || ordner.isEmpty())
        return false;
    weiter = ordner + "/" + QFile::encodeName(info.fileName());
    std::optional<Dateirechte> darunter;  // the folder on the way below `o`
    for (QByteArray o = ordner;; o = o.left(std::max<qsizetype>(o.lastIndexOf('/'), 1))) {
        const std::optional<Dateirechte> r = rechteLesen(o);
        if (!r || !darf(wer, *r, 1))
            return false;
        if (darunter && darf(wer, *r, 2)
            && (!(r->modus & S_ISVTX) || r->besitzer == wer || darunter->besitzer == wer))
            return false;
        if (o == "/")
            break;
        darunter = r;
    }
    // The save makes its lock and its new file in the target's folder and renames there.
    const std::optional<Dateirechte> o = rechteLesen(ordner);
    const std::optional<Dateirechte> r = info.exists() ? rechteLesen(weiter) : o;
    return o && r && darf(wer, *o, 3) && darf(wer, *r);
}

const char kZufallsZeichen[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
const QByteArray kNeuMuster = QByteArrayLiteral(".xxxxxxxx.neu");

}  // namespace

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
    const QString kanonisch = ordner.isEmpty() ? QString() : QFileInfo(ordner).canonicalFilePath();
    QMutexLocker lock(&g_ordnerMutex);
    g_datenOrdner = kanonisch.isEmpty() ? QByteArray() : QFile::encodeName(QFileInfo(ordner).absoluteFilePath());
    g_datenOrdnerEcht = QFile::encodeName(kanonisch);
    g_datenDatei = kanonisch.isEmpty() ? QString() : datenDatei;
}

Ort ortVon(const QString& pfad, bool zumLesen)
{
    Ort ort;
    ort.pfad = vorhandeneDatei(pfad);
    teilen(ort, QFile::encodeName(QFileInfo(ort.pfad).absoluteFilePath()));
    for (int tiefe = 0; tiefe < 40; ++tiefe) {
        struct stat st {};
        if (::lstat(ort.voll.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        const QByteArray z = ziel(ort.voll);
        QByteArray weiter = QFile::encodeName(
            QDir::cleanPath(QFile::decodeName(z.startsWith('/') ? z : ort.ordner + "/" + z)));
        const bool folgt = ort.nebenDaten ? zumLesen && (st.st_uid == ::geteuid() || st.st_uid == 0)
                                          : folgen(st, ort, weiter);
        if (!folgt || z.isEmpty()) {
            ort.verknuepfung = true;
            break;
        }
        teilen(ort, weiter);
    }
    return ort;
}

QByteArray beiname(const Ort& ort, QByteArrayView endung)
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
    return ort.ordner + "/." + name + endung.toByteArray();
}

QByteArray zufallsName(const Ort& ort)
{
    QByteArray name = beiname(ort, kNeuMuster);
    for (qsizetype i = name.size() - 12; i < name.size() - 4; ++i)
        name[i] = kZufallsZeichen[QRandomGenerator::global()->bounded(int(sizeof(kZufallsZeichen) - 1))];
    return name;
}

std::optional<Dateirechte> hueterRechte(const Ort& ort, bool ausOrdner, const QString& vorlage)
{
    QString von = vorlage;
    if (von.isEmpty() && ort.imDatenOrdner) {
        QMutexLocker lock(&g_ordnerMutex);
        von = g_datenDatei;
    }
    struct stat st {};
    if (!von.isEmpty()) {
        if (auto r = rechteLesen(QFile::encodeName(vorhandeneDatei(von))))
            return r;
    } else if (!ort.verknuepfung && ::lstat(ort.voll.constData(), &st) == 0 && S_ISREG(st.st_mode)
               && st.st_nlink == 1) {
        if (auto r = rechteLesen(ort.voll))
            return r;
    }
    if (!ausOrdner || ::stat(ort.ordner.constData(), &st) != 0)
        return std::nullopt;
    // Read and write for whom the folder lets write; read for whom it lets read only.
    mode_t modus = 0;
    for (const mode_t klasse : {mode_t(6), mode_t(3), mode_t(0)}) {
        const mode_t bits = (st.st_mode >> klasse) & 7;
        modus |= mode_t((bits & 2) ? 6 : (bits & 4) ? 4 : 0) << klasse;
    }
    return Dateirechte{.besitzer = ::geteuid(), .gruppe = st.st_gid, .modus = modus, .acl = {}};
}

bool zaehlt(uid_t wer, const Ort& ort)
{
    if (wer == 0 || wer == ::geteuid() || wer == ordnerBesitzer(ort.ordner))
        return true;
    const std::optional<Dateirechte> r = hueterRechte(ort);
    return r && darf(wer, *r);
}

bool eigeneDatei(const Ort& ort, const struct stat& st, bool zumSchreiben)
{
    if (!S_ISREG(st.st_mode) || ort.verknuepfung)
        return false;
    return !ort.nebenDaten || !zumSchreiben || (st.st_nlink == 1 && zaehlt(st.st_uid, ort));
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

bool darfErsetzen(const QByteArray& ordner, const struct stat& eintrag)
{
    struct stat o {};
    const uid_t ich = ::geteuid();
    return ::stat(ordner.constData(), &o) != 0 || !(o.st_mode & S_ISVTX) || ich == 0 || ich == eintrag.st_uid
           || ich == o.st_uid;
}

QString offenerOrdnerText(const QByteArray& ordner)
{
    struct stat o {};
    if (::stat(ordner.constData(), &o) != 0 || !(o.st_mode & S_IWOTH))
        return {};
    const QString name = QFile::decodeName(ordner);
    return QStringLiteral("In den Ordner »") + name
           + QStringLiteral("« darf jeder schreiben; so kann jeder Benutzer dieses Rechners Einträge hineinstellen, die "
                            "das Speichern aufhalten. Für geteilte Termine taugt ein Ordner der Gruppe, die sie teilt: "
                            "»chgrp GRUPPE ")
           + name + QStringLiteral("« und »chmod 2770 ") + name + QStringLiteral("«.");
}

QString fremderEintrag(const Ort& ort, const struct stat& st, const QString& dazu)
{
    const QString art = S_ISLNK(st.st_mode)    ? QStringLiteral("eine Verknüpfung auf »") + QFile::decodeName(ziel(ort.voll))
                                                      + QStringLiteral("«")
                        : S_ISDIR(st.st_mode)  ? QStringLiteral("ein Ordner")
                        : S_ISFIFO(st.st_mode) ? QStringLiteral("eine Pipe")
                        : S_ISSOCK(st.st_mode) ? QStringLiteral("ein Socket")
                        : !S_ISREG(st.st_mode) ? QStringLiteral("ein Gerät")
                        : st.st_nlink > 1      ? QStringLiteral("ein zweiter Name einer anderen Datei")
                                               : QStringLiteral("eine Datei");
    struct stat o {};
    const bool klebrig = ::stat(ort.ordner.constData(), &o) != 0 || (o.st_mode & S_ISVTX);
    const QString wer = klebrig ? QStringLiteral("nur »") + benutzerName(st.st_uid)
                                      + QStringLiteral("« oder der Besitzer des Ordners, »") + benutzerName(o.st_uid)
                                      + QStringLiteral("«")
                                : QStringLiteral("jeder, der in den Ordner »") + QFile::decodeName(ort.ordner)
                                      + QStringLiteral("« schreiben darf");
    const QString offen = offenerOrdnerText(ort.ordner);
    return QStringLiteral("»") + QFile::decodeName(ort.voll) + QStringLiteral("« ist ") + art + QStringLiteral(" von »")
           + benutzerName(st.st_uid) + QStringLiteral("«") + dazu + QStringLiteral(". ") + EintragEntfernen
           + QStringLiteral(" den Eintrag ") + wer + QStringLiteral(".")
           + (offen.isEmpty() ? QString() : QStringLiteral(" ") + offen);
}

Deskriptor::~Deskriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void Deskriptor::setzen(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

NeueDatei::~NeueDatei()
{
    if (!m_pfad.isEmpty())
        ::unlink(m_pfad.constData());
}

int NeueDatei::oeffnen()
{
    // An unnamed file is named later through /proc.
    static const bool procDa = ::access("/proc/self/fd", X_OK) == 0;
    if (procDa) {
        m_fd.setzen(::open(m_ort.ordner.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
        if (fd() >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
            return fd() >= 0 ? 0 : errno;
    }
    for (;;) {
        const QByteArray pfad = zufallsName(m_ort);
        m_fd.setzen(::open(pfad.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (fd() >= 0)
            m_pfad = pfad;
        if (fd() >= 0 || errno != EEXIST)
            return fd() >= 0 ? 0 : errno;
    }
}

int NeueDatei::benennen(const QByteArray& ziel, bool ersetzen)
{
    const QByteArray eigen = "/proc/self/fd/" + QByteArray::number(fd());
    // Named without replacing, the name either is its own or the link fails; to replace
    // one, it gets a name of its own first, which a rename then moves.
    while (ersetzen && m_pfad.isEmpty()) {
        const QByteArray pfad = zufallsName(m_ort);
        if (::linkat(AT_FDCWD, eigen.constData(), AT_FDCWD, pfad.constData(), AT_SYMLINK_FOLLOW) == 0)
            m_pfad = pfad;
        else if (errno != EEXIST)
            return errno;
    }
    const int r = ersetzen ? ::rename(m_pfad.constData(), ziel.constData())
                  : m_pfad.isEmpty()
                      ? ::linkat(AT_FDCWD, eigen.constData(), AT_FDCWD, ziel.constData(), AT_SYMLINK_FOLLOW)
                      : ::link(m_pfad.constData(), ziel.constData());
    if (r != 0)
        return errno;
    if (!ersetzen && !m_pfad.isEmpty())
        ::unlink(m_pfad.constData());
    m_pfad.clear();
    ordnerSyncen(m_ort.ordner);
    return 0;
}

void verwaisteEntfernen(const Ort& ort, const timespec& jetzt)
{
    // Far longer than the sync and the backup between a write's last byte and its rename.
    constexpr time_t kVerwaistNachSekunden = 10 * 60;
    const QByteArray muster = zufallsName(ort).mid(ort.ordner.size() + 1);
    DIR* d = ::opendir(ort.ordner.constData());
    while (const dirent* e = d ? ::readdir(d) : nullptr) {
        const QByteArrayView eintrag(e->d_name);
        if (eintrag.size() != muster.size() || !eintrag.startsWith(QByteArrayView(muster).chopped(12))
            || !eintrag.endsWith(".neu")
            || !std::all_of(eintrag.end() - 12, eintrag.end() - 4,
                            [](char c) { return c && std::strchr(kZufallsZeichen, c); }))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && jetzt.tv_sec - st.st_mtim.tv_sec > kVerwaistNachSekunden)
            ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    if (d)
        ::closedir(d);
}

int allesSchreiben(int fd, const char* daten, qint64 anzahl, off_t ab)
{
    while (anzahl > 0) {
        const ssize_t n = ::pwrite(fd, daten, size_t(std::min<qint64>(anzahl, qint64(1) << 30)), ab);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        daten += n;
        anzahl -= n;
        ab += n;
    }
    return 0;
}

int kopieren(int von, off_t abVon, int nach, off_t abNach, off_t laenge)
{
    bool imKern = true;
    QByteArray puffer;
    while (laenge > 0) {
        ssize_t n = -1;
        if (imKern) {
            n = ::copy_file_range(von, &abVon, nach, &abNach, size_t(std::min<off_t>(laenge, off_t(1) << 30)), 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                imKern = false;
                continue;
            }
        } else {
            if (puffer.isEmpty())
                puffer.resize(qsizetype(1) << 20);
            n = ::pread(von, puffer.data(), size_t(std::min<off_t>(laenge, puffer.size())), abVon);
            if (n > 0) {
                if (const int e = allesSchreiben(nach, puffer.constData(), n, abNach))
                    return e;
                abVon += n;
                abNach += n;
            }
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A source that ended early changed meanwhile, which nothing may do to it.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        laenge -= n;
    }
    return 0;
}

int syncen(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

void ordnerSyncen(const QByteArray& ordner)
{
    const Deskriptor fd(::open(ordner.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.fd() >= 0)
        ::fsync(fd.fd());
}

}  // namespace platform
