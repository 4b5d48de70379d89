#include "platform/TextFile.h"

#include "platform/Codepage.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>

#include <cstdio>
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
    switch (datei.error()) {
    case QFileDevice::PermissionsError:
        fehler(ErrZugriffVerweigert, pfad);
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        fehler(ErrDatentraegerVoll, pfad);
    case QFileDevice::OpenError:
        if (info.exists() && !info.isWritable())
            fehler(ErrZugriffVerweigert, pfad);
        if (!info.exists() && !QFileInfo(info.absolutePath()).isWritable())
            fehler(ErrZugriffVerweigert, pfad);
        fehler(ErrPfadZugriff, pfad);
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

void dateiBytesAnsehen(const QString& pfad, const std::function<void(QByteArrayView)>& ansehen)
{
    QFile datei(vorhandeneDatei(pfad));
    zumLesenOeffnen(datei, pfad);
    // Every writer replaces files by renames, so the mapped file cannot shrink under us.
    if (datei.size() > 0) {
        if (const uchar* abbild = datei.map(0, datei.size())) {
            ansehen(QByteArrayView(abbild, datei.size()));
            return;
        }
    }
    ansehen(datei.readAll());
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
    return textZeilen(dateiTextLesen(pfad));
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
