#pragma once
// The windows that the main window opens from the folders after it (printing/,
// dialogs/), which it cannot include. apps/kalvomir.cpp fills the table at start,
// before the main window is made; each entry opens its window for the main window
// and does what the window's contract asks of the caller. An entry that stays empty
// is a window not built: its menu entry and tool button are not shown.

#include <functional>

namespace kalvomir {

class Main;

struct Fenster {
    using Oeffner = std::function<void(Main&)>;
    Oeffner Drucken;          // the appointment-list printout
    Oeffner DruckenBlatt;     // the calendar sheets
    Oeffner TageZaehlen;      // the day counter
    Oeffner Setup;            // the settings
    Oeffner Altes;            // the archive viewer
    Oeffner Freizeit;         // the search by date
    Oeffner Notizen;          // the notes, handing one back into the message
    Oeffner Sonderzeichen;    // the special characters, into the message
    Oeffner ZoomText;         // the zoomed message editor
    Oeffner FormelAssistent;  // the formula assistant, into the message
    Oeffner ImpGeb;           // the birthday import
    Oeffner WizardGeb;        // the birthday wizard
    // The find dialog, which the main window keeps for its next search: searching at
    // once for LetzterSuchtext when SucheWiederholen is 1, else waiting for the user.
    Oeffner Suchen;
};

// The table of the running program.
Fenster& fenster();

}  // namespace kalvomir
