#pragma once
// The real dialogs, sounds, key states and desktop "open" of a program with a window.

#include "platform/Dialogs.h"

#include <QColor>
#include <QFont>

#include <initializer_list>

class QMainWindow;
class QStatusBar;

namespace platform::gui {

// Installs the real backends; every main() calls it after creating the application.
void installieren();

// A status bar of keyed panels, each a QLabel named by its key. The panel "Status"
// takes the free width; its text never widens the window, and a text too long for
// a panel ends in "…" and shows in full as its tooltip.
struct StatusPanel {
    const char* schluessel;
    const char* tipp;
    const char* text = "";
};
QStatusBar* statusLeisteAnlegen(QMainWindow* fenster, std::initializer_list<StatusPanel> panels);
// The same panels in a status bar of a dialog's own layout.
void statusPanelsAnlegen(QStatusBar* leiste, std::initializer_list<StatusPanel> panels);
// The text of the panel of that key; "" when the bar has none.
QString panelText(const QStatusBar* leiste, const QString& schluessel);
// Gives the panel of that key the text; a key the bar lacks is passed over.
void panelTextSetzen(QStatusBar* leiste, const QString& schluessel, const QString& text);

// Brings a window that comes forward by itself (an alarm, a timer, a second start)
// out of the minimised state, or shows it for the first time, above the others and
// asks the window manager for attention; the keyboard focus stays with the window the
// user is typing in.
void nachVorneOhneFokus(QWidget* fenster);
// Shows a program's first window (its splash, its main window) at its start: that of a
// program started by itself (a schedule, a timer) comes forward as above, one the user
// started takes the focus.
void hauptfensterZeigen(QWidget* fenster);
// While it is on, every window that the program shows on its own (a dialog, a message)
// comes up without taking the keyboard: for a run that nobody asked for or watches.
void fensterOhneFokus(bool an);

// Positions and sizes in twips (15 twips are one pixel at 96 dpi).
int twips(int twipsWert);
int inTwips(int pixel);

QFont alsFont(const SchriftWahl& wahl);
SchriftWahl alsSchriftWahl(const QFont& font, quint32 farbe = 0);
// Windows colour values: red + 256 x green + 65536 x blue.
QColor ausFarbwert(quint32 farbwert);
quint32 alsFarbwert(const QColor& farbe);

}  // namespace platform::gui
