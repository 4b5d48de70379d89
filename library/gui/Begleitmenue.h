#pragma once
// The menu entries of the companion programs, shared by the main windows of Kalvomir,
// Dorvex and Tessubar.

#include <vector>

class QAction;
class QMainWindow;
class QMenu;

namespace library::gui {

// Fills the submenu "&Zusätzliche Programme" with one entry per companion program,
// named mnuPrg_0 to mnuPrg_3; the window connects them to its mnuPrg_Click.
std::vector<QAction*> BegleitMenueAnlegen(QMenu* programme);

// Runs each time the menu holding the entries opens: tells the window's "Status" panel
// that it looks for the programs and hides the entry of the running program. Entries
// are never shown again.
void BegleitProgrammMenueAktualisieren(QMainWindow* fenster, const std::vector<QAction*>& mnuPrg);

}  // namespace library::gui
