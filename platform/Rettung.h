#pragma once
// The crash record of a rewrite in place. Before the first byte of a file is rewritten in
// place, its old content is copied to ".NAME.rettung" beside it and synced; then a header
// is written in front of the copy and synced, which names the file (its inode and birth)
// and the copy's length. Only a record with that header, for the file as it is now, made
// by one who keeps the file (see vertrauterBesitzer), restores anything: a copy that
// another user put there, a copy cut short by a crash, or one of a file that has been
// replaced since, restores nothing. The rewrite ends the record once the file is synced;
// a writer that died leaves it, and the next program that reads or writes the file puts
// the old content back first and ends the record. A program that may not end the record
// (it may not write it) does not put anything back: it reads the old content from the
// record instead, and the record stays for one who may.

#include "platform/Dateiort.h"
#include "platform/Dateirechte.h"
#include "platform/Errors.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// The steps of a rewrite in place, in their order.
enum class Umschreibschritt {
    Pruefen,        // the write's check runs
    Reservieren,    // the new content's space is reserved
    Rettungskopie,  // the crash record with the old content is made beside the file
    Sicherung,      // the backup is made
    Schreiben,      // the new content is written over the old
    Kuerzen,        // the file is cut to the new content's length
    Syncen,         // the file is synced
    Zurueckholen,   // after a failure, or by the next program after a crash: the old content goes back
    Aufraeumen,     // the crash record is ended
};
// Test seam: called at the start of each step with the file as its write named it; an
// errno other than 0 makes the step fail with it, as a full disk or a lost device would.
void setUmschreibHaken(std::function<int(Umschreibschritt, const QString& datei)> haken);
// 0, else the errno that the step is to fail with.
int umschreibSchritt(Umschreibschritt schritt, const QString& datei);

// The failure of a rewrite in place whose crash record cannot be made, as somebody put
// another entry in its place: a write that may replace the file saves so instead.
struct RettungBlockiert : LaufzeitFehler {
    using LaufzeitFehler::LaufzeitFehler;
};

class Rettungskopie {
public:
    // Makes the record of the open file `datei` at `ort`, whose content is `laenge` bytes
    // long, with the file's rights, under the file's lock. Throws a LaufzeitFehler that
    // says why where it cannot; the file is unchanged then.
    Rettungskopie(const Ort& ort, int datei, off_t laenge, const Dateirechte& rechte);
    // Puts the old content back into the file; 0, else the errno.
    int zurueckholen(int datei) const;
    // Ends the record, once the file is whole on the disk; 0, else the errno.
    int beenden();

private:
    Ort m_ort;
    QByteArray m_pfad;
    Deskriptor m_fd;
    off_t m_laenge = 0;
};

// A write that rewrote the file in place and died: the old content goes back into the
// file, under its lock, and the hook set with setWiederhergestelltMelden is told. Every
// read and write of the system's files does this first. Returns the old content where it
// could not go back (this program may not write the file or end the record): the reader
// reads that in place of the file.
std::optional<QByteArray> unterbrochenesSchreibenBeheben(const QString& pfad);
// True when a crash record that restores the open file `datei` lies beside it: the look of
// a read that holds the file's content lock.
bool rettungOffen(const Ort& ort, int datei);
// The hook that tells the user of a file whose write was killed: its old content came
// back, or, `wiederhergestellt` false, the record could not be read and the file may be
// incomplete.
void setWiederhergestelltMelden(std::function<void(const QString& datei, bool wiederhergestellt)> melden);

}  // namespace platform
