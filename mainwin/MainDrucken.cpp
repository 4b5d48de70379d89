// The printout of the appointment in the entry fields.

#include "mainwin/Main.h"

#include "library/Fehlerfalle.h"
#include "library/forms/PrinterSet.h"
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
    const auto optionen = library::DruckOptionenErfragen(falle, this, QStringLiteral("Dorvex_EinTermin"));
    if (!optionen)
        return;

    QFont schrift(ListeAnzeige->font().family());
    schrift.setStyleHint(ListeAnzeige->font().styleHint());
    schrift.setPointSizeF(ListeAnzeige->font().pointSizeF());
    library::KopienDrucken(falle, optionen->exemplare, optionen->randLinks, optionen->randOben, schrift,
                           [this] { return EinTerminDruckText(felder(), SBVon->text(), SBBis->text(), platform::heute()); });
}

}  // namespace kalvomir
