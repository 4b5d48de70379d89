#pragma once
// The printed error protocol: its lines in "Courier New" 10 on a page of its own.

#include "library/FehlerProtokoll.h"

#include <QString>

#include <functional>

class QPrinter;

namespace library::gui {

// Prints the protocol of the report's message on the printer, continuing on a new page
// where a page is full; false when the printer could not be started.
bool FehlerProtokollDrucken(const QString& meldung, QPrinter& drucker);
// Prints it on the default printer, or, when no printer is installed, into the PDF file
// named after the print job in the data folder (the program folder when none is set).
void FehlerProtokollDrucken(const QString& meldung);
// Test seam: points the protocol's printer elsewhere; an empty function restores the
// default choice.
void setProtokollDruckerWahl(std::function<void(QPrinter&)> wahl);

// The fonts, screen, printer and runtime library folder that the protocol shows.
ProtokollUmgebung protokollUmgebung(const QPrinter& drucker);

}  // namespace library::gui
