#include "output/Adressen.h"

#include "library/Dateien.h"
#include "library/Text.h"
#include "library/Version.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"

namespace dorvex {

int IstInternetAdresse(const QString& wort)
{
    const QString w = platform::Trim(wort).toLower();
    int ergebnis = 0;
    if (platform::IsDate(w))
        ergebnis = AdresseDatum;
    if (library::EMailAdressePruefen(w))
        ergebnis |= AdresseMail;
    if (w.size() >= 16) {
        if (w.contains(QLatin1String("http://")))
            ergebnis |= AdresseWeb;
        if (w.contains(QLatin1String("ftp://")))
            ergebnis |= AdresseWeb;
    }
    // The file test finds the name in any letter case.
    if (ergebnis == 0 && library::DateiExistiert(w))
        ergebnis = AdresseDatei;
    return ergebnis;
}

bool AdresseOeffnen(const QString& wort)
{
    const int art = IstInternetAdresse(platform::Trim(wort));
    bool geoeffnet = false;
    if (art & AdresseMail) {
        platform::adresseOeffnen(QStringLiteral("mailto:") + wort + QStringLiteral("?subject=Dorvex - ")
                                 + library::HomepageAdresse);
        geoeffnet = true;
    }
    if (art & AdresseWeb) {
        platform::adresseOeffnen(wort);
        geoeffnet = true;
    }
    if (art & AdresseDatei) {
        // The file as it is spelled on disk, since the word may differ in letter case.
        platform::adresseOeffnen(platform::vorhandeneDatei(wort));
        geoeffnet = true;
    }
    return geoeffnet;
}

}  // namespace dorvex
