#include "library/gui/Anwendung.h"

#include "library/FehlerMelden.h"
#include "platform/Process.h"
#include "platform/gui/OhneTastatur.h"
#include "platform/gui/QtTexte.h"

namespace library::gui {

Anwendung::Anwendung(int& argc, char** argv) : QApplication(argc, argv)
{
    // The programs are German programs: Qt's own dialogs and menus speak German too.
    platform::gui::qtTexteLaden();
    // The start mark is this program's alone: read before anything is started or opened.
    platform::vonSelbstGestartet();
}

bool Anwendung::notify(QObject* empfaenger, QEvent* ereignis)
{
    // What the user's input brings up is his own, also during a run that takes no key.
    const platform::gui::Zustellung zustellung(ereignis);
    return sicherZustellen([&] { return QApplication::notify(empfaenger, ereignis); });
}

bool sicherZustellen(const std::function<bool()>& zustellung)
{
    // A developer's run lets the failure surface where it happened.
    if (InIDE())
        return zustellung();
    try {
        return zustellung();
    } catch (const std::exception& e) {
        FehlerMelden(e, QStringLiteral("Es ist ein Fehler aufgetreten."));
        return false;
    }
}

}  // namespace library::gui
