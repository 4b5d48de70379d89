// The printout of the appointment in the entry fields.

#include "mainwin/Main.h"

#include "library/Fehlerfalle.h"
#include "library/forms/PrinterSet.h"
#include "library/gui/Schrift.h"
#include "library/gui/TextDruck.h"
#include "mainwin/Feldtexte.h"
#include "platform/Clock.h"

#include <QLabel>
#include <QListView>

#include <optional>

namespace kalvomir {

void Main::mnuDruckenEinen_Click()
{
    library::Fehlerfalle falle(QStringLiteral("Es ist ein Fehler beim Einzel-Drucken aufgetreten."));
    library::DruckLauf lauf(falle, this, QStringLiteral("Dorvex_EinTermin"));
    // Cancelling the print options prints nothing.
    if (!library::DruckOptionenErfragen(lauf))
        return;
    const QFont schrift = library::DruckSchrift(ListeAnzeige->font(), false);
    // Each copy builds its text anew from the fields and the period bounds shown in SBVon and
    // SBBis. The font is derived from the list's font.
    lauf.kopienDrucken([&](int) {
        library::TextKopieDrucken(falle, schrift, [this] {
            return EinTerminDruckText(felder(), SBVon->text(), SBBis->text(), platform::heute());
        });
    });
    lauf.beenden();
}

}  // namespace kalvomir
