#pragma once
// Words of the output text as addresses: what kind of address a word is, and
// opening it through the desktop.

#include <QString>

namespace dorvex {

// Bits of IstInternetAdresse.
enum AdressArt : int {
    AdresseDatum = 2,
    AdresseMail = 4,
    AdresseWeb = 8,   // "http://" or "ftp://", at least 16 characters
    AdresseDatei = 16,
};

// 2 for a date; bits 4 and 8 for a mail and a web or FTP address; 16 for an existing
// file, only when the word is none of the others; 0 otherwise.
int IstInternetAdresse(const QString& wort);

// Opens the word as a mail address ("mailto:" with a subject), a web or FTP address
// or a file; true when it opened something (a date alone opens nothing).
bool AdresseOeffnen(const QString& wort);

}  // namespace dorvex
