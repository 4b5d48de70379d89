#include "platform/TextFile.h"

#include "platform/Codepage.h"
#include "platform/Dateiort.h"
#include "platform/Errors.h"
#include "platform/FileLock.h"
#include "platform/Rettung.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace platform {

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

// A read of a file, under the lock of its content: a rewrite in place or an append by
// another program is waited for, never read half. A crash record that a reader finds was
// left by a writer that died (no writer holds the lock then): the old content comes back
// first, or where this reader may not put it back, the reader reads the old content from
// the record. Links are followed only as Dateiort.h says.
class Lesezugriff {
public:
    explicit Lesezugriff(const QString& pfad)
    {
        for (int versuch = 0;; ++versuch) {
            const Ort ort = ortVon(pfad, true);
            struct stat st {};
            if (ort.verknuepfung && ::lstat(ort.voll.constData(), &st) == 0)
                fehler(ErrPfadZugriff, fremderEintrag(ort, st) + QStringLiteral("; das Programm folgt ihr nicht."));
            const int fd = ::open(ort.voll.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                if (errno == ENOENT || errno == ENOTDIR)
                    fehler(ErrDateiNichtGefunden, pfad);
                fehler(errno == EACCES || errno == EPERM ? ErrZugriffVerweigert : ErrPfadZugriff, pfad);
            }
            m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
            if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
                fehler(ErrPfadZugriff, pfad);
            if (!eigeneDatei(ort, st, false))
                fehler(ErrPfadZugriff, fremderEintrag(ort, st) + QStringLiteral(" und wird nicht gelesen."));
            if (inhaltSperren(fd, LOCK_SH, ort.pfad) != 0)
                fehler(ErrZugriffVerweigert, QStringLiteral("»") + ort.pfad
                                                 + QStringLiteral("« wird seit einer Minute von einem anderen "
                                                                  "Programm umgeschrieben und nicht halb gelesen."));
            if (versuch >= 2 || !rettungOffen(ort, fd))
                return;
            m_file.close();
            if (std::optional<QByteArray> alt = unterbrochenesSchreibenBeheben(pfad)) {
                m_alt.setData(*alt);
                m_alt.open(QIODevice::ReadOnly);
                return;
            }
        }
    }

    // The open content to read.
    QIODevice& inhalt() { return m_alt.isOpen() ? static_cast<QIODevice&>(m_alt) : m_file; }

private:
    QFile m_file;
    QBuffer m_alt;
};

}  // namespace

QByteArray dateiBytesLesen(const QString& pfad)
{
    Lesezugriff zugriff(pfad);
    return zugriff.inhalt().readAll();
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
    Lesezugriff zugriff(pfad);
    QIODevice& datei = zugriff.inhalt();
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
    // Room for the longest line and a block, at once: a buffer that grows by doubling
    // would hold up to twice the bound.
    if (hoechstens < std::numeric_limits<qsizetype>::max())
        puffer.reserve(qsizetype(std::min<qint64>(datei.size(), qint64(hoechstens) + 1) + 2 * block));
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

}  // namespace platform
