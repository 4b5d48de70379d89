#include "platform/TextFile.h"

#include "platform/Abweisung.h"
#include "platform/Codepage.h"
#include "platform/Errors.h"
#include "platform/FileLock.h"
#include "platform/FremdeEintraege.h"
#include "platform/Rettung.h"

#include <QFile>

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

namespace {

// The file did not open: missing, not to be read (where it is another user's, he is told
// whose it is and who may let him read it; also where he may only write it), or an entry
// that somebody who does not keep the data file put beside it (he is told whose it is and
// who may remove it).
[[noreturn]] void oeffnenGescheitert(const Ort& ort, const QString& pfad)
{
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR)
        fehler(ErrDateiNichtGefunden, pfad);
    struct stat st {};
    const bool verweigert = e == EACCES || e == EPERM;
    if (verweigert && ort.stand(st) == 0 && ::faccessat(ort.fd(), ort.name.constData(), W_OK, 0) == 0)
        abweisen(ErrZugriffVerweigert, Abweisung::nichtLesbar(ort, st));
    if (verweigert && ort.nebenDaten && ort.stand(st) == 0 && !zaehlt(st.st_uid, ort))
        abweisen(ErrZugriffVerweigert,
                 Abweisung::fremderEintrag(ort, st, QStringLiteral(", die Sie nicht lesen dürfen")));
    if (verweigert && ort.stand(st) == 0 && S_ISREG(st.st_mode) && st.st_uid != ::geteuid())
        abweisen(ErrZugriffVerweigert, Abweisung::nichtLesbar(ort, st));
    fehler(verweigert ? ErrZugriffVerweigert : ErrPfadZugriff, pfad);
}

// A read of a file, under the lock of its content: a rewrite in place or an append by
// another program is waited for, never read half. A crash record that a reader finds then
// was left by a writer that died: the old content goes back first where this reader may
// put it back, else the reader reads the old content from the record. Links are followed
// only as Dateiort.h says.
class Lesezugriff {
public:
    explicit Lesezugriff(const QString& pfad) : Lesezugriff(ortVon(pfad, true), pfad) {}

    // At a place already walked to: a file put back there is opened anew by its name in
    // the folder that walk opened.
    Lesezugriff(const Ort& ort, const QString& pfad)
    {
        for (int versuch = 0;; ++versuch) {
            struct stat st {};
            if (ort.verknuepfung)
                abweisen(ErrPfadZugriff,
                         ort.nebenDaten && ort.stand(st) == 0
                             ? Abweisung::fremderEintrag(ort, st, QStringLiteral("; das Programm folgt ihr nicht"))
                             : Abweisung::verknuepfung(ort));
            const int fd = ort.oeffnen(O_RDONLY | O_NONBLOCK);
            if (fd < 0)
                oeffnenGescheitert(ort, pfad);
            m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
            if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
                fehler(ErrPfadZugriff, pfad);
            if (!eigeneDatei(ort, st, false))
                abweisen(ErrPfadZugriff, Abweisung::fremderEintrag(ort, st, QStringLiteral(" und wird nicht gelesen")));
            if (const int e = inhaltSperren(fd, LOCK_SH, ort.pfad); e == EWOULDBLOCK)
                abweisen(ErrZugriffVerweigert,
                         Abweisung::inhaltGehalten(ort, QStringLiteral("halb gelesen"),
                                                   QStringLiteral("um sie an ihrem Ort umzuschreiben")));
            else if (e != 0)
                systemFehler(e, ort.pfad);
            // A record beside the file: one who may write the file puts the old content back,
            // or ends a record that restores nothing, before he reads.
            if (!rettungDa(ort))
                return;
            if (versuch == 0 && ::faccessat(ort.fd(), ort.name.constData(), W_OK, 0) == 0) {
                m_file.close();
                unterbrochenesSchreibenBeheben(ort);
                continue;
            }
            if (!rettungOffen(ort, fd))
                return;
            // Held shared, the record stays while its content is read.
            if (const int alt = alterInhalt(ort, fd); alt >= 0) {
                m_rettung.open(alt, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
                m_rettung.seek(RettungsKopf);
            }
            return;
        }
    }

    // The open content to read.
    QFile& inhalt() { return m_rettung.isOpen() ? m_rettung : m_file; }
    // The file itself.
    QFile& datei() { return m_file; }

private:
    QFile m_file;
    QFile m_rettung;  // the crash record, where its old content is read
};

}  // namespace

