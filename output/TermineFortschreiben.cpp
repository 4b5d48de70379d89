#include "output/TermineFortschreiben.h"

#include "store/Fortschreiben.h"

namespace dorvex {

void TermineFortschreiben(QStringList& ListeTermine)
{
    store::ZyklenFortschreiben(ListeTermine, store::Fortschreibung::Ausgabeprogramm());
}

}  // namespace dorvex
