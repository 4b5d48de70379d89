#pragma once
// The menu entries of the companion programs, shared by the main windows of Kalvomir,
// Dorvex and Tessubar.

#include <QAction>
#include <QObject>

#include <vector>

class QMainWindow;
class QMenu;

namespace library::gui {

// Fills the submenu "&Zusätzliche Programme" with one entry per companion program,
// named mnuPrg_0 to mnuPrg_3.
std::vector<QAction*> BegleitMenueAnlegen(QMenu* programme);

// The same, choosing entry i runs the window's handler with i.
template <class Fenster>
std::vector<QAction*> BegleitMenueAnlegen(QMenu* programme, Fenster* fenster, void (Fenster::*handler)(int))
{
    std::vector<QAction*> eintraege = BegleitMenueAnlegen(programme);
    for (int i = 0; i < int(eintraege.size()); ++i) {
        QObject::connect(eintraege[size_t(i)], &QAction::triggered, fenster,
                         [fenster, handler, i] { (fenster->*handler)(i); });
    }
    return eintraege;
}

// Runs each time the menu holding the entries opens: tells the window's "Status" panel
// that it looks for the programs and hides the entry of the running program. Entries
// are never shown again.
void BegleitProgrammMenueAktualisieren(QMainWindow* fenster, const std::vector<QAction*>& mnuPrg);

}  // namespace library::gui
