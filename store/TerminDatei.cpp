#include "store/TerminDatei.h"

#include "library/Dateien.h"
#include "library/Version.h"
#include "platform/Codepage.h"
#include "platform/Errors.h"
#include "platform/FileLock.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"

#include <QFileInfo>

namespace store {

QString TerminDateiKopf()
{
    const QString version = library::ProgrammVersion.isEmpty() ? library::VersionText() : library::ProgrammVersion;
    return QStringLiteral("..Kalvomir ") + version;
}

double TerminDateiVersion(const QString& kopfzeile)
{
    return platform::Val(platform::Mid(kopfzeile, 12, 99));
}

TerminDateiInhalt TerminDateiLesen(const QString& pfad)
{
    QStringList zeilen = platform::dateiZeilenLesen(pfad);
    if (zeilen.isEmpty())
        platform::fehler(platform::ErrHinterDateiende, pfad);
    TerminDateiInhalt inhalt;
    inhalt.kopf = zeilen.takeFirst();
    inhalt.version = TerminDateiVersion(inhalt.kopf);
    inhalt.saetze = std::move(zeilen);
    return inhalt;
}

void TerminDateiSchreiben(const QString& pfad, const QStringList& saetze, const QString& altKopie)
{
    const platform::DateiSperre sperre(pfad);
    const QString vorhanden = platform::vorhandeneDatei(pfad);
    const bool gibtEs = QFileInfo(vorhanden).isFile();
    if (gibtEs && !altKopie.isEmpty())
        platform::dateiBytesSchreiben(altKopie, platform::dateiBytesLesen(vorhanden));
    // Without a fresh backup the old file is not replaced.
    if (!library::SicherungAnlegen(vorhanden, 1) && gibtEs)
        platform::fehler(platform::ErrPfadZugriff,
                         library::PfadTeil(vorhanden, 0) + library::PfadTeil(vorhanden, 1) + QStringLiteral(".BAK"));

    // The whole file in one buffer, each line followed by CR LF.
    const QString kopf = TerminDateiKopf();
    qsizetype groesse = kopf.size() + 2;
    for (const QString& s : saetze)
        groesse += s.size() + 2;
    QByteArray bytes(groesse, Qt::Uninitialized);
    char* aus = bytes.data();
    const auto zeile = [&aus](const QString& text) {
        char* ziel = aus;  // a local pointer, which the stores through it cannot change
        const QChar* z = text.constData();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = z[i].unicode();
            *ziel++ = (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) ? char(c) : platform::nachCp1252(QString(z[i]))[0];
        }
        *ziel++ = '\r';
        *ziel++ = '\n';
        aus = ziel;
    };
    zeile(kopf);
    for (const QString& s : saetze)
        zeile(s);
    platform::dateiBytesSchreiben(vorhanden, bytes);
}

}  // namespace store
