#pragma once
// The process end, program starts and the desktop's "open" verb, each through one
// function that tests replace.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Runs the registered clean-up steps (flush files, release locks) and ends the
// process at once. Tests install a handler that records the end and throws
// ProgrammEnde, so that the test unwinds instead of exiting.
[[noreturn]] void End(int code = 0);
void setEndHandler(std::function<void(int code)> handler);
// A clean-up step run by End; returns an id for entfernen.
int beimEnde(std::function<void()> schritt);
void beimEndeEntfernen(int id);

struct ProgrammEnde {
    int code = 0;
};

// A program start: the executable, its arguments (never through a shell) and the
// working folder.
struct ProgrammStart {
    QString programm;
    QStringList argumente;
    QString ordner;
    // The start mark: started by a schedule or a timer, not by the user's command. A
    // program of the family so started shows its windows without taking the keyboard.
    bool vonSelbst = false;
};
bool programmStarten(const ProgrammStart& start);
// Puts the start mark into the environment of the started program, or takes it out.
void startUmgebungEinrichten(QProcessEnvironment& umgebung, const ProgrammStart& start);
// True when this program bears the start mark. The first call reads the mark and
// takes it out of the program's environment, so that nothing the program starts or
// opens (another program, the browser, the help viewer) inherits it; each program
// calls it at its start.
bool vonSelbstGestartet();
void setStarter(std::function<bool(const ProgrammStart&)> starter);
// Splits a command text into program and arguments, honouring double quotes.
QStringList befehlZerlegen(const QString& befehl);
// The absolute path of a program of the family: in `ordner` when it is set, else in
// the program folder.
QString familienProgrammPfad(const QString& appName, const QString& ordner = {});
// A program of the family by that path; the program folder is its working folder.
bool familienProgrammStarten(const QString& appName, const QStringList& argumente, const QString& ordner = {},
                             bool vonSelbst = false);

// The desktop's "open" for web pages, mail addresses, "tel:" numbers and files.
bool adresseOeffnen(const QString& adresse);
void setOeffner(std::function<bool(const QString&)> oeffner);

}  // namespace platform