namespace {

QByteArray bytesLesen(Lesezugriff& zugriff, const QString& pfad, struct stat* stand)
{
    QFile& datei = zugriff.inhalt();
    if (stand && ::fstat(zugriff.datei().handle(), stand) != 0)
        fehler(ErrGeraetEinAusgabe, pfad);
    QByteArray bytes = datei.readAll();
    // A read that fails is no end of the file: what came so far is not the content.
    if (datei.error() != QFileDevice::NoError)
        fehler(ErrGeraetEinAusgabe, pfad);
    return bytes;
}

}  // namespace

QByteArray dateiBytesLesen(const QString& pfad, struct stat* stand)
{
    Lesezugriff zugriff(pfad);
    return bytesLesen(zugriff, pfad, stand);
}

QByteArray dateiBytesLesen(const Ort& ort, struct stat* stand)
{
    Lesezugriff zugriff(ort, ort.pfad);
    return bytesLesen(zugriff, ort.pfad, stand);
}

void dateiZeilenDurchgehen(const QString& pfad, const std::function<void(QByteArrayView)>& zeile)
{
    dateiZeilenDurchgehen(pfad, std::numeric_limits<qsizetype>::max(), zeile, [] {});
}

namespace {

thread_local qsizetype t_pufferHoechststand = 0;

// The first CR or LF in [von, bis), else bis. Looked for in growing windows: a file that
// lacks one of the two (LF only, as an editor may write it) costs no search to its end
// for every line.
const char* zeilenendeSuchen(const char* von, const char* bis)
{
    for (qsizetype fenster = 256;; fenster *= 2) {
        const char* ende = bis - von > fenster ? von + fenster : bis;
        const void* cr = std::memchr(von, '\r', size_t(ende - von));
        const void* lf = std::memchr(von, '\n', size_t((cr ? static_cast<const char*>(cr) : ende) - von));
        if (lf || cr || ende == bis)
            return static_cast<const char*>(lf ? lf : cr ? cr : bis);
    }
}

qint64 blockLesen(QIODevice& datei, char* ziel, qint64 laenge, const QString& pfad)
{
    const qint64 gelesen = datei.read(ziel, laenge);
    // A read that fails must not pass for the file's end: the lines after it would be
    // missing without a word.
    if (gelesen < 0)
        fehler(ErrGeraetEinAusgabe, pfad);
    return gelesen;
}

// The length of the line whose first bytes, `schon`, the device read last: where they
// end in a CR, the line ends there; else its end is looked for by reading on through
// `puffer` (a block) without keeping what is read. The device is put back at the line's
// start; for a line longer than `hoechstens`, -1, and the device stands at the line's
// end or inside it, past the bound.
qint64 zeileAusmessen(QIODevice& datei, QByteArrayView schon, qint64 hoechstens, char* puffer, qint64 block,
                      const QString& pfad)
{
    const qint64 anfang = datei.pos() - schon.size();
    qint64 laenge = schon.size();
    if (schon.endsWith('\r')) {
        --laenge;
    } else {
        for (;;) {
            const qint64 gelesen = blockLesen(datei, puffer, block, pfad);
            const char* const ende = zeilenendeSuchen(puffer, puffer + gelesen);
            laenge += ende - puffer;
            if (gelesen == 0 || ende < puffer + gelesen || laenge > hoechstens)
                break;
        }
    }
    const bool zuLang = laenge > hoechstens;
    if (!datei.seek(zuLang ? anfang + laenge : anfang))
        fehler(ErrGeraetEinAusgabe, pfad);
    return zuLang ? -1 : laenge;
}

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
    // Block by block through a buffer of two blocks, so that a large file costs no buffer
    // of its size and the process faults in no more of it than it fills; the bytes of a
    // line that a block cuts move to the buffer's start, unless the line is too long
    // already: then they are dropped up to its end. A cut line of a block or more is
    // measured first: a line too long is then never held beyond a block, and one within
    // the bound is read whole into a buffer that grows to its length.
    const qint64 block = std::clamp<qint64>(datei.size() + 1, 1, qint64(1) << 16);
    const auto melden = [&](const char* von, qsizetype laenge) {
        if (laenge > hoechstens)
            zuLang();
        else
            zeile(QByteArrayView(von, laenge));
    };
    QByteArray puffer(2 * block, Qt::Uninitialized);
    qsizetype rest = 0;          // the bytes at the buffer's start, of a line that a block cut
    qsizetype geprueft = 0;      // the bytes from the buffer's start that hold no line end
    bool ueberspringen = false;  // the buffer starts inside a line that was too long
    qint64 gemessen = -1;        // the length of a line measured, which the next read takes whole
    for (bool ende = false; !ende;) {
        // A measured line is read whole with its line end, into a buffer that has room for
        // it; else a read takes a block, or the room the buffer has left.
        const bool ganzeZeile = gemessen >= 0;
        if (ganzeZeile && puffer.size() - rest < gemessen + 2) {
            QByteArray groesser(rest + gemessen + 2, Qt::Uninitialized);
            std::memcpy(groesser.data(), puffer.constData(), size_t(rest));
            puffer.swap(groesser);
        }
        t_pufferHoechststand = std::max(t_pufferHoechststand, puffer.size());
        const qint64 lesen = ganzeZeile ? gemessen + 2 : std::min<qint64>(block, puffer.size() - rest);
        const qint64 gelesen = blockLesen(datei, puffer.data() + rest, lesen, pfad);
        ende = gelesen == 0;
        gemessen = -1;

        const char* const anfang = puffer.constData();
        const char* const schluss = anfang + rest + gelesen;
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
        // A cut line of a block or more is measured before a further block of it is read.
        if (!ganzeZeile && !ende && !ueberspringen && schluss - d >= block) {
            gemessen = zeileAusmessen(datei, QByteArrayView(d, schluss - d), hoechstens, puffer.data(), block, pfad);
            if (gemessen < 0) {
                zuLang();
                ueberspringen = true;
            }
            d = schluss;
            geprueft = 0;
        }
        rest = schluss - d;
        if (d != anfang)
            std::memmove(puffer.data(), d, size_t(rest));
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

QStringList bytesZeilen(QByteArrayView bytes)
{
    QStringList zeilen;
    const char* von = bytes.data();
    const char* const bis = von + bytes.size();
    while (von < bis) {
        const char* ende = zeilenendeSuchen(von, bis);
        zeilen.append(ausCp1252(QByteArrayView(von, ende - von)));
        if (ende < bis && *ende == '\r' && ende + 1 < bis && ende[1] == '\n')
            ++ende;
        von = ende + 1;
    }
    return zeilen;
}

QStringList bytesZeilen(QByteArrayView bytes, const QStringList& vorlage)
{
    // A line stands for the next record of the template, or one of the few after it (the
    // records between went), or it is new and the template waits for the next line.
    constexpr qsizetype kVoraus = 8;
    QStringList zeilen;
    zeilen.reserve(vorlage.size() + 1);
    const char* von = bytes.data();
    const char* const bis = von + bytes.size();
    qsizetype naechste = 0;
    while (von < bis) {
        const char* ende = zeilenendeSuchen(von, bis);
        const QByteArrayView zeile(von, ende - von);
        int latin1 = -1;  // not looked at yet
        QString gelesen;
        const auto gleich = [&](const QString& satz) {
            if (satz.size() != zeile.size())
                return false;
            // Latin-1 reads each byte as Windows-1252 does, but for 0x80..0x9F.
            if (latin1 < 0) {
                const auto* z = reinterpret_cast<const uchar*>(zeile.data());
                uchar hoch = 0;  // a plain pass without branches over bytes, which the compiler vectorises
                for (qsizetype i = 0; i < zeile.size(); ++i)
                    hoch |= uchar((z[i] & 0xE0) == 0x80);
                latin1 = hoch ? 0 : 1;
            }
            if (latin1)
                return QLatin1StringView(zeile) == satz;
            if (gelesen.isNull())
                gelesen = ausCp1252(zeile);
            return gelesen == satz;
        };
        qsizetype treffer = -1;
        for (qsizetype k = naechste; k < vorlage.size() && k <= naechste + kVoraus && treffer < 0; ++k) {
            if (gleich(vorlage[k]))
                treffer = k;
        }
        if (treffer >= 0) {
            zeilen.append(vorlage[treffer]);
            naechste = treffer + 1;
        } else {
            zeilen.append(gelesen.isNull() ? ausCp1252(zeile) : gelesen);
        }
        if (ende < bis && *ende == '\r' && ende + 1 < bis && ende[1] == '\n')
            ++ende;
        von = ende + 1;
    }
    return zeilen;
}

QStringList dateiZeilenLesen(const QString& pfad)
{
    QStringList zeilen;
    dateiZeilenDurchgehen(pfad, [&zeilen](QByteArrayView zeile) { zeilen.append(ausCp1252(zeile)); });
    return zeilen;
}

}  // namespace platform
