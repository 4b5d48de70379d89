#pragma once
// Moving the data folder: the appointment file, the archive and the notes go to a
// new folder. Every file is copied under a temporary name, as a new file of that folder
// with the rights it gives one (its group, its default ACL), and compared with its
// original before any of them takes its place; only when all are in place is the new
// folder entered into Lormask.ini (read first at start) and then into Revuviv.ini,
// and only then are the old files deleted. A failure removes what was copied and
// leaves the old folder as it was, so that no appointment can be lost on the way; a
// move that is killed leaves either the old folder named and whole or the new one.

#include <QString>
#include <QStringList>

#include <functional>

namespace store {

// The data files that move, in the order in which they are moved.
inline const QStringList DatenDateien = {QStringLiteral("Dorvex.DzD"), QStringLiteral("Dorvex.Old"),
                                         QStringLiteral("Dorvex.Txt")};

struct VerlegenErgebnis {
    bool verlegt = false;
    QString ursache;             // why the move failed, for the user
    QString hinweis;             // what the user should know about a completed move
    QStringList nichtGeloescht;  // old files that stayed after a completed move
};

// True when both name the same folder: the same path (a trailing "/" and "." steps do
// not count), or the same folder reached by another path (a link, a bind mount).
bool GleicherOrdner(const QString& a, const QString& b);
// True when both are the same path, written alike but for a trailing "/" and "." and
// ".." steps.
bool GleicherPfad(const QString& a, const QString& b);

// True when the folder holds the appointment file (in any letter case).
bool HaeltTermindatei(const QString& ordner);

// Moves the data files that exist from `alt` to `neu`, creating `neu` (one level;
// its parent must exist), and writes the data folder's key into Lormask.ini in the
// program folder and into section Dorvex of Revuviv.ini. Files of those names in
// `neu` are replaced; the caller asks first when `neu` holds an appointment file.
VerlegenErgebnis DatenOrdnerVerlegen(const QString& alt, const QString& neu);

// Test seam: called after each step of a move with the step and the data file it
// concerns (empty for the keys); a test stops the move there as a kill would.
enum class VerlegenSchritt { Kopiert, Abgelegt, ErsterSchluessel, ZweiterSchluessel, Geloescht };
void setVerlegenSchrittHaken(std::function<void(VerlegenSchritt, const QString& datei)> haken);

}  // namespace store
