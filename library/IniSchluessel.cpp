#include "library/IniSchluessel.h"

namespace library {

QString IniLesen(const IniSchluessel& schluessel)
{
    Q_ASSERT(schluessel.vorgabe);
    return IniLesen(schluessel, QString::fromUtf8(schluessel.vorgabe));
}

QString IniLesen(const IniSchluessel& schluessel, const IniArg& vorgabe)
{
    return IniLesen(schluessel.datei, schluessel.abschnitt, schluessel.name, vorgabe);
}

QString IniSchreiben(const IniSchluessel& schluessel, const IniArg& wert)
{
    return IniSchreiben(schluessel.datei, schluessel.abschnitt, schluessel.name, wert);
}

}  // namespace library
