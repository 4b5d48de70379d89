// Kalvomir, the appointment entry.

#include "dialogs/Eintragen.h"
#include "dialogs/Titel.h"
#include "library/Version.h"
#include "library/gui/Anwendung.h"
#include "library/gui/Gui.h"
#include "mainwin/Fenster.h"
#include "mainwin/Main.h"
#include "platform/Folders.h"
#include "platform/gui/Gui.h"
#include "platform/gui/OhneTastatur.h"
#include "printing/Eintragen.h"

int main(int argc, char** argv)
{
    platform::setAppName(QStringLiteral("Kalvomir"));
    platform::setAppTitle(platform::programmTitel(platform::appName()));
    library::gui::Anwendung app(argc, argv);
    platform::gui::installieren();
    library::gui::installieren();
    library::VersionText();
    dialogs::FensterEintragen(kalvomir::fenster());
    printing::FensterEintragen(kalvomir::fenster());
    // A run started by itself (the automatic printout) takes no key, from the splash and
    // the start-up's questions to its last notice.
    const platform::gui::OhneTastatur ohneTastatur;

    // The splash opens the main window, whose making runs the start-up.
    auto* titel = new dialogs::Titel([] {
        auto* fenster = new kalvomir::Main;
        fenster->Form_Load();
        return fenster;
    });
    if (!titel->entladen())
        platform::gui::hauptfensterZeigen(titel);
    return app.exec();
}
