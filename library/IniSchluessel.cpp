/*
 * Passes a fixed key's file, section and name to the general INI calls. It also checks a number
 * read for a control against the control's range.
 */
#include "library/IniSchluessel.h"

#include "platform/Errors.h"
#include "platform/Runtime.h"

namespace library {

QString IniLesen(const IniSchluessel& schluessel)
{
    // Only keys with their own default may use this overload. A nullptr default is asserted here.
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

int WertFuerSteuerelement(int wert, int von, int bis, const IniSchluessel& schluessel, bool automatisch)
{
    if (wert >= von && wert <= bis)
        return wert;
    if (!automatisch)
        platform::fehler(platform::ErrEigenschaftswert, QString::number(wert));
    Q_ASSERT(schluessel.vorgabe);
    // The default text is parsed with Val and rounded with CInt, so "15" gives 15.
    return platform::CInt(platform::Val(QString::fromUtf8(schluessel.vorgabe)));
}

}  // namespace library
