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
// takes the free width; a text too long for it takes a row of its own above the other
// panels and goes on onto further lines (StatusZeilen): the bar grows, never the window.
// A text too long for another panel, or for three lines, ends in "…" and shows in full
// as its tooltip.
struct StatusPanel {
    const char* schluessel;
    const char* tipp;
    const char* text = "";
};
QStatusBar* statusLeisteAnlegen(QMainWindow* fenster, std::initializer_list<StatusPanel> panels);
// The panel "Status" on a row of its own above the others, for a window whose layout must
// not move as the texts change (see StatusZeilen::setEigeneZeile).
void statusEigeneZeile(QStatusBar* leiste);
// The same panels in a status bar of a dialog's own layout.
void statusPanelsAnlegen(QStatusBar* leiste, std::initializer_list<StatusPanel> panels);
// The text of the panel of that key; "" when the bar has none.
QString panelText(const QStatusBar* leiste, const QString& schluessel);
// Gives the panel of that key the text, cut where it is too wide as `auslassung`
// says; a key the bar lacks is passed over.
void panelTextSetzen(QStatusBar* leiste, const QString& schluessel, const QString& text,
                     Qt::TextElideMode auslassung = Qt::ElideRight);

// Positions and sizes in twips (15 twips are one pixel at 96 dpi).
int twips(int twipsWert);
int inTwips(int pixel);

QFont alsFont(const SchriftWahl& wahl);
SchriftWahl alsSchriftWahl(const QFont& font, quint32 farbe = 0);
// Windows colour values: red + 256 x green + 65536 x blue.
QColor ausFarbwert(quint32 farbwert);
quint32 alsFarbwert(const QColor& farbe);

}  // namespace platform::gui
