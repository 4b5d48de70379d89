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
    // Started by a schedule or a timer, not by the user's command: a program of the
    // family then brings its window up without taking the keyboard.
    bool vonSelbst = false;
};
bool programmStarten(const ProgrammStart& start);
// Marks in the environment of the started program whether it was started by itself;
// the mark never passes on to the starts of a program started by the user.
void startUmgebungEinrichten(QProcessEnvironment& umgebung, const ProgrammStart& start);
// True when this program was started by itself (the mark in its environment).
bool vonSelbstGestartet();
void setStarter(std::function<bool(const ProgrammStart&)> starter);
// Splits a command text into program and arguments, honouring double quotes.
QStringList befehlZerlegen(const QString& befehl);
// A program of the family by absolute path: from `ordner` when it is set, else from
// the program folder; the program folder is its working folder.
bool familienProgrammStarten(const QString& appName, const QStringList& argumente, const QString& ordner = {},
                             bool vonSelbst = false);

// The desktop's "open" for web pages, mail addresses, "tel:" numbers and files.
bool adresseOeffnen(const QString& adresse);
void setOeffner(std::function<bool(const QString&)> oeffner);

}  // namespace platform
