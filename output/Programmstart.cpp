/*
 * Turns messages that begin with "@" into program starts. ProgrammAusMeldungStarten takes the
 * command after the leading "@" and, if a second "@" follows, asks first. It then changes into the
 * command's folder, starts it through befehlStarten and changes back to the previous folder.
 * befehlStarten splits the command, resolves the program file with programmDatei and starts it
 * with the current folder as its working folder. Runtime errors on the way become an error line
 * instead of the message.
 */
#include "output/Programmstart.h"

#include "library/Dateien.h"
#include "library/Ton.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Keys.h"
#include "platform/Process.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace dorvex {

namespace {

// The stored mark of a line break in a message.
const QString kUmbruchMarke = QStringLiteral("°°");

// The program file of a command: a name with a folder is taken from the current
// folder on, a bare name from the search path; fails with error 53 when it is not
// an executable file.
QString programmDatei(const QString& programm)
{
    QString pfad;
    if (programm.contains(QLatin1Char('/'))) {
        // Relative to the current folder, which the caller has already set to the command's
        // folder.
        pfad = QDir::current().absoluteFilePath(programm);
    } else {
        pfad = QStandardPaths::findExecutable(programm);
    }
    const QFileInfo info(pfad);
    if (pfad.isEmpty() || !info.isFile() || !info.isExecutable())
        platform::fehler(platform::ErrDateiNichtGefunden, programm);
    return info.absoluteFilePath();
}

void befehlStarten(const QString& befehl)
{
    const QStringList teile = platform::befehlZerlegen(befehl);
    if (teile.isEmpty())
        platform::fehler(platform::ErrDateinameFalsch);
    const QString programm = programmDatei(teile.first());
    // The working folder is the command's folder, which the caller made current.
    if (!platform::programmStarten({programm, teile.mid(1), QDir::currentPath()}))
        platform::fehler(platform::ErrPfadZugriff, programm);
}

}  // namespace

void OrdnerWechseln(const QString& ordner)
{
    if (ordner.isEmpty())
        return;
    QString o = ordner;
    // A text under 4 characters, such as "/", keeps its slash so that a root stays a root.
    if (o.size() >= 4 && o.endsWith(QLatin1Char('/')))
        o.chop(1);
    if (!QDir::setCurrent(o))
        platform::fehler(platform::ErrPfadNichtGefunden, o);
}

QString ProgrammAusMeldungStarten(const QString& meldung)
{
    if (!meldung.startsWith(QLatin1Char('@')))
        return meldung;
    const QString rest = meldung.mid(1);
    QString befehl = rest;
    try {
        // For "@@cmd" the rest is "@cmd": at is 0, the question is empty and the standard question
        // is asked.
        const qsizetype at = rest.indexOf(QLatin1Char('@'));
        if (at >= 0) {
            QString frage = rest.left(at);
            befehl = rest.mid(at + 1);
            // Trailing line-break marks are cut so the question does not end in empty lines; a
            // question made only of them becomes the standard one.
            while (frage.endsWith(kUmbruchMarke))
                frage.chop(kUmbruchMarke.size());
            if (frage.isEmpty())
                frage = QStringLiteral("Soll das Programm »") + befehl + QStringLiteral("« gestartet werden?");
            library::TonAusgeben(QStringLiteral("#SystemQuestion"));
            const int antwort = platform::MsgBox(frage, platform::vbYesNo | platform::vbQuestion,
                                                 QStringLiteral("Dorvex Programmstart"));
            // Any answer but Yes drops the message and starts nothing.
            if (antwort != platform::vbYes)
                return {};
        }
        const QString ordner = library::PfadTeil(befehl, 0);
        const QString vorher = QDir::currentPath();
        // The keys are read after the question, so holding Shift while answering still stops the
        // start.
        const platform::TastenZustand tasten = platform::tastenZustand();
        if (tasten.umschalt || tasten.feststelltaste)
            return {};
        // The folder is restored before the error goes on, so a failed start leaves the current
        // folder as it was.
        try {
            OrdnerWechseln(ordner);
            befehlStarten(befehl);
        } catch (...) {
            OrdnerWechseln(vorher);
            throw;
        }
        OrdnerWechseln(vorher);
        return {};
    } catch (const platform::LaufzeitFehler& f) {
        return QStringLiteral(" !!! Fehler beim Starten von »") + befehl + QStringLiteral("«, ") + f.text()
               + QLatin1Char('.');
    }
}

}  // namespace dorvex
