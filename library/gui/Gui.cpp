#include "library/gui/Gui.h"

#include "library/FehlerMelden.h"
#include "library/FehlerProtokoll.h"
#include "library/Ini.h"
#include "library/Instanz.h"
#include "library/gui/FehlerProtokollDruck.h"
#include "platform/gui/Drucker.h"
#include "platform/gui/OhneTastatur.h"

#include <QApplication>
#include <QWidget>

namespace library::gui {

namespace {

void fensterHervorholen()
{
    const QWidgetList fenster = QApplication::topLevelWidgets();
    for (QWidget* w : fenster) {
        if (!w->isVisible() || !(w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            continue;
        platform::gui::nachVorneOhneFokus(w);
    }
}

}  // namespace

void installieren()
{
    setFehlerBerichtBackend({
        [] {
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        },
        [](const QString& meldung) { FehlerProtokollDrucken(meldung); },
    });
    setFensterHervorholen(fensterHervorholen);
    // Printouts without a printer go to the data folder, the program folder while none is set.
    platform::gui::setPdfOrdnerQuelle([] {
        const QString daten = ProtokollDatenOrdner();
        return daten.isEmpty() ? ProgrammOrdner() : daten;
    });
}

}  // namespace library::gui
