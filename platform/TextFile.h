#pragma once
// Text files in Windows-1252: lines end in CR LF when written; CR LF, LF or a lone
// CR end a line when read. Failures throw LaufzeitFehler with the runtime's numbers.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {

// The line break of the system's texts and messages, as the files end their lines.
inline const QString Zeilenumbruch = QStringLiteral("\r\n");

// The existing file whose name equals the path's file name without regard to
// case; the path unchanged when it exists as written or nothing matches.
QString vorhandeneDatei(const QString& pfad);

QByteArray dateiBytesLesen(const QString& pfad);
// Calls `zeile` with the bytes of each line of the file, without its line end; the
// view is valid during the call only. Fails as dateiBytesLesen does.
void dateiZeilenDurchgehen(const QString& pfad, const std::function<void(QByteArrayView)>& zeile);
// The same for a file whose lines are at most `hoechstens` bytes long: a longer line is
// never held whole, whatever the file; `zuLang` is called for it in place of `zeile`,
// and the walk goes on after its line end.
void dateiZeilenDurchgehen(const QString& pfad, qsizetype hoechstens, const std::function<void(QByteArrayView)>& zeile,
                           const std::function<void()>& zuLang);
// Test seam: the largest buffer, in bytes, that the line walks on this thread held since
// the last call.
qsizetype zeilenPufferHoechststand();
QString dateiTextLesen(const QString& pfad);
QStringList dateiZeilenLesen(const QString& pfad);
QStringList textZeilen(const QString& text);

// The file that a path names in the end: the target of its symbolic links, so that a
// write keeps a link a link.
QString verknuepfungsZiel(const QString& pfad);

// What a replacing write does besides writing the file.
struct Schreibauftrag {
    // Where the old content is kept: once the new content is whole on disk, just before
    // it replaces the file, the file is copied there with the file's rights. "" for none.
    QString sicherung;
    // The file whose rights the file takes (its group, mode and ACL), as a backup takes
    // those of the file it keeps. "" for the file's own where it exists, else those that
    // setRechteImOrdner names for its folder.
    QString rechteVon;
    // A file that may not be written is replaced all the same where its folder allows
    // it (a backup, whose rights come from `rechteVon`).
    bool auchOhneSchreibrecht = false;
    // Runs once the new content is whole on disk, before the backup: when it throws,
    // the file stays as it was.
    std::function<void()> pruefen;
};

// Replaces the file atomically: the bytes go to a temporary file in the file's folder,
// which is synced and then renamed over the file, so the file holds either its old or
// its whole new content. A symbolic link stays a link: its target gets the new content.
// The new file keeps the rights of the old one (mode, ACL, and its owner and group where
// the writer may set them, else its group); a new file with `rechteVon` takes the rights
// of that file, naming in its ACL those that its group could not take over. Where a new
// file could not keep the group, mode or ACL of the old one, or the folder's sticky bit
// forbids replacing another user's file, the old file is rewritten in place instead: its
// space is reserved first, and a synced copy of its old content (".NAME.rettung", as
// readable as the file) stands beside it until the rewrite is synced. Temporaries that
// killed writes of the same file or of its backup left behind are removed.
// A failure leaves the file as it was and no temporary file behind (error 61 for a
// full disk or quota, 70 for missing rights, 76 for a missing folder).
// Each line is written followed by CR LF.
void dateiZeilenSchreiben(const QString& pfad, const QStringList& zeilen, const Schreibauftrag& auftrag = {});
void dateiTextSchreiben(const QString& pfad, const QString& text, const Schreibauftrag& auftrag = {});
void dateiBytesSchreiben(const QString& pfad, const QByteArray& bytes, const Schreibauftrag& auftrag = {});

// Replaces `ziel` atomically by a copy of the content of `quelle`, which it takes the
// rights of (as a backup does). Where the file system allows it, the copy of a plain file
// is a hard link, which costs no second write: every writer of the system replaces files
// by renames, so the link keeps the old content. A symbolic link, or a file that has
// further names already, is copied byte by byte, so that the copy never shows a later
// change of the other names; so is a file in a folder with the sticky bit that the link
// could not replace or be removed from.
void dateiKopieren(const QString& quelle, const QString& ziel);

// A write that rewrote the file in place and died left the synced copy of its old
// content beside it: the old content goes back into the file, under the file's lock, and
// the hook set with setWiederhergestelltMelden is told. Every read of the system's own
// files does this first. Returns the old content where it could not go back (the reader
// may not write the file): the reader reads that in place of the file.
std::optional<QByteArray> unterbrochenesSchreibenBeheben(const QString& pfad);
// The hook that tells the user of a file whose write was killed: its old content came
// back from its copy, or, `wiederhergestellt` false, there was no copy to trust and the
// file may be incomplete.
void setWiederhergestelltMelden(std::function<void(const QString& datei, bool wiederhergestellt)> melden);

// Appends lines (each followed by CR LF), creating the file when it is missing. The
// lines are synced; a failure leaves the file as it was.
void dateiZeilenAnhaengen(const QString& pfad, const QStringList& zeilen);

// New files that the system writes into `ordner` (a shared data folder: its backup,
// archive, notes, printouts) take the rights of `vorlage`, the file they belong to,
// unless a write names another; "" for no such folder.
void setRechteImOrdner(const QString& ordner, const QString& vorlage);

// Puts a folder's new and renamed entries on the disk, so that they survive a crash.
// A file system that cannot sync a folder has nothing to wait for.
void ordnerSyncen(const QString& ordner);

// Deletes a file: error 53 when it is missing, 70 when it cannot be deleted. The
// simulation of setSchreibFehler applies, as deleting writes the folder.
void dateiLoeschen(const QString& pfad);

// The steps of a rewrite in place, in their order.
enum class Umschreibschritt {
    Reservieren,    // the new content's space is reserved
    Pruefen,        // the write's check runs
    Rettungskopie,  // the synced copy of the old content is made beside the file
    Sicherung,      // the backup is made
    Schreiben,      // the new content is written over the old
    Kuerzen,        // the file is cut to the new content's length
    Syncen,         // the file is synced
    Zurueckholen,   // after a failure, or by the next program after a crash: the old content goes back
    Aufraeumen,     // the copy is removed
};
// Test seam: called at the start of each step with the file as its write named it; an
// errno other than 0 makes the step fail with it, as a full disk or a lost device would.
void setUmschreibHaken(std::function<int(Umschreibschritt, const QString& datei)> haken);

// Test seam: when the function returns an error number other than 0 for a path,
// writing that path fails with it and the file stays as it was. A replacing write
// fails where a full disk shows, once its temporary file is written and before the
// file is replaced; the other writes fail before they begin.
void setSchreibFehler(std::function<int(const QString& pfad)> simulation);

}  // namespace platform
