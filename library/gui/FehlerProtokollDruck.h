#pragma once
// The printed error protocol: its lines in "Courier New" 10 as a document of its own,
// on the program's current printer, or as a PDF where no printer is installed.

#include "library/FehlerProtokoll.h"

#include <QString>

namespace platform::gui {
class Drucker;
}

namespace library::gui {

// Prints the protocol of the report's message on the printer as a document of its
// own, continuing on a new page where a page is full; lines wider than the page break
// at a blank where there is one.
void FehlerProtokollDrucken(const QString& meldung, platform::gui::Drucker& drucker);
// Prints it on a printer of its own set to the program's current printer, so that a
// printout that the failure interrupted is not mixed into it.
void FehlerProtokollDrucken(const QString& meldung);

// The fonts, screen, printer and runtime library folder that the protocol shows.
ProtokollUmgebung protokollUmgebung(const platform::gui::Drucker& drucker);

}  // namespace library::gui
