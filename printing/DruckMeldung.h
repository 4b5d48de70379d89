#pragma once
// The message of a record as the printouts list it.

#include <QString>

namespace printing {

// The message from column 38 without trailing blanks; empty for a separator line
// (ten "-" from its second character) and for an entry that begins with "#" or "@",
// which the printouts never list.
QString GedruckteMeldung(const QString& satz);

}  // namespace printing
