#pragma once
// The record lists of the main window: the store's record list with the one change
// that only the window makes, writing back a record together with the very display
// line it had (the undo copy keeps the sample record's line without a weekday).

#include "store/TerminListe.h"

namespace kalvomir {

class Termine : public store::TerminListe {
    Q_OBJECT

public:
    using store::TerminListe::TerminListe;

    // Replaces the record and the display line at the index, a change of the user's
    // own; an index outside the lists does nothing.
    void eintragSetzen(int index, const QString& satz, const QString& zeile);
};

}  // namespace kalvomir
