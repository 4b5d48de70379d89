/*
 * Picks one line at random from a file of sayings and builds the text block appended to the
 * output. ZufallsTermineText reads the on/off setting and finds the file through
 * ZufallsTermineDatei. It takes the heading and the line count, draws a line number that is not in
 * the recent list kept in the INI file, and wraps the line with ZufallsZeileUmbrechen. It then
 * turns the "~" and "°°" marks into line breaks and stores the pick. Each INI and file step runs
 * inside Fehlerfalle::still, so a failing step leaves the value set before it.
 */
#include "output/Zufallstermine.h"

#include "library/Dateien.h"
#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/Text.h"
#include "library/Ton.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"
#include "store/DatenPfade.h"

#include <QDir>
#include <QFileInfo>

namespace dorvex {

namespace {

using library::Fehlerfalle;

const QString kTitel = QStringLiteral("Dorvex, Zufallstermine ausgeben");
using platform::Zeilenumbruch;
const QString kLeereListe = QStringLiteral(".0000");

void hinweis(const QString& text)
{
    library::TonAusgeben(QStringLiteral("#SystemExclamation"));
    platform::MsgBox(text, platform::vbOKOnly | platform::vbExclamation, kTitel);
}

// One entry of the recent list: a dot and the line number padded to four digits, for example 7
// gives ".0007". Five characters each means the 50 characters kept hold ten entries.
QString eintrag(int zeile)
{
    return QLatin1Char('.') + QStringLiteral("%1").arg(zeile, 4, 10, QLatin1Char('0'));
}

}  // namespace

QString ZufallsTermineDatei(const QString& name)
{
    if (name.isEmpty())
        return {};
    // A name with a folder is taken relative to the current folder and must name an existing
    // regular file. A bare name is looked up through store::DateiImSuchpfad.
    if (name.contains(QLatin1Char('/'))) {
        const QString pfad = platform::vorhandeneDatei(QDir::current().absoluteFilePath(name));
        return QFileInfo(pfad).isFile() ? pfad : QString();
    }
    return store::DateiImSuchpfad(name);
}

QString ZufallsZeileUmbrechen(const QString& zeile)
{
    QString t = zeile;
    // The counter includes every character and restarts at the blank it turns into "~". The first
    // blank that is the 66th character or later since the last wrap is the one replaced.
    int zaehler = 0;
    for (QChar& c : t) {
        ++zaehler;
        if (zaehler > 65 && c == QLatin1Char(' ')) {
            c = QLatin1Char('~');
            zaehler = 0;
        }
    }
    return t;
}

QString ZufallsTermineText()
{
    bool an = false;
    Fehlerfalle::still(
        [&] { an = platform::Val(library::IniLesen(library::ini::ZufallsTermine)) != 0; });
    if (!an)
        return {};

    QString name = QStringLiteral("Dorvex.Daz");
    // The default name is kept only if the read fails. An empty value replaces it and leads to the
    // not-found message.
    Fehlerfalle::still([&] { name = library::IniLesen(library::ini::ZufallsTermineFile); });
    // The name is shown lower-cased; the file is opened as it is spelled.
    const QString datei = ZufallsTermineDatei(name);
    if (datei.isEmpty() || !library::DateiExistiert(datei)) {
        hinweis(QStringLiteral("Kann die Zufalls-Termin-Datei »") + name.toLower() + QStringLiteral("« nicht finden."));
        return {};
    }

    QString ueberschrift = QStringLiteral("Der Satz des Tages:");
    qsizetype anzahl = 0;
    Fehlerfalle::still([&] {
        const QStringList zeilen = platform::dateiZeilenLesen(datei);
        anzahl = zeilen.size();
        // A first line starting with ".." supplies the heading, after its two dots. That line
        // still counts in anzahl.
        if (anzahl > 0 && zeilen.first().startsWith(QLatin1String("..")))
            ueberschrift = zeilen.first().mid(2);
    });
    if (anzahl < 12) {
        hinweis(QStringLiteral("In der Zufalls-Termin-Datei sind leider nicht genügend viele Zeilen vorhanden."));
        return {};
    }

    QString zuletzt = kLeereListe;
    Fehlerfalle::still([&] {
        zuletzt = library::IniLesen(library::ini::ZufallsTermineZuletzt);
        if (zuletzt.size() < 5)
            zuletzt = kLeereListe;
    });
    // Only the last 50 characters count, so a hand-edited longer list cannot exclude
    // every line of a short file.
    const QString gesperrt = zuletzt.right(50);
    int n = 2;
    do {
        n = int(platform::Int(platform::Rnd() * (double(anzahl) - 1.5))) + 2;
    } while (gesperrt.contains(eintrag(n)));

    QString wahl;
    // n counts from 1, while value() takes a zero-based index. An index out of range yields an
    // empty line.
    Fehlerfalle::still([&] { wahl = platform::Trim(platform::dateiZeilenLesen(datei).value(n - 1)); });

    QString block = QLatin1Char('~') + platform::Trim(ueberschrift) + QLatin1Char('~') + ZufallsZeileUmbrechen(wahl);
    block = library::TextErsetzen(block, QStringLiteral("°°"), Zeilenumbruch);
    // "~ " is replaced before a lone "~", so a wrapped line does not start with the blank that
    // followed the mark.
    block = library::TextErsetzen(block, QStringLiteral("~ "), Zeilenumbruch);
    block = library::TextErsetzen(block, QStringLiteral("~"), Zeilenumbruch);

    Fehlerfalle::still([&] {
        // The new entry goes at the end, and only the last 50 characters, ten entries, are stored.
        library::IniSchreiben(library::ini::ZufallsTermineZuletzt, (zuletzt + eintrag(n)).right(50));
    });
    return block + Zeilenumbruch;
}

}  // namespace dorvex
