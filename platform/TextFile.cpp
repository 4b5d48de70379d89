#include "platform/TextFile.h"

#include "platform/Codepage.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QMutex g_simulationMutex;
std::function<int(const QString&)> g_simulation;

void simulierterFehler(const QString& pfad)
{
    QMutexLocker lock(&g_simulationMutex);
    if (g_simulation) {
        if (const int nummer = g_simulation(pfad))
            fehler(nummer, pfad);
    }
}

QByteArray zeilenBytes(const QStringList& zeilen)
{
    QByteArray bytes;
    for (const QString& zeile : zeilen) {
        bytes += nachCp1252(zeile);
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace

void setSchreibFehler(std::function<int(const QString&)> simulation)
{
    QMutexLocker lock(&g_simulationMutex);
    g_simulation = std::move(simulation);
}

void dateiLoeschen(const QString& pfad)
{
    simulierterFehler(pfad);
    if (!QFileInfo(pfad).isFile())
        fehler(ErrDateiNichtGefunden, pfad);
    QFile datei(pfad);
    if (!datei.remove())
        fehler(ErrZugriffVerweigert, pfad);
}

QString vorhandeneDatei(const QString& pfad)
{
    const QFileInfo info(pfad);
    if (pfad.isEmpty() || info.exists())
        return pfad;
    const QDir ordner = info.absoluteDir();
    if (!ordner.exists())
        return pfad;
    const QStringList namen = ordner.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System
                                                   | QDir::NoDotAndDotDot,
                                               QDir::Name);
    for (const QString& name : namen) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return info.path() + QLatin1Char('/') + name;
    }
    return pfad;
}

namespace {

void zumLesenOeffnen(QFile& datei, const QString& pfad)
{
    if (!datei.exists())
        fehler(ErrDateiNichtGefunden, pfad);
    if (!datei.open(QIODevice::ReadOnly))
        fehler(datei.error() == QFileDevice::PermissionsError ? ErrZugriffVerweigert : ErrPfadZugriff, pfad);
}

}  // namespace

QByteArray dateiBytesLesen(const QString& pfad)
{
    QFile datei(vorhandeneDatei(pfad));
    zumLesenOeffnen(datei, pfad);
    return datei.readAll();
}

void dateiZeilenDurchgehen(const QString& pfad, const std::function<void(QByteArrayView)>& zeile)
{
    dateiZeilenDurchgehen(pfad, std::numeric_limits<qsizetype>::max(), zeile, [] {});
}

namespace {
thread_local qsizetype t_pufferHoechststand = 0;
}  // namespace

qsizetype zeilenPufferHoechststand()
{
    return std::exchange(t_pufferHoechststand, 0);
}

