// Dorvex, the daily output of the appointments.

#include "library/Version.h"
#include "library/gui/Anwendung.h"
#include "library/gui/Gui.h"
#include "output/gui/Main.h"
#include "platform/Folders.h"
#include "platform/gui/Gui.h"
#include "platform/gui/OhneTastatur.h"

int main(int argc, char** argv)
{
    // The name is set before the application object is made, and the title is built from the name
    // just set.
    platform::setAppName(QStringLiteral("Dorvex"));
    platform::setAppTitle(platform::programmTitel(platform::appName()));
    library::gui::Anwendung app(argc, argv);
    platform::gui::installieren();
    library::gui::installieren();
    library::VersionText();

    auto* fenster = new dorvex::Main;
    // With this attribute Qt deletes the window when it closes, so the raw pointer needs no other
    // owner.
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    fenster->Form_Load();
    platform::gui::hauptfensterZeigen(fenster);
    return app.exec();
}
