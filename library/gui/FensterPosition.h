#pragma once
// Restoring the size and position of a program's main window.

#include <QString>

class QWidget;

namespace library {

// Sizes and moves the window from the keys prefix + "Form_Höhe", "Form_Weite",
// "Form_Links", "Form_Oben" (twips) of the default section, keeping it on the screen;
// a window as large as the screen is maximised.
void FensterPositionSetzen(QWidget* fenster, const QString& praefix);

}  // namespace library
