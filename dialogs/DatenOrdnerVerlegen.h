#pragma once
// Moving the data folder: the appointment file, the archive and the notes go to a
// new folder. Every file is copied under a temporary name and compared with its
// original before any of them takes its place; only when all are in place are the
// old files deleted. A failure removes what was copied and leaves the old folder as
// it was, so that no appointment can be lost on the way.

#include <QString>
#include <QStringList>

namespace dialogs {

// The data files that move, in the order in which they are moved.
inline const QStringList DatenDateien = {QStringLiteral("Dorvex.DzD"), QStringLiteral("Dorvex.Old"),
                                         QStringLiteral("Dorvex.Txt")};

struct VerlegenErgebnis {
    bool verlegt = false;
    QString ursache;             // why the move failed, for the user
    QStringList nichtGeloescht;  // old files that stayed after a completed move
};

// True when both name the same folder (a trailing "/" and "." steps do not count).
bool GleicherOrdner(const QString& a, const QString& b);

// True when the folder holds the appointment file (in any letter case).
bool HaeltTermindatei(const QString& ordner);

// Moves the data files that exist from `alt` to `neu`, creating `neu` (one level;
// its parent must exist). Files of those names in `neu` are replaced; the caller
// asks first when `neu` holds an appointment file. Writes no key.
VerlegenErgebnis DatenOrdnerVerlegen(const QString& alt, const QString& neu);

}  // namespace dialogs
