#pragma once
// The plain text procedures of the library: replacing, capitalising, DOS umlauts,
// truth values, the e-mail test and splitting a text into the shared word list.

#include <QString>
#include <QVariant>

#include <array>

namespace library {

// Every occurrence of `suche` (found in any case) replaced by `ersatz`; the search
// goes on behind each inserted text, so a replacement that holds the search text ends.
QString TextErsetzen(const QString& text, const QString& suche, const QString& ersatz);

// Capitalises word by word and lowers the rest; small words stay lower case between blanks.
QString GrossKleinSchreibung(const QString& text);
// As GrossKleinSchreibung, but capitals inside words stay.
QString GrossKleinSchreibung2(const QString& text);

// The German letters of texts written under DOS (codes 132, 148, 129, 225, 142, 153, 154).
QString DosUmlaute(const QString& text);

// A setting as a truth value: numbers 1/-1, "richtig", "true" give true.
bool AlsBoolean(const QVariant& wert);

// True when the text passes the syntax tests of an e-mail address.
bool EMailAdressePruefen(const QString& text);

// The words of the last ListeZerlegen in entries 1 to WortAnzahl (entry 0 unused).
extern std::array<QString, 100> WortListe;
extern int WortAnzahl;
// Splits the text at the separators (empty: " /,;|", tab, LF, CR) into WortListe;
// returns the number of words, at most 99.
int ListeZerlegen(const QString& text, const QString& trenner = {});

}  // namespace library
