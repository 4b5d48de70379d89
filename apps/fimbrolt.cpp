// Fimbrolt, the memo program: shows how long ago the daily output ran and starts it
// at the set time of day or after the set number of hours.

#include "companions/fimbrolt/gui/Main.h"
#include "library/Version.h"
#include "library/gui/Anwendung.h"
#include "library/gui/Gui.h"
#include "platform/Folders.h"
#include "platform/gui/Gui.h"

int main(int argc, char** argv)
{
    platform::setAppName(QStringLiteral("Fimbrolt"));
    platform::setAppTitle(platform::programmTitel(platform::appName()));
    library::gui::Anwendung app(argc, argv);
    platform::gui::installieren();
    library::gui::installieren();
    library::VersionText();

    auto* fenster = new fimbrolt::Main;
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    fenster->Form_Load();
    fenster->show();
    return app.exec();
}
