/*
 * Builds the printed error protocol line by line: a heading, the report's message split at its "~"
 * breaks, a block of labelled environment values, the runtime libraries with the dates of their
 * files, and blank fields for the user's contact details. Values that only the window side knows
 * arrive in a ProtokollUmgebung. The data folder and the words about a missing disk come from
 * functions that a higher layer installs with setDatenOrdnerQuelle; they are kept under g_mutex
 * and called with the mutex released.
 */
#include "library/FehlerProtokoll.h"

#include "library/Dateien.h"
#include "library/Benutzer.h"
#include "library/Ini.h"
#include "library/SystemInfo.h"
#include "library/Text.h"
#include "library/Version.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Runtime.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace library {

namespace {

QMutex g_mutex;
std::function<QString()> g_datenOrdner;
std::function<QString()> g_datentraegerFehlt;

QString label(const char* text)
{
    // Pads the label to 12 characters so the values line up; "CPU:" is followed by eight blanks.
    return QString::fromUtf8(text).leftJustified(12);
}

// A single-precision value as the runtime printed a number: a blank for the sign, at
// most seven significant digits with the decimal comma, and a blank after it.
QString gedruckteZahl(float wert)
{
    // Example: 10000/3 as a float printed with seven significant digits is "3333.333", which
    // becomes " 3333,333 ". A negative value has its "-" where the leading blank would be.
    QString text = QString::number(static_cast<double>(wert), 'g', 7);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return (wert < 0 ? QString() : QStringLiteral(" ")) + text + QLatin1Char(' ');
}

}  // namespace

QString DatumZeitText(const QDateTime& zeitpunkt)
{
    QString text = platform::Format(zeitpunkt, QStringLiteral("dd.mm.yyyy"));
    // At exactly midnight only the date is shown.
    if (zeitpunkt.time() != QTime(0, 0))
        text += QLatin1Char(' ') + platform::Format(zeitpunkt, QStringLiteral("hh:nn:ss"));
    return text;
}

QStringList LaufzeitBibliotheken()
{
    return {
        QStringLiteral("libQt6Core.so.6"),       QStringLiteral("libQt6Gui.so.6"),
        QStringLiteral("libQt6Widgets.so.6"),    QStringLiteral("libQt6PrintSupport.so.6"),
        QStringLiteral("libQt6Network.so.6"),    QStringLiteral("libQt6Multimedia.so.6"),
        QStringLiteral("libQt6SerialPort.so.6"), QStringLiteral("libQt6DBus.so.6"),
        QStringLiteral("libstdc++.so.6"),        QStringLiteral("libgcc_s.so.1"),
        QStringLiteral("libc.so.6"),             QStringLiteral("libm.so.6"),
        QStringLiteral("libX11.so.6"),           QStringLiteral("libxcb.so.1"),
        QStringLiteral("libfontconfig.so.1"),    QStringLiteral("libfreetype.so.6"),
        QStringLiteral("libcups.so.2"),          QStringLiteral("libz.so.1"),
    };
}

QStringList FehlerProtokollZeilen(const QString& meldung, const ProtokollUmgebung& u)
{
    const QDateTime jetzt = platform::jetzt();
    QStringList z;
    // Two empty lines open the page.
    z << QString() << QString();
    z << QStringLiteral("F E H L E R P R O T O K O L L");
    z << QStringLiteral("=============================");
    z << QString();
    // The message ends in two line breaks; the line that prints it adds its own.
    z << TextErsetzen(meldung, QStringLiteral("~"), QStringLiteral("\r\n")).split(QStringLiteral("\r\n"));
    z << QString();
    z << label("Datum:") + DatumZeitText(jetzt) + QStringLiteral(" · ")
             + platform::Format(jetzt.date(), QStringLiteral("dd.mmmm.yyyy dddd")) + QStringLiteral(" · ")
             + QStringLiteral("(true)");
    z << label("User:") + BenutzerNameErmitteln();
    z << label("Programm:") + platform::appName();
    z << label("Version:") + VersionAnzeige();
    z << label("Prg-Ordner:") + ProgrammOrdner();
    z << label("Dat-Ordner:") + ProtokollDatenOrdner();
    z << label("Akt-Ordner:") + QDir::currentPath();
    // Shows the same float twice, once as the runtime printed it and once through Format with a
    // thousands pattern, so both renderings appear side by side.
    const float drittel = 10000.0f / 3.0f;
    z << QStringLiteral("Num.Format:") + gedruckteZahl(drittel) + QLatin1Char(' ')
             + platform::Format(static_cast<double>(drittel), QStringLiteral("0,000.0"));
    z << label("Fonts:") + QString::number(u.bildschirmSchriften) + QStringLiteral(" Scr  ")
             + QString::number(u.druckerSchriften) + QStringLiteral(" Prn");
    z << label("CPU:") + ProzessorName();
    // Divides Arbeitsspeicher(1) by 1048576 for the megabyte figure, adding 0.5 before the
    // whole-number format.
    z << label("RAM:") + platform::Format(Arbeitsspeicher(1) / 1048576.0 + 0.5, QStringLiteral("0"))
             + QStringLiteral(" MB");
    z << label("Video:") + platform::Format(u.bildschirmBreite, QStringLiteral("0")) + QStringLiteral(" x ")
             + platform::Format(u.bildschirmHoehe, QStringLiteral("0")) + QStringLiteral(" Pixel, ")
             + QString::number(FarbtiefeBits()) + QStringLiteral("-Bit Farbe");
    z << label("Drucker:") + u.drucker;
    z << QString();
    for (const QString& name : LaufzeitBibliotheken()) {
        const QString pfad = u.bibliotheksOrdner + QLatin1Char('/') + name;
        // Each path is padded or cut to exactly 35 characters. The file's date follows only where
        // the file exists, so a missing library shows its path alone.
        QString zeile = pfad.leftJustified(35, QLatin1Char(' '), true);
        if (DateiExistiert(pfad))
            zeile += DatumZeitText(QFileInfo(pfad).lastModified());
        z << zeile;
    }
    const QString linie = QStringLiteral("________________________________________");
    z << QString() << QString() << QString() << QString();
    z << QStringLiteral("Ihr Name: ") + linie;
    z << QString() << QString();
    z << QStringLiteral("Fax Nr. : ") + linie;
    z << QString() << QString();
    z << QStringLiteral("Fon Nr. : ") + linie;
    z << QString() << QString();
    z << QStringLiteral("eMail   : ") + linie;
    return z;
}

void setDatenOrdnerQuelle(std::function<QString()> quelle, std::function<QString()> datentraegerFehlt)
{
    QMutexLocker lock(&g_mutex);
    g_datenOrdner = std::move(quelle);
    g_datentraegerFehlt = std::move(datentraegerFehlt);
}

QString ProtokollDatenOrdner()
{
    std::function<QString()> quelle;
    {
        // The function is copied under the lock and called only after the lock is released.
        QMutexLocker lock(&g_mutex);
        quelle = g_datenOrdner;
    }
    // Without an installed source, the protocol shows an empty data folder.
    return quelle ? quelle() : QString();
}

bool DatenOrdnerFehlt()
{
    std::function<QString()> quelle;
    {
        QMutexLocker lock(&g_mutex);
        quelle = g_datentraegerFehlt;
    }
    // False when no source is installed or when the source returns ""; any non-empty words mean
    // the folder may be missing.
    return quelle && !quelle().isEmpty();
}

}  // namespace library
