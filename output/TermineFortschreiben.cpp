/*
 * Both functions roll records forward with store::ZyklenFortschreiben in the output program's
 * mode. TermineFortschreiben then sorts the list alphabetically through store.
 */
#include "output/TermineFortschreiben.h"

#include "store/Fortschreiben.h"
#include "store/TerminSortierung.h"

namespace dorvex {

void TermineFortschreiben(QStringList& ListeTermine)
{
    TermineVorruecken(ListeTermine);
    store::TermineAlphabetischSortieren(ListeTermine);
}

void TermineVorruecken(QStringList& ListeTermine)
{
    store::Fortschreibung art = store::Fortschreibung::Ausgabeprogramm();
    art.sortierung = store::Fortschreibung::Sortierung::Keine;
    store::ZyklenFortschreiben(ListeTermine, art);
}

}  // namespace dorvex
