/*
 * Writes one record and its display line back into the inherited lists and marks the change as the
 * user's own.
 */
#include "mainwin/Termine.h"

namespace kalvomir {

void Termine::eintragSetzen(int index, const QString& satz, const QString& zeile)
{
    if (index < 0 || index >= m_termine.size() || index >= m_anzeige.size())
        return;
    m_termine[index] = satz;
    m_eigeneAenderung = true;
    // Views are told only when the shown line differs; the record is replaced either way.
    if (m_anzeige[index] != zeile) {
        m_anzeige[index] = zeile;
        emit dataChanged(this->index(index), this->index(index));
    }
}

}  // namespace kalvomir
