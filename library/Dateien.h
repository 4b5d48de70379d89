#pragma once
// File names: the exists test, path parts, the search in the usual folders and the
// ".BAK" backup copy.

#include <QString>

namespace library {

// True when the file exists and can be opened for reading (never for a folder, an
// empty name or a name holding "*" or "?").
bool DateiExistiert(const QString& name);

// A part of a path: -2 drive, -1 folder without its last "/", 0 folder with it,
// 1 base name, 2 extension, 3 file name; any other part gives "". A switch after
// the first blank followed by "/" is cut off first.
QString PfadTeil(const QString& pfad, int teil);

// The full path of the file in the first of the current, program, Windows and system
// folder that holds it, or "".
QString DateiSuchen(const QString& name);

// The backup of a file: folder and base name with ".BAK", the existing one in any
// letter case.
QString SicherungsDatei(const QString& datei);

// Removes the old backup (folder, base name, ".BAK") and, with mode 1, copies the file
// to it through a temporary file and a rename. False when a step failed: the old backup
// could not be removed or the new copy could not be made (the file itself is untouched);
// `fehler`, when given, then gets the runtime's number of the failure. The copy holds
// the content even where the file is a symbolic link.
bool SicherungAnlegen(const QString& datei, int modus, int* fehler = nullptr);

}  // namespace library
