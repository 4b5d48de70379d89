/*
 * Reads the memory totals and a processor type number from the text of /proc/meminfo and
 * /proc/cpuinfo, or from a function that supplies that text under the same names. Both public
 * functions get their text through procText. feld then picks out the first line that starts with a
 * key and a colon. kilobytes turns the leading digits of such a value into bytes. A missing file
 * or key yields zeros.
 */
#include "platform/SystemInfo.h"

#include <QFile>
#include <QMutex>
#include <QRegularExpression>

namespace platform {

namespace {

QMutex g_mutex;
std::function<QString(const QString&)> g_quelle;

QString procText(const QString& name)
{
    std::function<QString(const QString&)> quelle;
    {
        QMutexLocker lock(&g_mutex);
        // The function is copied out so that it runs without the lock held.
        quelle = g_quelle;
    }
    if (quelle)
        return quelle(name);
    QFile datei(QStringLiteral("/proc/") + name);
    if (!datei.open(QIODevice::ReadOnly))
        return {};
    // /proc files report a size of 0: read until the end.
    return QString::fromLatin1(datei.readAll());
}

// The value of the first line "key : value" of the text.
QString feld(const QString& text, const QString& schluessel)
{
    // MultilineOption with the leading ^ lets a key match only at the head of a line. Escaping
    // keeps any regex characters in the key literal. Example: the line "MemTotal:   16384 kB"
    // gives "16384 kB".
    const QRegularExpression muster(QStringLiteral("^") + QRegularExpression::escape(schluessel)
                                        + QStringLiteral("\\s*:\\s*(.*)$"),
                                    QRegularExpression::MultilineOption);
    const auto treffer = muster.match(text);
    return treffer.hasMatch() ? treffer.captured(1).trimmed() : QString();
}

quint64 kilobytes(const QString& text, const QString& schluessel)
{
    const QString wert = feld(text, schluessel);
    const auto treffer = QRegularExpression(QStringLiteral("^(\\d+)")).match(wert);
    // Example: "16384 kB" gives 16384 * 1024 = 16777216 bytes. A value with no leading digits
    // gives 0.
    return treffer.hasMatch() ? treffer.captured(1).toULongLong() * 1024 : 0;
}

}  // namespace

void setProcQuelle(std::function<QString(const QString& name)> quelle)
{
    QMutexLocker lock(&g_mutex);
    g_quelle = std::move(quelle);
}

SpeicherStatus speicherStatus()
{
    const QString text = procText(QStringLiteral("meminfo"));
    SpeicherStatus status;
    status.gesamt = kilobytes(text, QStringLiteral("MemTotal"));
    // Where the MemAvailable line is absent, the MemFree value stands in.
    status.verfuegbar = feld(text, QStringLiteral("MemAvailable")).isEmpty()
                            ? kilobytes(text, QStringLiteral("MemFree"))
                            : kilobytes(text, QStringLiteral("MemAvailable"));
    return status;
}

int prozessorTyp()
{
    const QString text = procText(QStringLiteral("cpuinfo"));
    const QString familie = feld(text, QStringLiteral("cpu family"));
    // The x86 branch is taken whenever either key is present. A vendor_id without a cpu family
    // gives family 0 and so type 0.
    if (!familie.isEmpty() || !feld(text, QStringLiteral("vendor_id")).isEmpty()) {
        const int f = familie.toInt();
        // A 32-bit program saw every x86 from the Pentium on as type 586.
        return f == 3 ? 386 : f == 4 ? 486 : f >= 5 ? 586 : 0;
    }
    const QString modell = feld(text, QStringLiteral("cpu model"));
    if (const auto mips = QRegularExpression(QStringLiteral("\\bR(2000|3000|4000)")).match(modell);
        mips.hasMatch())
        return mips.captured(1).toInt();
    if (modell.startsWith(QLatin1String("EV4")) || modell.contains(QLatin1String("21064")))
        return 21064;
    const QString cpu = feld(text, QStringLiteral("cpu"));
    if (const auto ppc = QRegularExpression(QStringLiteral("^(?:PPC)?(601|603|604|620)")).match(cpu);
        ppc.hasMatch())
        return ppc.captured(1).toInt();
    return 0;
}

}  // namespace platform
