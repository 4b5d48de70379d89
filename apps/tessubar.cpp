// Tessubar, the resident reminder: lists today's timed appointments as their time
// comes near and alarms until the list is cleared.

#include "companions/tessubar/gui/Main.h"
#include "library/Version.h"
#include "library/gui/Anwendung.h"
#include "library/gui/Gui.h"
#include "platform/Folders.h"
#include "platform/gui/Gui.h"

int main(int argc, char** argv)
{
    platform::setAppName(QStringLiteral("Tessubar"));
    platform::setAppTitle(platform::programmTitel(platform::appName()));
    library::gui::Anwendung app(argc, argv);
    platform::gui::installieren();
    library::gui::installieren();
    library::VersionText();

    auto* fenster = new tessubar::Main;
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    fenster->Form_Load();
    fenster->show();
    return app.exec();
}
