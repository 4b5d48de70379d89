/*
 * Builds the companion-program menu entries and, each time the menu opens, hides the entry of the
 * running program while the main window's status panel reports the search.
 */
#include "library/gui/Begleitmenue.h"

#include "library/Begleitprogramme.h"
#include "library/gui/Steuerelemente.h"
#include "platform/Bildschirm.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>

namespace library::gui {

namespace {

void statusSetzen(QMainWindow* fenster, const QString& text)
{
    // Uses the first status bar found below the window and its label named "Status"; without
    // either, nothing is shown.
    auto* leiste = fenster->findChild<QStatusBar*>();
    auto* panel = leiste ? leiste->findChild<QLabel*>(QStringLiteral("Status")) : nullptr;
    if (!panel)
        return;
    panel->setText(text);
    // Repainted at once so that the text appears while the loop below runs without returning to
    // the event loop.
    if (leiste->isVisible())
        leiste->repaint();
}

}  // namespace

std::vector<QAction*> BegleitMenueAnlegen(QMenu* programme)
{
    std::vector<QAction*> eintraege;
    for (int i = 0; i < BegleitProgrammAnzahl; ++i)
        eintraege.push_back(
            MenueEintrag(programme, QStringLiteral("mnuPrg_%1").arg(i), BegleitProgrammEintrag(i).menue));
    return eintraege;
}

void BegleitProgrammMenueAktualisieren(QMainWindow* fenster, const std::vector<QAction*>& mnuPrg)
{
    const platform::SanduhrWache sanduhr;
    statusSetzen(fenster, QStringLiteral("Suche Programme..."));
    for (size_t i = 0; i < mnuPrg.size(); ++i) {
        if (BegleitProgrammIstDieses(int(i)))
            mnuPrg[i]->setVisible(false);
    }
    statusSetzen(fenster, QStringLiteral("Bereit"));
}

}  // namespace library::gui
