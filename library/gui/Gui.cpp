#include "library/gui/Gui.h"

#include "library/FehlerMelden.h"
#include "library/FehlerProtokoll.h"
#include "library/Ini.h"
#include "library/Instanz.h"
#include "library/gui/FehlerProtokollDruck.h"
#include "platform/Dialogs.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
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

// A write that rewrote the file in place was killed in the middle; the program that found
// it put the old content back, or found no copy of it to put back.
void wiederhergestelltMelden(const QString& datei, bool wiederhergestellt)
{
    if (wiederhergestellt) {
        platform::MsgBox(QStringLiteral("Die Datei »") + datei
                             + QStringLiteral("« wurde beim Speichern unterbrochen: ein Programm, das sie gerade "
                                              "umschrieb, wurde mittendrin beendet. Ihr Inhalt vor diesem Speichern "
                                              "ist wiederhergestellt, die Datei ist vollständig; die Änderung, die "
                                              "dabei gespeichert werden sollte, fehlt darin."),
                         platform::vbInformation | platform::vbOKOnly, QStringLiteral("Datei wiederhergestellt"));
        return;
    }
    platform::MsgBox(QStringLiteral("Die Datei »") + datei
                         + QStringLiteral("« wurde beim Speichern unterbrochen, und die Kopie ihres vorigen Inhalts "
                                          "fehlt. Die Datei kann unvollständig sein: Bitte prüfen Sie ihren Inhalt "
                                          "und holen Sie fehlende Einträge aus der Sicherungskopie zurück."),
                     platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Datei unvollständig"));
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
    platform::setWiederhergestelltMelden(wiederhergestelltMelden);
    // Printouts without a printer go to the data folder, the program folder while none is set.
    platform::gui::setPdfOrdnerQuelle([] {
        const QString daten = ProtokollDatenOrdner();
        return daten.isEmpty() ? ProgrammOrdner() : daten;
    });
}

}  // namespace library::gui
