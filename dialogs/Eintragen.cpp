/*
 * Connects the main window to the dialogs by storing each dialog's show function in the matching
 * member of kalvomir::Fenster.
 */
#include "dialogs/Eintragen.h"

#include "dialogs/Altes.h"
#include "dialogs/FormelAssistent.h"
#include "dialogs/Freizeit.h"
#include "dialogs/ImpGeb.h"
#include "dialogs/Notizen.h"
#include "dialogs/Setup.h"
#include "dialogs/Sonderzeichen.h"
#include "dialogs/Suchen.h"
#include "dialogs/TageZaehlen.h"
#include "dialogs/ZoomText.h"
#include "mainwin/Fenster.h"

namespace dialogs {

// Assigns eleven members, one per dialog; WizardGeb gets GeburtstagMitAlter rather than a function
// named after that member.
void FensterEintragen(kalvomir::Fenster& fenster)
{
    fenster.ZoomText = ZoomTextZeigen;
    fenster.Sonderzeichen = SonderzeichenZeigen;
    fenster.Suchen = SuchenZeigen;
    fenster.Freizeit = FreizeitZeigen;
    fenster.TageZaehlen = TageZaehlenZeigen;
    fenster.FormelAssistent = FormelAssistentZeigen;
    fenster.Setup = SetupZeigen;
    fenster.Altes = AltesZeigen;
    fenster.Notizen = NotizenZeigen;
    fenster.ImpGeb = ImpGebZeigen;
    fenster.WizardGeb = GeburtstagMitAlter;
}

}  // namespace dialogs
