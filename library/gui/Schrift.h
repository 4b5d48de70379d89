#pragma once
// Copying a control's font and text colour to another control or the printer as one
// line of text, and locking the controls of the active window during long operations.
//
// Font text: "name;size;bold;italic;underline;colour;" - size with a decimal point,
// the flags as "-1"/"0", the colour a Windows colour value (red + 256 green + 65536
// blue; system colours are negative: 0x80000000 plus the system colour's index).

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>
#include <utility>

class QPainter;
class QWidget;

namespace library {

// The font text of the control; its text colour is the palette's foreground role.
QString SchriftAlsText(const QWidget* steuerelement);

// Applies the font text to the control. Selector (compared lower-cased, anywhere in
// it): empty sets font and colour, "schr" the font, "farb" the colour, "alle" both,
// "print" the font and never the colour. Empty fields and fields that the control
// cannot take are passed over.
void SchriftSetzen(QWidget* ziel, const QString& schriftText, const QString& auswahl);
// The same for the printer: the painter's font, and its pen for the colour.
void SchriftSetzen(QPainter* drucker, const QString& schriftText, const QString& auswahl);

// The colour that a Windows colour value stands for, system colours taken from the
// application's palette; nothing for a value that is no colour.
std::optional<QColor> farbeAusFarbwert(qint64 wert);
// The Windows colour value that a setting's text holds, and its colour; nothing for a
// text that is no colour.
std::optional<std::pair<qint64, QColor>> farbeAusText(const QString& text);

// The font of the settings SchriftName, SchriftGröße, SchriftFett and SchriftKursiv
// (default section of Revuviv.ini) on the given font: a key that is missing, empty
// or unusable keeps what the font has; a size of 30 points or more becomes 12.75.
QFont SchriftAusEinstellungen(QFont schrift);

// The printer's font for a window's font: its name, style hint and size, and with
// `auszeichnung` its bold and italic too.
QFont DruckSchrift(const QFont& anzeige, bool auszeichnung);

// Enables or disables every control (named widget or action) of the active window,
// except those whose dynamic property "Tag" is exactly "NoDisable"; the hourglass
// shows during the call. Failures are passed over.
void FormSperren(bool freigeben);
// The same for a given window.
void FormSperren(bool freigeben, QWidget* fenster);

}  // namespace library
