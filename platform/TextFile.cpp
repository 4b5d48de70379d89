#include "platform/TextFile.h"

#include "platform/Codepage.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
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

[[noreturn]] void dateiFehler(const QFileDevice& datei, const QString& pfad)
{
    const QFileInfo info(pfad);
    if (!info.absoluteDir().exists())
        fehler(ErrPfadNichtGefunden, pfad);
    // Missing rights come first: a file that may not be written also fails with a
    // write error, which would otherwise read as a full disk.
    if (datei.error() == QFileDevice::PermissionsError || (info.exists() && !info.isWritable())
        || !QFileInfo(info.absolutePath()).isWritable())
        fehler(ErrZugriffVerweigert, pfad);
    switch (datei.error()) {
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        fehler(ErrDatentraegerVoll, pfad);
    default:
        fehler(ErrPfadZugriff, pfad);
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

void dateiBytesSchreiben(const QString& pfad, const QByteArray& bytes)
{
    simulierterFehler(pfad);
    const QString ziel = vorhandeneDatei(pfad);
    QSaveFile datei(ziel);
    if (!datei.open(QIODevice::WriteOnly))
        dateiFehler(datei, ziel);
    if (datei.write(bytes) != bytes.size()) {
        datei.cancelWriting();
        dateiFehler(datei, ziel);
    }
    if (!datei.commit())
        dateiFehler(datei, ziel);
}

void dateiKopieren(const QString& quelle, const QString& ziel)
{
    simulierterFehler(ziel);
    const QString von = vorhandeneDatei(quelle);
    const QString nach = vorhandeneDatei(ziel);
    const QString zwischen = QFileInfo(nach).absolutePath() + QStringLiteral("/.")
        + QFileInfo(nach).fileName() + QStringLiteral(".link");
    QFile::remove(zwischen);
    if (::link(QFile::encodeName(von).constData(), QFile::encodeName(zwischen).constData()) == 0) {
        if (::rename(QFile::encodeName(zwischen).constData(), QFile::encodeName(nach).constData()) == 0)
            return;
        QFile::remove(zwischen);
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
    QFile datei(ziel);
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Append))
        dateiFehler(datei, ziel);
    const qint64 vorher = datei.size();
    const QByteArray bytes = zeilenBytes(zeilen);
    if (datei.write(bytes) != bytes.size() || !datei.flush()) {
        // No half-written line stays behind.
        const QFileDevice::FileError art = datei.error();
        datei.resize(vorher);
        datei.unsetError();
        if (art == QFileDevice::WriteError || art == QFileDevice::ResizeError)
            fehler(ErrDatentraegerVoll, ziel);
        dateiFehler(datei, ziel);
    }
}

}  // namespace platform
