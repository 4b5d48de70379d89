// The output window's help and ways out of the program: the manual, the tip of the
// day, the about box, the advertising help file, the web pages and the companion
// programs.

#include "output/gui/Main.h"

#include "library/Begleitprogramme.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/forms/Info.h"
#include "library/forms/Tips.h"
#include "library/gui/Begleitmenue.h"

namespace dorvex {

void Main::PulAnleitung_Click()
{
    library::HilfeAnzeigen(HilfeDatei, library::hilfe::Inhalt);
}

void Main::mnuTips_Click()
{
    library::Tips::TippsZeigen(this);
}

void Main::PulInfo_Click()
{
    library::Info::InfoZeigen();
    MondphaseBerechnen();
}

void Main::PulWerbung_Click()
{
    library::WerbungZeigen();
}

void Main::mnuURLHomePage_Click()
{
    library::InternetSeiteAufrufen(QStringLiteral("Home"));
}

void Main::mnuURLUpdate_Click()
{
    library::InternetSeiteAufrufen(library::UpdateSeite);
}

void Main::mnuWeiteres_Click()
{
    library::gui::BegleitProgrammMenueAktualisieren(this, mnuPrg);
}

void Main::mnuPrg_Click(int index)
{
    library::BegleitProgrammStarten(index);
}

}  // namespace dorvex
