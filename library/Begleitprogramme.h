#pragma once
// The ways out of the program: the maker's companion programs, the pages of the web
// site and the advertising help file "werbung.hlp" (shown as its HTML page).
//
// Companion programs, by the index of the menu entries mnuPrg:
//   0 Quelbor (address book), 1 Wessanik (notes), 2 Dorvex (this product, whose main
//   program is Kalvomir), 3 Orbelune (diary).
// Each records its folder under the key "dir" of its own section of Revuviv.ini.

#include <QString>

namespace library {

struct Begleitprogramm {
    const char* name;       // "Quelbor"
    const char* abschnitt;  // its section in Revuviv.ini
    const char* menue;      // the caption of its menu entry
    const char* familie;    // the program of this family it stands for, else null
};
inline constexpr int BegleitProgrammAnzahl = 4;
// The row of the index 0 to 3.
const Begleitprogramm& BegleitProgrammEintrag(int index);

// The full path of the program's file when it is installed, else "". Programs of other
// makers are their lower-case name in the folder of their key "dir"; this family's
// main program is looked for there, or in the program folder while the key is empty.
// A folder on drive A: counts as not installed.
QString BegleitProgrammPfad(int index);
// Starts the program in its own folder, or tells the user that it is not installed.
void BegleitProgrammStarten(int index);
// True for the entry of the running program itself, which the menu hides.
bool BegleitProgrammIstDieses(int index);

// The keyword of this product's update page; "Home" is the start page.
inline const QString UpdateSeite = QStringLiteral("DorvexUpdate");
// The address of the page of a keyword, compared in any case: "Home", a companion's
// name (its page) or its name followed by "Update" (its update section); any other
// keyword gives the start page.
QString InternetSeiteAdresse(const QString& schluessel);
// Opens the page in the desktop's browser, asking first at most every 60 days.
void InternetSeiteAufrufen(const QString& schluessel);

// Opens the advertising help file at its contents, or says that there is none.
void WerbungZeigen();

}  // namespace library
