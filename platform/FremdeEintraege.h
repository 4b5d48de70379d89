#pragma once
// Whose entries beside a file count. Everybody who may make files in a folder could put a
// name there before the family uses it: only an entry of the user, of root, of the folder's
// owner or of one who keeps the file decides anything for a save; anything else in the
// family's way is named to the user with its owner and who may remove it
// (Abweisung::fremderEintrag).

#include "platform/Dateiort.h"
#include "platform/Dateirechte.h"

#include <QString>

#include <optional>

namespace platform {

// The rights of those who keep the file: in the data folder the data file's; elsewhere the
// file's own, where it is a plain file that its place reaches (whatever further names a
// snapshot gave it); else, with `ausOrdner`, those that the folder gives a new file (see
// neueDateiRechte).
std::optional<Dateirechte> hueterRechte(const Ort& ort, bool ausOrdner = true);

// The folder's status; its owner uid_t(-1) where it cannot be looked at.
struct stat ordnerStand(const Ort& ort);

// True when an entry of the user `wer` beside the file (its lock, its crash record, a file
// in its place) may decide for it: he is root, this user, the folder's owner, or one who
// keeps the file. The one place that says whose entries count.
bool zaehlt(uid_t wer, const Ort& ort);

// True when the entry, as `stand` found it, is a file of the family's own at the place: a
// plain file, reached through no link that is not followed. One to write into beside a
// file also has no second name and its owner counts.
bool eigeneDatei(const Ort& ort, const struct stat& st, bool zumSchreiben = true);

// Opens the entry itself, never what a link in its place names, and only a plain file,
// with no second name where it may be written into (`einName`). -1 with errno set (ELOOP
// for a link, EINVAL for another kind or a second name).
int eigeneDateiOeffnen(const Ort& ort, int art, bool einName = true);

// True when this program may replace or remove the entry in its folder: in a folder with
// the sticky bit, only the entry's owner, the folder's owner and root may.
bool darfErsetzen(const Ort& ort, const struct stat& eintrag);

// Where anybody may write the folder (o+w) on a file system that knows owners: the words
// that say it is no place for shared files, and how to make it a group folder; "" elsewhere.
// A disk without owners and rights (FAT, exFAT) has nobody else on it to guard against.
QString offenerOrdnerText(const QByteArray& ordner);
// The text without those words, for a notice that follows the folder's own.
QString ohneOffenenOrdner(QString text);

}  // namespace platform