void dateiZeilenDurchgehen(const QString& pfad, qsizetype hoechstens, const std::function<void(QByteArrayView)>& zeile,
                           const std::function<void()>& zuLang)
{
    QFile datei(vorhandeneDatei(pfad));
    zumLesenOeffnen(datei, pfad);
    // Block by block through one buffer, so that a large file costs no buffer of its
    // size; the bytes of a line that a block cuts stay at the buffer's start, unless
    // the line is too long already: then they are dropped up to its end.
    const qint64 block = std::clamp<qint64>(datei.size() + 1, 1, qint64(1) << 16);
    const auto melden = [&](const char* von, qsizetype laenge) {
        if (laenge > hoechstens)
            zuLang();
        else
            zeile(QByteArrayView(von, laenge));
    };
    QByteArray puffer;
    qsizetype geprueft = 0;      // the bytes from the buffer's start that hold no line end
    bool ueberspringen = false;  // the buffer starts inside a line that was too long
    for (bool ende = false; !ende;) {
        const qsizetype alt = puffer.size();
        puffer.resize(alt + block);
        t_pufferHoechststand = std::max(t_pufferHoechststand, puffer.capacity());
        const qint64 gelesen = datei.read(puffer.data() + alt, block);
        ende = gelesen <= 0;
        puffer.resize(alt + std::max<qint64>(gelesen, 0));

        const char* const anfang = puffer.constData();
        const char* const schluss = anfang + puffer.size();
        const auto suchen = [schluss](const char* ab, char c) {
            const void* p = std::memchr(ab, c, size_t(schluss - ab));
            return p ? static_cast<const char*>(p) : schluss;
        };
        // The next CR and the next LF, each looked for again once it is passed.
        const char* cr = suchen(anfang + geprueft, '\r');
        const char* lf = suchen(anfang + geprueft, '\n');
        const char* d = anfang;
        for (;;) {
            const char* p = std::min(cr, lf);
            // A CR at the end of the block may be the first half of a CR LF.
            if (p == schluss || (p == cr && p + 1 == schluss && !ende)) {
                // The part of a line that is too long already is not kept.
                if (!ueberspringen && p - d > hoechstens) {
                    zuLang();
                    ueberspringen = true;
                }
                if (ueberspringen)
                    d = p;
                geprueft = p - d;
                break;
            }
            if (ueberspringen)
                ueberspringen = false;
            else
                melden(d, p - d);
            d = p + (p == cr && p + 1 == lf && lf != schluss ? 2 : 1);
            if (cr < d)
                cr = suchen(d, '\r');
            if (lf < d)
                lf = suchen(d, '\n');
        }
        if (ende && d < schluss && !ueberspringen)
            melden(d, schluss - d);
        puffer.remove(0, d - anfang);
    }
}

QString dateiTextLesen(const QString& pfad)
{
    return ausCp1252(dateiBytesLesen(pfad));
}

QStringList textZeilen(const QString& text)
{
    QStringList zeilen;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            zeilen.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        zeilen.append(text.mid(start));
    return zeilen;
}

QStringList dateiZeilenLesen(const QString& pfad)
{
    QStringList zeilen;
    dateiZeilenDurchgehen(pfad, [&zeilen](QByteArrayView zeile) { zeilen.append(ausCp1252(zeile)); });
    return zeilen;
}

namespace {

// The runtime's number for a failed system call.
int fehlerNummer(int fehlerCode)
{
    switch (fehlerCode) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ErrDatentraegerVoll;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return ErrZugriffVerweigert;
    case ENOENT:
    case ENOTDIR:
        return ErrPfadNichtGefunden;
    case EIO:
        return ErrGeraetEinAusgabe;
    default:
        return ErrPfadZugriff;
    }
}

[[noreturn]] void systemFehler(int fehlerCode, const QString& pfad)
{
    fehler(fehlerNummer(fehlerCode), pfad);
}

