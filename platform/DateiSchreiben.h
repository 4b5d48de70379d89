#pragma once
// The writes of the system's files: whole or not at all. A file is replaced through a
// synced temporary file beside it and a rename, so that it holds either its old or its
// whole new content; where a new file could not have the old one's rights, or may not
// replace it, the old file is rewritten in place under a crash record (see Rettung.h).
// Text is written in Windows-1252, each line followed by CR LF. Failures throw
// LaufzeitFehler with the runtime's numbers: 61 for a full disk or quota, 70 for missing
// rights, 76 for a missing folder; the file stays as it was and no temporary is left.

#include "platform/Rettung.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// What a replacing write does besides writing the file.
struct Schreibauftrag {
    // Where the old content is kept: once the new content is whole on disk, just before
    // it replaces the file, the file is copied there with the file's rights. "" for none.
    QString sicherung;
    // Runs before anything changes, and again where the file is replaced, once the new
    // content is whole on disk: when it throws, the file stays as it was.
    std::function<void()> pruefen;
};

// Replaces the file. A symbolic link that may be followed (see Dateiort.h) stays a link:
// its target gets the new content; one that may not is replaced by the file. The new file
// keeps the rights of the old one (mode, ACL, and its owner and group where the writer may
// set them, else its group); a new file beside the data file takes those of the data file,
// naming in its ACL those that its group could not take over, and one that has no file to
// take them from takes the group of its folder, which may write it where it may write the
// folder. Temporaries that killed writes of the file left behind are removed once they are
// old.
void dateiZeilenSchreiben(const QString& pfad, const QStringList& zeilen, const Schreibauftrag& auftrag = {});
void dateiTextSchreiben(const QString& pfad, const QString& text, const Schreibauftrag& auftrag = {});
void dateiBytesSchreiben(const QString& pfad, const QByteArray& bytes, const Schreibauftrag& auftrag = {});
// The same at a place already walked to (see ortVon).
void dateiBytesSchreiben(const Ort& ort, const QByteArray& bytes, const Schreibauftrag& auftrag = {});

// Replaces `ziel` by a copy of the content of `quelle`, whose rights it takes (as a backup
// does). Where the file system allows it, the copy of a plain file is a hard link, which
// costs no second write: every writer of the system replaces files by renames, so the
// link keeps the old content. A file with further names is copied byte by byte, so that
// the copy never shows a later change of the other names; so is a file in a folder with
// the sticky bit that the link could not replace or be removed from.
void dateiKopieren(const QString& quelle, const QString& ziel);

// Appends lines (each followed by CR LF), making the file where it is missing. The lines
// are synced, and no reader sees them half; a failure leaves the file as it was. A name
// that is not a file of its own (see Dateiort.h) is written anew with the lines alone.
void dateiZeilenAnhaengen(const QString& pfad, const QStringList& zeilen);

// Gives a file of its own (see Dateiort.h) the name `nach` where no entry has that name
// yet, not even a link that leads nowhere, under the lock that every write of `nach` takes;
// never copies it and never follows a link. False where it did not.
bool umbenennenOhneErsetzen(const QString& von, const QString& nach);

// Deletes a file: error 53 when it is missing, 70 when it cannot be deleted. The
// simulation of setSchreibFehler applies, as deleting writes the folder.
void dateiLoeschen(const QString& pfad);

// Puts a folder's new and renamed entries on the disk, so that they survive a crash.
void ordnerSyncen(const QString& ordner);

// Test seam: when the function returns an error number other than 0 for a path,
// writing that path fails with it and the file stays as it was. A replacing write
// fails where a full disk shows, once its temporary file is written and before the
// file is replaced; the other writes fail before they begin.
void setSchreibFehler(std::function<int(const QString& pfad)> simulation);

}  // namespace platform
