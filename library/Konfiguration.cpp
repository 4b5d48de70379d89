/*
 * Runs the site configuration file once at start, and only when its Autorun value is not 0. It
 * shows the file's Vor note, writes its INI jobs, starts its program jobs, shows the Nach note and
 * ends the program. A SHA-1 fingerprint of the file's bytes, kept under AdapterCfgErledigt, marks
 * a run whose file could not be deleted. The same unchanged file then brings only a warning, while
 * an edited file runs again. Each job and each file access runs inside its own Fehlerfalle::still
 * call.
 */
#include "library/Konfiguration.h"

#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/Text.h"
#include "platform/Bildschirm.h"
#include "platform/Dialogs.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace library {

namespace {

const QString kTitel = QStringLiteral("Anpassen der Konfigurierung");

QString fingerabdruck(const QString& datei)
{
    return QString::fromLatin1(QCryptographicHash::hash(platform::dateiBytesLesen(datei), QCryptographicHash::Sha1).toHex());
}

QString nummer(int n)
{
    // Pads to two digits, so job 7 uses the keys 07f, 07a and so on, up to 99.
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

void meldung(const QString& datei, const char* schluessel, const QString& vorgabe, const QString& titel)
{
    QString text = vorgabe;
    // The note comes from the file's Hinweise section, else from the given text; '~~' becomes an
    // empty line.
    Fehlerfalle::still([&] { text = IniLesen(datei, "Hinweise", schluessel, vorgabe); });
    platform::MsgBox(TextErsetzen(text, QStringLiteral("~"), QStringLiteral("\r\n")),
                     platform::vbInformation | platform::vbOKOnly, titel);
}

void iniJobs(const QString& datei)
{
    // All 99 numbers are read, so a gap in the numbering does not end the list. Job nn writes
    // value nne under key nns of section nna in file nnf, and only when that key is not empty.
    for (int n = 1; n <= 99; ++n) {
        const QString nn = nummer(n);
        Fehlerfalle::still([&] {
            const QString f = IniLesen(datei, "Job_Ini", nn + QLatin1Char('f'), "");
            const QString a = IniLesen(datei, "Job_Ini", nn + QLatin1Char('a'), "");
            const QString s = IniLesen(datei, "Job_Ini", nn + QLatin1Char('s'), "");
            const QString e = IniLesen(datei, "Job_Ini", nn + QLatin1Char('e'), "");
            if (!s.isEmpty())
                IniSchreiben(f, a, s, e);
        });
    }
}

void programmJobs(const QString& datei)
{
    for (int n = 1; n <= 99; ++n) {
        const QString nn = nummer(n);
        Fehlerfalle::still([&] {
            const QString befehl = IniLesen(datei, "Job_Prg", nn + QLatin1Char('f'), "");
            const QString ordner = IniLesen(datei, "Job_Prg", nn + QLatin1Char('o'), "");
            if (befehl.isEmpty())
                return;
            // A folder that cannot be made current leaves the job undone.
            if (!ordner.isEmpty() && !QDir::setCurrent(ordner))
                return;
            QStringList teile = platform::befehlZerlegen(befehl);
            if (teile.isEmpty())
                return;
            // The first part of the split command is the program; the rest are its arguments.
            const QString programm = teile.takeFirst();
            platform::programmStarten({programm, teile, QDir::currentPath()});
        });
    }
}

}  // namespace

void KonfigurationAnpassen()
{
    const QString datei = platform::vorhandeneDatei(ProgrammOrdner() + QStringLiteral("/Adapter.Cfg"));
    if (!QFileInfo(datei).isFile())
        return;

    QString autorun = QStringLiteral("0");
    Fehlerfalle::still([&] { autorun = IniLesen(datei, "Status", "Autorun", "0"); });
    if (platform::Val(autorun) == 0)
        return;

    QString abdruck;
    Fehlerfalle::still([&] { abdruck = fingerabdruck(datei); });
    QString erledigt;
    Fehlerfalle::still([&] { erledigt = IniLesen(ini::AdapterCfgErledigt); });
    // An empty fingerprint, left by a file that could not be read, never matches a stored one.
    if (!abdruck.isEmpty() && abdruck == erledigt) {
        platform::MsgBox(QStringLiteral("Die Datei »") + datei
                             + QStringLiteral("« wurde bereits ausgeführt, ließ sich aber nicht löschen. "
                                              "Sie wird nicht noch einmal ausgeführt.\r\n\r\n"
                                              "Löschen Sie die Datei bitte oder setzen Sie darin »Autorun« auf 0."),
                         platform::vbExclamation | platform::vbOKOnly, kTitel);
        return;
    }

    meldung(datei, "Vor", QStringLiteral("Konfigurierungen werden automatisch angepasst."), kTitel);
    auto sanduhr = std::make_unique<platform::SanduhrWache>();
    iniJobs(datei);
    programmJobs(datei);
    meldung(datei, "Nach",
            QStringLiteral("Konfigurierungen wurden automatisch angepasst.~~Programm wird jetzt wieder beendet."),
            QStringLiteral("Anpassen der Konfigurierung abgeschlossen."));
    // When the file is deleted, a stored fingerprint is cleared. When the file stays behind, its
    // fingerprint is stored, so the next start warns instead of running it again.
    if (Fehlerfalle::still([&] { platform::dateiLoeschen(datei); })) {
        if (!erledigt.isEmpty())
            Fehlerfalle::still([] { IniSchreiben(ini::AdapterCfgErledigt, ""); });
    } else {
        Fehlerfalle::still([&] { IniSchreiben(ini::AdapterCfgErledigt, abdruck); });
    }
    sanduhr.reset();
    platform::End(0);
}

}  // namespace library