// Writes all bytes; 0, else the errno of the failure. No buffer stands between the
// bytes and the file, so a full disk shows here and not at a close nobody checks.
int allesSchreiben(int fd, const char* daten, qint64 anzahl)
{
    while (anzahl > 0) {
        const ssize_t n = ::write(fd, daten, size_t(std::min<qint64>(anzahl, qint64(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        daten += n;
        anzahl -= n;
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

// The hidden names beside a file `NAME`: ".NAME.xxxxxxxx.neu" for the new content of a
// replacing write, ".NAME.xxxxxxxx.alt" for the copy of the old content that a rewrite
// in place keeps until it is done.
const char kZufallsZeichen[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr qsizetype kZufallsLaenge = 8;
const QByteArray kNeuEndung = QByteArrayLiteral(".neu");
const QByteArray kAltEndung = QByteArrayLiteral(".alt");

QByteArray zufallsName(const QByteArray& ordner, const QByteArray& name, const QByteArray& endung)
{
    QByteArray teil(kZufallsLaenge, '0');
    for (char& c : teil)
        c = kZufallsZeichen[QRandomGenerator::global()->bounded(int(sizeof(kZufallsZeichen) - 1))];
    return ordner + "/." + name + "." + teil + endung;
}

// A temporary of a killed write is removed once it has not changed for this long: far
// longer than the fsync and the backup between a write's last byte and its rename.
constexpr time_t kVerwaistNachSekunden = 10 * 60;

bool istZwischenName(QByteArrayView eintrag, const QByteArray& name)
{
    const qsizetype laenge = 1 + name.size() + 1 + kZufallsLaenge + kNeuEndung.size();
    if (eintrag.size() != laenge || !eintrag.startsWith('.') || !eintrag.sliced(1).startsWith(name)
        || eintrag.at(1 + name.size()) != '.' || !eintrag.endsWith(kNeuEndung))
        return false;
    const QByteArrayView teil = eintrag.sliced(2 + name.size(), kZufallsLaenge);
    return std::all_of(teil.begin(), teil.end(),
                       [](char c) { return std::strchr(kZufallsZeichen, c) != nullptr && c != '\0'; });
}

// Removes the temporaries that killed writes of the file `name` left in its folder: only
// names of this writer's pattern for that file, unchanged for longer than any write takes.
// Their age is measured against `jetzt`, the time of a file just made in the same folder,
// so that the clock of a file server counts and not that of this station.
void verwaisteEntfernen(const QByteArray& ordner, const QByteArray& name, const timespec& jetzt)
{
    DIR* d = ::opendir(ordner.constData());
    if (!d)
        return;
    while (const dirent* e = ::readdir(d)) {
        if (!istZwischenName(QByteArrayView(e->d_name), name))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && jetzt.tv_sec - st.st_mtim.tv_sec > kVerwaistNachSekunden)
            ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

// The file that a write of `pfad` changes: the target of a symbolic link, so that the
// link stays a link.
QString schreibZiel(const QString& pfad)
{
    QString ziel = pfad;
    for (int tiefe = 0; tiefe < 40; ++tiefe) {
        const QFileInfo info(ziel);
        if (!info.isSymLink())
            return ziel;
        // A relative target counts from the link's folder; symLinkTarget resolves it.
        ziel = info.symLinkTarget();
    }
    return ziel;
}

// The temporary file of a replacing write, in the folder of the file it replaces.
// Without a name while it is written where the file system allows it, so that a
// write that is killed leaves nothing behind; it gets a name only for the rename.
class Zwischendatei {
public:
    explicit Zwischendatei(const QByteArray& ordner, const QByteArray& name) : m_ordner(ordner), m_name(name) {}
    ~Zwischendatei() { verwerfen(); }
    Zwischendatei(const Zwischendatei&) = delete;
    Zwischendatei& operator=(const Zwischendatei&) = delete;

    int fd() const { return m_fd; }

    void verwerfen()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (!m_pfad.isEmpty())
            ::unlink(m_pfad.constData());
        m_pfad.clear();
    }

    // 0, else the errno.
    int oeffnen(bool unbenannt)
    {
        if (unbenannt) {
            m_fd = ::open(m_ordner.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            return m_fd >= 0 ? 0 : errno;
        }
        for (;;) {
            const QByteArray pfad = zufallsName(m_ordner, m_name, kNeuEndung);
            m_fd = ::open(pfad.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                m_pfad = pfad;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
    }

    // Gives the unnamed file its hidden name beside the file; 0, else the errno.
    int benennen()
    {
        if (!m_pfad.isEmpty())
            return 0;
        const QByteArray eigen = "/proc/self/fd/" + QByteArray::number(m_fd);
        for (;;) {
            const QByteArray pfad = zufallsName(m_ordner, m_name, kNeuEndung);
            if (::linkat(AT_FDCWD, eigen.constData(), AT_FDCWD, pfad.constData(), AT_SYMLINK_FOLLOW) == 0) {
                m_pfad = pfad;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
    }

    // 0, else the errno; the temporary name is gone either way.
    int umbenennen(const QByteArray& ziel)
    {
        if (::rename(m_pfad.constData(), ziel.constData()) != 0)
            return errno;
        m_pfad.clear();
        return 0;
    }

private:
    QByteArray m_ordner;
    QByteArray m_name;
    QByteArray m_pfad;
    int m_fd = -1;
};

// The file that a write on this thread rewrites in place, by device and inode: it gets
// no further name (a link would change with it) and is not itself rewritten in place
// by the backup that the write makes of it.
struct Knoten {
    dev_t geraet = 0;
    ino_t nummer = 0;
    bool operator==(const Knoten&) const = default;
};
thread_local std::optional<Knoten> t_imOrtGeschrieben;

bool wirdImOrtGeschrieben(const struct stat& st)
{
    return t_imOrtGeschrieben == Knoten{st.st_dev, st.st_ino};
}

class ImOrtMarke {
public:
    explicit ImOrtMarke(const struct stat& st) : m_vorher(t_imOrtGeschrieben)
    {
        t_imOrtGeschrieben = Knoten{st.st_dev, st.st_ino};
    }
    ~ImOrtMarke() { t_imOrtGeschrieben = m_vorher; }
    ImOrtMarke(const ImOrtMarke&) = delete;
    ImOrtMarke& operator=(const ImOrtMarke&) = delete;

private:
    std::optional<Knoten> m_vorher;
};

// Gives the new file the old one's owner and group where the writer may, else at least
// its group (a member of the group may set it), then its mode. True when the new file
// has the old one's group and mode.
bool rechteUebernehmen(int fd, const struct stat& alt)
{
    if (::fchown(fd, alt.st_uid, alt.st_gid) != 0) {
        [[maybe_unused]] const int gruppe = ::fchown(fd, uid_t(-1), alt.st_gid);
    }
    // After the owner: a change of owner clears the set-id bits.
    ::fchmod(fd, alt.st_mode & 07777);
    struct stat neu {};
    return ::fstat(fd, &neu) == 0 && neu.st_gid == alt.st_gid && (neu.st_mode & 07777) == (alt.st_mode & 07777);
}

// Copies the whole content of `von` over that of `nach` and syncs it; 0, else the errno.
int inhaltKopieren(int von, int nach)
{
    QByteArray puffer(qsizetype(1) << 16, Qt::Uninitialized);
    off_t stelle = 0;
    for (;;) {
        const ssize_t n = ::pread(von, puffer.data(), size_t(puffer.size()), stelle);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            break;
        if (::lseek(nach, stelle, SEEK_SET) < 0)
            return errno;
        if (const int e = allesSchreiben(nach, puffer.constData(), n))
            return e;
        stelle += n;
    }
    if (::ftruncate(nach, stelle) != 0)
        return errno;
    return syncen(nach);
}

class Deskriptor {
public:
    explicit Deskriptor(int fd) : m_fd(fd) {}
    ~Deskriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Deskriptor(const Deskriptor&) = delete;
    Deskriptor& operator=(const Deskriptor&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Rewrites the file itself, where a new file could not have its group or mode: owner,
// group, mode and further names stay. The new content's space is reserved first, so
// that a full disk shows before anything changes. A synced copy of the old content
// (".NAME.xxxxxxxx.alt") stands beside the file from before the backup that
// `vorDemErsetzen` makes until the rewrite is synced: a crash in between leaves the
// old content whole there, and a failed rewrite is undone from it.
void imOrtSchreiben(const QString& pfad, const QByteArray& ordner, const QByteArray& name,
                    const QByteArray& zielName, const QByteArray& bytes, const std::function<void()>& vorDemErsetzen)
{
    const Deskriptor datei(::open(zielName.constData(), O_RDWR | O_CLOEXEC));
    if (datei.fd() < 0)
        systemFehler(errno, pfad);
    struct stat alt {};
    if (::fstat(datei.fd(), &alt) != 0)
        systemFehler(errno, pfad);

    const off_t neuGroesse = off_t(bytes.size());
    bool reserviert = false;
    if (neuGroesse > 0) {
        if (::fallocate(datei.fd(), FALLOC_FL_KEEP_SIZE, 0, neuGroesse) == 0) {
            reserviert = true;
        } else if (fehlerNummer(errno) == ErrDatentraegerVoll) {
            systemFehler(errno, pfad);
        }
        // A file system that reserves nothing ahead is written without: a failure is undone.
    }
    // The space reserved past the old end is given back when the rewrite does not happen.
    const auto freigeben = [&] {
        if (reserviert && neuGroesse > alt.st_size)
            ::fallocate(datei.fd(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, alt.st_size, neuGroesse - alt.st_size);
    };

    QByteArray kopieName;
    int kopie = -1;
    while (kopie < 0) {
        kopieName = zufallsName(ordner, name, kAltEndung);
        kopie = ::open(kopieName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (kopie < 0 && errno != EEXIST) {
            const int e = errno;
            freigeben();
            systemFehler(e, pfad);
        }
    }
    const Deskriptor kopieDatei(kopie);
    const auto abbrechen = [&](int e) {
        ::unlink(kopieName.constData());
        freigeben();
        systemFehler(e, pfad);
    };
    if (const int e = inhaltKopieren(datei.fd(), kopie))
        abbrechen(e);
    ordnerSyncen(QFile::decodeName(ordner));
    try {
        simulierterFehler(pfad);
        const ImOrtMarke marke(alt);
        if (vorDemErsetzen)
            vorDemErsetzen();
    } catch (...) {
        ::unlink(kopieName.constData());
        freigeben();
        throw;
    }

    int e = ::lseek(datei.fd(), 0, SEEK_SET) < 0 ? errno : 0;
    if (!e)
        e = allesSchreiben(datei.fd(), bytes.constData(), bytes.size());
    if (!e && ::ftruncate(datei.fd(), neuGroesse) != 0)
        e = errno;
    if (!e)
        e = syncen(datei.fd());
    if (e) {
        // The old content goes back; where even that fails, its copy stays beside the file.
        if (inhaltKopieren(kopie, datei.fd()) == 0) {
            ::unlink(kopieName.constData());
            freigeben();
        }
        systemFehler(e, pfad);
    }
    ::unlink(kopieName.constData());
    ordnerSyncen(QFile::decodeName(ordner));
}

// One try of a replacing write; false when the unnamed temporary file is not
// available here, so that the caller tries again with a named one.
bool ersetzen(const QString& pfad, const QString& ziel, const QByteArray& bytes,
              const std::function<void()>& vorDemErsetzen, bool unbenannt)
{
    const QFileInfo info(ziel);
    const QByteArray ordner = QFile::encodeName(info.absolutePath());
    const QByteArray zielName = QFile::encodeName(info.absoluteFilePath());
    // A file that may not be written is not replaced, although its folder would allow it.
    if (::access(zielName.constData(), W_OK) != 0 && errno != ENOENT)
        systemFehler(errno, pfad);
    Zwischendatei zwischen(ordner, QFile::encodeName(info.fileName()));
    if (const int e = zwischen.oeffnen(unbenannt)) {
        if (unbenannt && (e == EOPNOTSUPP || e == EISDIR || e == EINVAL))
            return false;
        // A missing right on a file or folder that exists is told as such.
        systemFehler(e, pfad);
    }
    struct stat neu {};
    if (::fstat(zwischen.fd(), &neu) == 0)
        verwaisteEntfernen(ordner, QFile::encodeName(info.fileName()), neu.st_mtim);
    // The new file takes over the old one's rights, group and, where allowed, owner.
    // Where it cannot keep the group or mode, the old file is rewritten in place rather
    // than change who may read it; but not the file that an enclosing write rewrites in
    // place, whose backup this is: the backup becomes a file of its own.
    struct stat alt {};
    if (::stat(zielName.constData(), &alt) == 0 && !rechteUebernehmen(zwischen.fd(), alt) && S_ISREG(alt.st_mode)
        && !wirdImOrtGeschrieben(alt)) {
        zwischen.verwerfen();
        imOrtSchreiben(pfad, ordner, QFile::encodeName(info.fileName()), zielName, bytes, vorDemErsetzen);
        return true;
    }
    if (const int e = allesSchreiben(zwischen.fd(), bytes.constData(), bytes.size()))
        systemFehler(e, pfad);
    if (const int e = syncen(zwischen.fd()))
        systemFehler(e, pfad);
    simulierterFehler(pfad);
    if (vorDemErsetzen)
        vorDemErsetzen();
    if (const int e = zwischen.benennen()) {
        if (e == ENOENT && unbenannt)
            return false;  // no /proc to name the file through
        systemFehler(e, pfad);
    }
    if (const int e = zwischen.umbenennen(zielName))
        systemFehler(e, pfad);
    ordnerSyncen(info.absolutePath());
    return true;
}

}  // namespace

void ordnerSyncen(const QString& ordner)
{
    const int fd = ::open(QFile::encodeName(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void dateiBytesSchreiben(const QString& pfad, const QByteArray& bytes)
{
    dateiBytesSchreiben(pfad, bytes, {});
}

void dateiBytesSchreiben(const QString& pfad, const QByteArray& bytes, const std::function<void()>& vorDemErsetzen)
{
    const QString vorhanden = vorhandeneDatei(pfad);
    const QString ziel = schreibZiel(vorhanden);
    if (QFileInfo(ziel).isDir())
        fehler(ErrPfadZugriff, vorhanden);
    if (!ersetzen(vorhanden, ziel, bytes, vorDemErsetzen, true))
        ersetzen(vorhanden, ziel, bytes, vorDemErsetzen, false);
}

void dateiKopieren(const QString& quelle, const QString& ziel)
{
    simulierterFehler(ziel);
    const QString von = vorhandeneDatei(quelle);
    const QString nach = vorhandeneDatei(ziel);
    const QByteArray vonName = QFile::encodeName(von);
    struct stat st {};
    // link() names the link itself, never its target: only a plain file with no other
    // name is linked, and not one that a write is rewriting in place.
    if (::lstat(vonName.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && !wirdImOrtGeschrieben(st)) {
        const QFileInfo info(nach);
        const QByteArray zwischen = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                                      + QStringLiteral(".link"));
        ::unlink(zwischen.constData());
        if (::link(vonName.constData(), zwischen.constData()) == 0) {
            if (::rename(zwischen.constData(), QFile::encodeName(nach).constData()) == 0) {
                ordnerSyncen(info.absolutePath());
                return;
            }
            ::unlink(zwischen.constData());
        }
    }
    dateiBytesSchreiben(nach, dateiBytesLesen(von));
}

void dateiZeilenSchreiben(const QString& pfad, const QStringList& zeilen)
{
    dateiBytesSchreiben(pfad, zeilenBytes(zeilen));
}

void dateiTextSchreiben(const QString& pfad, const QString& text)
{
    dateiBytesSchreiben(pfad, nachCp1252(text));
}

void dateiZeilenAnhaengen(const QString& pfad, const QStringList& zeilen)
{
    simulierterFehler(pfad);
    const QString ziel = vorhandeneDatei(pfad);
    if (QFileInfo(ziel).isDir())
        fehler(ErrPfadZugriff, ziel);
    const QByteArray name = QFile::encodeName(ziel);
    bool neu = false;
    int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        neu = fd >= 0;
        // A symbolic link whose target is missing: the target is made, as by a write.
        if (fd < 0 && errno == EEXIST)
            fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    }
    if (fd < 0)
        systemFehler(errno, ziel);
    struct stat st {};
    const off_t vorher = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    const QByteArray bytes = zeilenBytes(zeilen);
    int e = allesSchreiben(fd, bytes.constData(), bytes.size());
    if (!e)
        e = syncen(fd);
    if (e) {
        // No half-written line stays behind, nor a file that this write made.
        if (neu)
            ::unlink(name.constData());
        else if (vorher >= 0 && ::ftruncate(fd, vorher) == 0)
            ::fsync(fd);
    }
    ::close(fd);
    if (e)
        systemFehler(e, ziel);
}

}  // namespace platform
