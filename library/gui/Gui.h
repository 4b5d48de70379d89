#pragma once
// What the window-free library needs of a program with a window.

namespace library::gui {

// Installs the error report's pointer reset and printed protocol, the default answer
// to a second copy of the program (the visible windows come to the front), the notice in
// the status bar while a lock that another program holds is waited for, and the data
// folder as the place of printouts that become PDF files.
// Every main() calls it after creating the application and installing the platform's
// dialogs (platform::gui::installieren).
void installieren();

}  // namespace library::gui
