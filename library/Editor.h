#pragma once
// The user's text editor for the files that the programs hand over for editing.

#include <QString>

namespace library {

// Opens the text file in the program of the key PrgTxtEdit (section Allgemein),
// started with the file as its one argument, never through a shell; while the key
// names no program of this system (it is empty, or the Windows editor "Notepad.exe"
// of its default), the desktop's handler for text files opens it. False when
// neither started.
bool TextDateiBearbeiten(const QString& pfad);

}  // namespace library
