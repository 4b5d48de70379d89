#pragma once
// Procedures on the items of list and combo boxes (their models: a QComboBox's or
// QListWidget's model(), or a QStringListModel standing for a hidden list): filling
// from a file, joining into a separated text and back, removing duplicates, the
// history of a combo box, and printing the items under a page heading.

#include <QString>

class QAbstractItemModel;
class QComboBox;

namespace library {

// Adds the file's lines (an empty one too) at the end of the list; a missing file
// adds nothing.
void DateiInListe(QAbstractItemModel* liste, const QString& datei);

// Every item followed by the separator (empty: ";"): a, b, c give "a;b;c;".
QString ListeZuText(const QAbstractItemModel* liste, QString trenner = {});
// Clears the list and adds the non-empty parts of the separated text; returns the
// number of items.
int TextZuListe(QAbstractItemModel* liste, const QString& text, QString trenner = {});

// Removes every item that equals an earlier one (case counts).
void ListeDoppelteEntfernen(QAbstractItemModel* liste);

// The combo box's history of at most n entries: its current text first, then the old
// entries less those equal to it (any case), the old entries from position n on
// dropped; places that no old entry fills become empty items. The text is selected
// whole. Returns the number of items.
int ListeVerlaufAktualisieren(QComboBox* kombi, int n);

// Prints the items, one a line, at `links` cm in the font (empty name: Arial; a size
// of 4 points or less: 10), each page under the heading and an empty line, each page
// a print job of its own, the footer under the last item. In the heading "&[Seite]"
// stands for the page number, "&[Datum]" for today, "&[Zeit]" for the time "hh:nn".
// Each page is in centimetres from the scale origin (ScaleLeft, ScaleTop) that the
// printer had at the call, so that the caller's margins hold on every page. Where the
// items or the heading do not fit the width beside `links`, the list takes the largest
// size of the font at which they do, down to the printer's smallest size (a font chosen
// smaller keeps its size); an item still too wide goes on, 1 cm indented, on the lines
// below.
void ListeDrucken(const QAbstractItemModel* liste, const QString& ueberschrift, const QString& schriftName,
                  double schriftGroesse, double links);

}  // namespace library
