// The printout of the appointment in the entry fields.

#include "mainwin/Main.h"

#include "library/Fehlerfalle.h"
#include "library/forms/PrinterSet.h"
#include "library/gui/TextDruck.h"
#include "mainwin/Feldtexte.h"
#include "platform/Bildschirm.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/gui/Drucker.h"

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

    platform::gui::Drucker& drucker = platform::gui::Printer();
    const platform::SanduhrWache sanduhr;
    for (int kopie = 1; kopie <= optionen->Exemplare() && !falle.abgebrochen(); ++kopie) {
        QFont schrift;
        falle.schritt([&] {
            drucker.zentimeterSkala();
            schrift = QFont(ListeAnzeige->font().family());
            schrift.setStyleHint(ListeAnzeige->font().styleHint());
            schrift.setPointSizeF(ListeAnzeige->font().pointSizeF());
            drucker.setFont(schrift);
        });
        QString text;
        falle.schritt([&] { text = EinTerminDruckText(felder(), SBVon->text(), SBBis->text(), platform::heute()); });
        falle.schritt([&] { library::TextSeitenweiseDrucken(text, optionen->RandLinks(), optionen->RandOben(), schrift); });
        falle.schritt([&] { drucker.EndDoc(); });
    }
    // An abandoned copy leaves no half page for the next printout.
    if (falle.abgebrochen())
        drucker.KillDoc();
}

}  // namespace kalvomir
