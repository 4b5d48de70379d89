#include "dialogs/Eintragen.h"

#include "dialogs/Altes.h"
#include "dialogs/ImpGeb.h"
#include "dialogs/Notizen.h"
#include "dialogs/Sonderzeichen.h"
#include "dialogs/Suchen.h"
#include "dialogs/ZoomText.h"
#include "mainwin/Fenster.h"

namespace dialogs {

void FensterEintragen(kalvomir::Fenster& fenster)
{
    fenster.ZoomText = ZoomTextZeigen;
    fenster.Sonderzeichen = SonderzeichenZeigen;
    fenster.Suchen = SuchenZeigen;
    fenster.Altes = AltesZeigen;
    fenster.Notizen = NotizenZeigen;
    fenster.ImpGeb = ImpGebZeigen;
    fenster.WizardGeb = GeburtstagMitAlter;
}

}  // namespace dialogs
