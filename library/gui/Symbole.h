#pragma once
// The pictures of the tool buttons, by the button index the programs of the family
// share: 0 end, 2 save, 27 calendar sheet, 38 new, 39 delete, 41 copy, 44 notes,
// 54 appointment entry, 55 print, 61 and 63 sort, 64 find, 65 dial.

#include <QIcon>

class QPalette;
class QStyle;

namespace library::gui {

// The style's own picture where it has one, else a small drawing in the palette's
// button text colour; an index without a picture gives an empty one.
QIcon SymbolBild(int index, const QStyle* stil, const QPalette& farben);

}  // namespace library::gui
