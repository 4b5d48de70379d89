#pragma once
// F1 on a dialog of the main program, or on any of its controls, opens the dialog's
// topic of the main window's help file.

class QDialog;

namespace dialogs {

void HilfethemaSetzen(QDialog* dialog, int thema);

}  // namespace dialogs
