#pragma once
// The crash record of a rewrite in place, kept as a database keeps its hot journal: it is
// made only while its writer holds the file alone (under the file's lock and its content
// lock), and it ends before the writer lets go. So whoever finds a record while he holds
// the file, shared or alone, knows that its writer died. The record ".NAME.rettung" holds
// the old content behind a header written last, which names the file and the record
// itself (their inodes and births) and the copy's length; it appears under its name only
// whole, with the file's rights, and ends by being emptied, so that no other name of it
// keeps the old content. It restores only where the header names the file and the record
// as they are now, its maker keeps the file, its rights give the file's writers what the
// file gives them, and the file's content did not stay unchanged since it was made (its
// last write is not earlier than the record's): a copy that somebody kept and put back later
// restores nothing, on every file system and whatever its clock, nor does a record's name
// that somebody kept, as an ended record keeps no content and, where it goes, no rights.
// Every use of a record is told to the user, naming whose it was.

#include "platform/Dateiort.h"
#include "platform/Dateirechte.h"
#include "platform/Errors.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// The steps of a rewrite in place, in their order.
enum class Umschreibschritt {
    Pruefen,        // the write's check runs
    Reservieren,    // the new content's space is reserved
    Sicherung,      // the backup is made
    Rettungskopie,  // the crash record with the old content is made beside the file
    Schreiben,      // the new content is written over the old
    Kuerzen,        // the file is cut to the new content's length
    Syncen,         // the file is synced
    Zurueckholen,   // after a failure: the old content goes back
    Aufraeumen,     // the crash record is ended
};
// Test seam: called at the start of each step with the file as its write named it; an
// errno other than 0 makes the step fail with it, as a full disk or a lost device would.
void setUmschreibHaken(std::function<int(Umschreibschritt, const QString& datei)> haken);
// 0, else the errno that the step is to fail with.
int umschreibSchritt(Umschreibschritt schritt, const QString& datei);

class Rettungskopie {
public:
    // Makes the record of the open file `datei` at `ort`, which the caller holds alone and
    // whose content is `laenge` bytes long, with the file's rights. Throws a LaufzeitFehler
    // that says why where it cannot; the file is unchanged then.
    Rettungskopie(const Ort& ort, int datei, off_t laenge, const Dateirechte& rechte);
    // Puts the old content back into the file; 0, else the errno.
    int zurueckholen(int datei) const;
    // Ends the record, once the file is whole on the disk; 0, else the errno.
    int beenden();

private:
    Ort m_ort;
    Deskriptor m_fd;
    off_t m_laenge = 0;
};

// A write that rewrote the file in place and died: where this program may, the old content
// goes back into the file, under the file's lock (not waited for) and held alone, the
// record ends and the user is told; true then. Every write of the system's files does this
// first. A record that restores nothing is ended where this program may remove it.
bool unterbrochenesSchreibenBeheben(const Ort& ort);
bool unterbrochenesSchreibenBeheben(const QString& pfad);
// True when a record lies beside the file, whether it restores anything or not.
bool rettungDa(const Ort& ort);
// True when the record of a writer that died lies beside the open file `datei`, which the
// caller holds shared or alone.
bool rettungOffen(const Ort& ort, int datei);
// For a reader that may not put it back: the open record, whose old content follows the
// header of RettungsKopf bytes; the user is told, once a day for each record. -1
// where no such record lies there.
inline constexpr off_t RettungsKopf = 64;
int alterInhalt(const Ort& ort, int datei);

}  // namespace platform
