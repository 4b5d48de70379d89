#pragma once
// The output program's roll-forward of the records it has just read: in memory only,
// nothing is archived or written back.

#include <QStringList>

namespace dorvex {

// Moves expired repeating records to their next date, drops expired one-time
// records and sorts the list alphabetically (so by date, since every record begins
// with its date key). A record whose handling fails stays as it is.
void TermineFortschreiben(QStringList& ListeTermine);

// The same without the sort: the records keep the order of the file. The output run
// sorts only the records it shows, which gives them the same order.
void TermineVorruecken(QStringList& ListeTermine);

}  // namespace dorvex
