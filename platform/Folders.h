#pragma once
// The three folders of the original platform and the program's own name.

#include <QString>

namespace platform {

// "Windows folder": $DORVEX_WINDIR, else $XDG_CONFIG_HOME/dorvex, else ~/.config/dorvex.
QString windowsFolder();
// "System folder": $DORVEX_SYSDIR, else the Windows folder.
QString systemFolder();
// "Program folder": $DORVEX_APPDIR, else the folder of the running executable.
QString programFolder();

// The program's name as the original's application object gave it ("Kalvomir",
// "Dorvex", "Tessubar", "Fimbrolt"); set once by each main().
void setAppName(const QString& name);
QString appName();
// The program's application title, which message boxes show when the caller names
// none; each main() sets it from the table below. Without one set: the table's title
// of the program's name.
void setAppTitle(const QString& title);
QString appTitle();
// The application title of a program of the family: "Dorvex" for Kalvomir,
// "Dorvex, Terminausgabe" for Dorvex, "Dorvex Memo" for Tessubar and Fimbrolt (any
// case); the name itself for any other program.
QString programmTitel(const QString& appName);

// The executable file of a program of the family ("kalvomir", ...).
QString programmDatei(const QString& appName);

}  // namespace platform
