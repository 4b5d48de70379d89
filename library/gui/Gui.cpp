#include "library/gui/Gui.h"

#include "library/Benutzer.h"
#include "library/FehlerMelden.h"
#include "library/FehlerProtokoll.h"
#include "library/Ini.h"
#include "library/Instanz.h"
#include "library/gui/FehlerProtokollDruck.h"
#include "platform/Dialogs.h"
#include "platform/DateiSchreiben.h"
#include "platform/FileLock.h"
#include "platform/TextFile.h"
#include "platform/gui/Drucker.h"
#include "platform/gui/Gui.h"
#include "platform/gui/OhneTastatur.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QThread>
#include <QWidget>

#include <cerrno>
#include <unistd.h>

namespace library::gui {

namespace {

void fensterHervorholen()
{
    const QWidgetList fenster = QApplication::topLevelWidgets();
    for (QWidget* w : fenster) {
        if (!w->isVisible() || !(w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            continue;
        platform::gui::nachVorneOhneFokus(w);
    }
}

// The status bar that speaks for the window the user works in: the active window's own,
// else that of the window it belongs to (a dialog over the main window), else that of
// any visible window.
QStatusBar* statusLeiste()
{
    QWidgetList fenster;
    for (QWidget* w = QApplication::activeWindow(); w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        fenster.append(w);
    fenster += QApplication::topLevelWidgets();
    for (QWidget* w : fenster) {
        if (!w->isVisible())
            continue;
        for (QStatusBar* leiste : w->findChildren<QStatusBar*>()) {
            if (leiste->window() == w && leiste->isVisible() && leiste->findChild<QLabel*>(QStringLiteral("Status")))
                return leiste;
        }
    }
    return nullptr;
}

// A wait for a lock that another program holds blocks the window for up to a minute: its
// status bar says meanwhile what it waits for, by the lock's name alone, which a narrow
// bar still shows. The event loop does not run during the wait, so the bar is repainted
// at once, and again with its old text when the wait ends.
void sperreWartenMelden(const QString& sperrDatei, bool wartet)
{
    static QPointer<QStatusBar> leiste;
    static QString vorher;
    const QCoreApplication* anwendung = QCoreApplication::instance();
    if (!anwendung || QThread::currentThread() != anwendung->thread())
        return;
    if (wartet) {
        leiste = statusLeiste();
        if (!leiste)
            return;
        vorher = platform::gui::panelText(leiste, QStringLiteral("Status"));
        platform::gui::panelTextSetzen(leiste, QStringLiteral("Status"),
                                       QStringLiteral("Warte auf die Sperre »") + QFileInfo(sperrDatei).fileName()
                                           + QStringLiteral("«, die ein anderes Programm oder eine andere Station "
                                                            "hält ..."));
    } else {
        if (!leiste)
            return;
        platform::gui::panelTextSetzen(leiste, QStringLiteral("Status"), vorher);
    }
    leiste->repaint();
}

}  // namespace

void installieren()
{
    setFehlerBerichtBackend({
        [] {
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        },
        [](const QString& meldung) { FehlerProtokollDrucken(meldung); },
    });
    setFensterHervorholen(fensterHervorholen);
    platform::DateiSperre::setWarteMelden(sperreWartenMelden);
    // What the file layer did or passed over; an entry in the way is told once a day.
    platform::setDateiHinweis([](const QString& text, const QString& titel, const QString& schluessel) {
        if (schluessel.isEmpty() || FragenFaellig(schluessel, 0))
            platform::Hinweis(text, platform::vbExclamation, titel);
    });
    // Printouts without a printer go to the data folder, the program folder while none is
    // set, where this station may not write the data folder or where the folder stands in
    // for a disk that may be missing (one that is missing is told as such).
    platform::gui::setPdfOrdnerQuelle([] {
        const QString daten = ProtokollDatenOrdner();
        const bool verweigert = !daten.isEmpty() && ::access(QFile::encodeName(daten).constData(), W_OK) != 0
                                && (errno == EACCES || errno == EROFS || errno == EPERM);
        const bool ohnePlatte = DatenOrdnerFehlt() && QFileInfo(daten).isDir();
        return daten.isEmpty() || verweigert || ohnePlatte ? ProgrammOrdner() : daten;
    });
}

}  // namespace library::gui
