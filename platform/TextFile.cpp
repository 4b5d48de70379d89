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

#include <cerrno>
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
    QFile datei(vorhandeneDatei(pfad));
    zumLesenOeffnen(datei, pfad);
    // Block by block through one buffer, so that a large file costs no buffer of its
    // size; the bytes of a line that a block cuts stay at the buffer's start.
    const qint64 block = std::clamp<qint64>(datei.size() + 1, 1, qint64(1) << 16);
    QByteArray puffer;
    qsizetype geprueft = 0;  // the bytes from the buffer's start that hold no line end
    for (bool ende = false; !ende;) {
        const qsizetype alt = puffer.size();
        puffer.resize(alt + block);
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
                geprueft = p - d;
                break;
            }
            zeile(QByteArrayView(d, p - d));
            d = p + (p == cr && p + 1 == lf && lf != schluss ? 2 : 1);
            if (cr < d)
                cr = suchen(d, '\r');
            if (lf < d)
                lf = suchen(d, '\n');
        }
        if (ende && d < schluss)
            zeile(QByteArrayView(d, schluss - d));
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

QByteArray zufallsName(const QByteArray& ordner, const QByteArray& name)
{
    static const char zeichen[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray teil(8, '0');
    for (char& c : teil)
        c = zeichen[QRandomGenerator::global()->bounded(int(sizeof(zeichen) - 1))];
    return ordner + "/." + name + "." + teil + ".neu";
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
    ~Zwischendatei()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_pfad.isEmpty())
            ::unlink(m_pfad.constData());
    }
    Zwischendatei(const Zwischendatei&) = delete;
    Zwischendatei& operator=(const Zwischendatei&) = delete;

    int fd() const { return m_fd; }

    // 0, else the errno.
    int oeffnen(bool unbenannt)
    {
        if (unbenannt) {
            m_fd = ::open(m_ordner.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            return m_fd >= 0 ? 0 : errno;
        }
        for (;;) {
            const QByteArray pfad = zufallsName(m_ordner, m_name);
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
            const QByteArray pfad = zufallsName(m_ordner, m_name);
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
    // The new file takes over the old one's rights and, where allowed, its owner.
    struct stat alt {};
    if (::stat(zielName.constData(), &alt) == 0) {
        ::fchmod(zwischen.fd(), alt.st_mode & 07777);
        // Only a privileged writer may give the file to the old owner; else it is the writer's.
        [[maybe_unused]] const int gegeben = ::fchown(zwischen.fd(), alt.st_uid, alt.st_gid);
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
    // name is linked.
    if (::lstat(vonName.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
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
