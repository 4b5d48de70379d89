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
// Fails with the runtime's error when the archive cannot be read or written;
// then nothing has been appended.
int ArchivZeilenAnhaengen(const QString& archivDatei, const QStringList& zeilen);

}  // namespace store
