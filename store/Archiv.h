#pragma once
// The archive Dorvex.Old: one line per expired one-time appointment, its date
// "dd.mm.yyyy", a blank and the message as stored. Lines are only appended here,
// under the archive's lock; a line that already stands in the archive is not
// appended again.

#include <QString>
#include <QStringList>

namespace store {

// The archive line of a record: date from columns 1-8, a blank, columns 38 on.
QString ArchivZeile(const QString& satz);

// Appends the lines that the archive does not hold yet (each at most once) and
// returns how many were appended. The archive is created by the first append.
// Lines of `zurueck` (older versions of records that another program archived before the
// last version came) leave the archive in the same write: it is then written whole,
// its other lines as they stood. Fails with the runtime's error when the archive cannot
// be read or written; then nothing has changed.
int ArchivZeilenAnhaengen(const QString& archivDatei, const QStringList& zeilen, const QStringList& zurueck = {});

// The archive as the viewer shows it: the lines (DOS umlauts converted) that hold the
// filter in any case, blank ones left out, at most the last `hoechstens` of them that
// pass; then in date order (year, month, day, then the message in alphabetical
// order), each line once. A missing archive gives none. Fails with the runtime's
// error when the archive cannot be read.
QStringList ArchivFiltern(const QString& archivDatei, const QString& filter, int hoechstens = 30000);

// Removes every line of the archive that reads as the shown line (after the DOS
// umlaut conversion) and returns how many went. The archive is rewritten as a whole
// under the lock of the appending programs, and atomically: a line appended
// meanwhile stays, and a failure leaves the archive as it was and throws the
// runtime's error.
int ArchivZeileLoeschen(const QString& archivDatei, const QString& zeile);

}  // namespace store
