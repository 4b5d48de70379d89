#pragma once
// Text orders: by character code (UTF-16 code units, as the runtime compared texts)
// and alphabetical (German collation, case-insensitive, whatever the system locale).
// Both sorts are stable: equal texts keep their previous order.

#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

// <0, 0 or >0 in German alphabetical order without regard to case.
int alphabetischVergleichen(const QString& a, const QString& b);

// The order in which the keys stand sorted: position i of the result holds the
// index of the key that comes i-th. Stable.
std::vector<qsizetype> alphabetischeReihenfolge(const QStringList& schluessel);
std::vector<qsizetype> zeichencodeReihenfolge(const QStringList& schluessel);

// The list in that order.
QStringList alphabetischSortiert(const QStringList& texte);

}  // namespace platform
