/*
 * Takes paths apart, tests for files and searches for them, and makes .BAK backups. zerlegen is
 * the single parser behind PfadTeil, which SicherungsDatei uses to build the backup name.
 * DateiExistiert is the existence test that DateiSuchen and SicherungAnlegen rely on.
 */
#include "library/Dateien.h"

#include "library/Ini.h"
#include "platform/Bildschirm.h"
#include "platform/Errors.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace library {

namespace {

// laufwerk holds a drive such as C:, a //server prefix or both; ordner ends with a slash or is
// empty; datei is basis, a dot and endung.
struct Pfadteile {
    QString laufwerk;
    QString ordner;
    QString basis;
    QString endung;
    QString datei;
};

Pfadteile zerlegen(const QString& pfad)
{
    QString rest = pfad;
    // Trim blanks only, then cut a switch off at the first blank followed by "/";
    // the blank stays with the path.
    while (rest.startsWith(QLatin1Char(' ')))
        rest.remove(0, 1);
    while (rest.endsWith(QLatin1Char(' ')))
        rest.chop(1);
    // C:/a/b.tar.gz /x becomes C:/a/b.tar.gz with its trailing blank. That gives drive C:, folder
    // /a/, base b and extension tar.gz plus the blank, since the first dot splits.
    if (const qsizetype schalter = rest.indexOf(QLatin1String(" /")); schalter >= 0)
        rest.truncate(schalter + 1);

    Pfadteile teile;
    if (rest.indexOf(QLatin1Char(':')) == 1) {
        teile.laufwerk = rest.left(2);
        rest = rest.mid(2);
    }
    if (rest.startsWith(QLatin1String("//"))) {
        // A server name ends at the next slash: //srv/share/f gives the drive //srv and leaves
        // /share/f. Without that slash, the whole rest is the drive.
        const qsizetype server = rest.indexOf(QLatin1Char('/'), 3);
        if (server >= 0) {
            teile.laufwerk += rest.left(server);
            rest = rest.mid(server);
        } else {
            teile.laufwerk += rest;
            rest.clear();
        }
    }
    // Without a slash, lastIndexOf gives -1, so the folder is empty and the whole rest is the
    // file.
    const qsizetype letzter = rest.lastIndexOf(QLatin1Char('/'));
    teile.ordner = rest.left(letzter + 1);
    teile.datei = rest.mid(letzter + 1);
    if (const qsizetype punkt = teile.datei.indexOf(QLatin1Char('.')); punkt >= 0) {
        teile.basis = teile.datei.left(punkt);
        teile.endung = teile.datei.mid(punkt + 1);
    } else {
        teile.basis = teile.datei;
    }
    return teile;
}

}  // namespace

bool DateiExistiert(const QString& name)
{
    // Wildcards and folders never count; a file that exists but cannot be opened for reading
    // counts as missing.
    if (name.isEmpty() || name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')))
        return false;
    const QString pfad = platform::vorhandeneDatei(name);
    if (QFileInfo(pfad).isDir())
        return false;
    QFile datei(pfad);
    return datei.open(QIODevice::ReadOnly);
}

QString PfadTeil(const QString& pfad, int teil)
{
    const Pfadteile t = zerlegen(pfad);
    switch (teil) {
    case -2:
        return t.laufwerk;
    case -1: {
        const QString ganz = t.laufwerk + t.ordner;
        // Drops the last character of drive plus folder: C:/a/b.txt gives C:/a.
        return ganz.left(ganz.size() - 1);
    }
    case 0:
        return t.laufwerk + t.ordner;
    case 1:
        return t.basis;
    case 2:
        return t.endung;
    case 3:
        return t.datei;
    default:
        return {};
    }
}

QString DateiSuchen(const QString& name)
{
    platform::SanduhrWache sanduhr;
    // The first folder that holds the file wins, in this order.
    const QString ordner[] = {QDir::currentPath(), ProgrammOrdner(), WindowsOrdner(), SystemOrdner()};
    for (const QString& o : ordner) {
        const QString kandidat = o + QLatin1Char('/') + name;
        // The path keeps its case, since callers open it.
        if (DateiExistiert(kandidat))
            return platform::vorhandeneDatei(kandidat);
    }
    return {};
}

QString SicherungsDatei(const QString& datei)
{
    // Built through PfadTeil: /d/Brief.txt gives /d/Brief.BAK, and a.b.c gives a.BAK, because the
    // base ends at the first dot.
    return platform::vorhandeneDatei(PfadTeil(datei, 0) + PfadTeil(datei, 1) + QStringLiteral(".BAK"));
}

bool SicherungAnlegen(const QString& datei, int modus, int* fehler)
{
    platform::SanduhrWache sanduhr;
    const QString sicherung = SicherungsDatei(datei);
    const QString alte = DateiExistiert(sicherung) ? sicherung : QString();
    try {
        // Only mode 1 with an existing file copies, and then the old backup is replaced rather
        // than removed; the existing backup's own spelling is reused.
        if (modus == 1 && DateiExistiert(datei)) {
            // Replaced atomically, so the old backup stays whole until the new one is complete.
            platform::dateiKopieren(datei, alte.isEmpty() ? sicherung : alte);
            return true;
        }
    } catch (const platform::LaufzeitFehler& e) {
        if (fehler)
            *fehler = e.nummer();
        return false;
    } catch (const std::exception&) {
        if (fehler)
            *fehler = platform::ErrPfadZugriff;
        return false;
    }
    // Every other case removes the old backup if there is one. Having no backup counts as success,
    // and a failed removal counts as ErrZugriffVerweigert.
    if (alte.isEmpty() || QFile::remove(alte))
        return true;
    if (fehler)
        *fehler = platform::ErrZugriffVerweigert;
    return false;
}

}  // namespace library
