#pragma once
// Where a read or a write of the system's files lands. The way to a file is walked once,
// from "/", each step opened without following a link, and every use of the file goes
// through the folder that walk opened: a way that somebody changes after the walk leads
// nowhere new. A symbolic link on the way (the data folder's, the data file's own) is
// followed where its owner counts for its folder: the user himself, root, or the folder's
// owner, whose link must then lead along folders that he may search into a folder where he
// may make and rename files himself, to a file that he may write: nobody can aim another
// user's save at that user's own files. In the data folder no link beside the data file is
// followed by a write, nor is a name beside a file resolved at all; a read there follows
// only the user's own links.

#include "platform/Deskriptor.h"

#include <QByteArray>
#include <QString>

#include <memory>

#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// The existing file whose name equals the path's file name without regard to case; the
// path unchanged when it exists as written or nothing matches.
QString vorhandeneDatei(const QString& pfad);

// The data folder: new files that the system writes there (a backup, the archive, notes,
// printouts) take the rights of the data file, and in that folder no symbolic link but
// the data file's own is ever followed. "" for none.
void setDatenOrdner(const QString& ordner, const QString& datenDatei);
QString datenDatei();

struct Ort {
    QString pfad;       // as the caller named it (in the letter case found), for messages
    QByteArray voll;    // the path of the entry reached, for messages
    QByteArray ordner;  // its folder's path, for messages
    QByteArray name;    // its name in the folder
    // The folder as the walk opened it (only to name it): -1 where it is missing.
    std::shared_ptr<const Deskriptor> ordnerFd;
    // The entry lies in the data folder: a file beside the data file, or the data file.
    bool imDatenOrdner = false;
    bool nebenDaten = false;  // beside the data file, not the data file itself
    // A symbolic link on the way or in the entry's place is not followed: which, whose,
    // where it leads and why not. The entry reached is that link, or none where it stood on
    // the way to the folder.
    bool verknuepfung = false;
    enum class Grund { Fremd, Weg, Ordner, Datei } grund = Grund::Fremd;
    QByteArray link;
    uid_t linkBesitzer = 0;
    QByteArray ziel;
    // The folder of the name as the caller gave it, as the walk opened it: a file beside
    // that name (a backup beside the data file's link) is reached through it.
    std::shared_ptr<const Deskriptor> benanntFd;
    QByteArray benanntOrdner;

    int fd() const { return ordnerFd ? ordnerFd->fd() : -1; }
    // lstat of the entry: 0, else the errno.
    int stand(struct stat& st) const;
    // Opens the entry itself, never what a link there names; -1 with errno set.
    int oeffnen(int art, mode_t modus = 0) const;
    // The text of the link that the entry is, "" for none.
    QByteArray linkText() const;
};

// `zumLesen`: a read also follows the user's own links (and root's) beside the data file:
// what he linked there himself he may read through them.
Ort ortVon(const QString& pfad, bool zumLesen = false);

// The file `pfad`, where it lies in the folder of the name that `ort` was given: reached
// through the folder that walk opened, and no link at that name is followed; elsewhere
// walked anew.
Ort nebenan(const Ort& ort, const QString& pfad);

// The hidden name ".NAME<endung>" beside the entry, in the same opened folder, never
// resolved: every use of it opens the entry itself. The name is
// cut where the whole would pass the 255 bytes a file name may have, so that every station
// finds the same one.
Ort beiname(const Ort& ort, QByteArrayView endung);

}  // namespace platform
