// The printout of the appointment in the entry fields.

#include "mainwin/Main.h"

#include "library/Fehlerfalle.h"
#include "library/forms/PrinterSet.h"
#include "library/gui/TextDruck.h"
#include "mainwin/Feldtexte.h"
#include "platform/Clock.h"
#include "platform/Folders.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListView>

#include <memory>

namespace kalvomir {

void Main::mnuDruckenEinen_Click()
{
    library::Fehlerfalle falle(QStringLiteral("Es ist ein Fehler beim Einzel-Drucken aufgetreten."));
    falle.schritt([] { QCoreApplication::processEvents(); });
    std::unique_ptr<library::PrinterSet> optionen;
    falle.schritt([&] {
        library::DruckJobName = QStringLiteral("Dorvex_EinTermin");
        optionen = std::make_unique<library::PrinterSet>(this);
        optionen->setWindowTitle(QStringLiteral("Drucken - ") + platform::appTitle());
        optionen->exec();
    });
    falle.schritt([] { QCoreApplication::processEvents(); });
    if (!optionen || optionen->Abbruch->isChecked() || falle.abgebrochen())
        return;

    QFont schrift(ListeAnzeige->font().family());
    schrift.setStyleHint(ListeAnzeige->font().styleHint());
    schrift.setPointSizeF(ListeAnzeige->font().pointSizeF());
    library::KopienDrucken(falle, optionen->Exemplare(), optionen->RandLinks(), optionen->RandOben(), schrift,
                           [this] { return EinTerminDruckText(felder(), SBVon->text(), SBBis->text(), platform::heute()); });
}

}  // namespace kalvomir
