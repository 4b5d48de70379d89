/*
 * Registers the general print dialog and the calendar-sheet dialog as the table's Drucken and
 * DruckenBlatt entries.
 */
#include "printing/Eintragen.h"

#include "mainwin/Fenster.h"
#include "printing/Drucken.h"
#include "printing/DruckenBlatt.h"

namespace printing {

void FensterEintragen(kalvomir::Fenster& fenster)
{
    fenster.Drucken = DruckenZeigen;
    fenster.DruckenBlatt = DruckenBlattZeigen;
}

}  // namespace printing
