#pragma once
// Restoring the size and position of a program's main window, and placing dialogs
// over it.

#include <QString>

class QWidget;

namespace library {

// Sizes and moves the window from the keys prefix + "Form_Höhe", "Form_Weite",
// "Form_Links", "Form_Oben" (twips) of the default section, keeping it on the screen;
// a window as large as the screen is maximised.
void FensterPositionSetzen(QWidget* fenster, const QString& praefix);
// Writes the window's size and position into those keys, unless it is minimised.
void FensterPositionSpeichern(const QWidget* fenster, const QString& praefix);

// Keeps the whole frame of a top-level window, title bar included, on the free area
// of its screen (without panels), moving it and, where it is larger, shrinking it.
// The window manager frames a window only after it is shown, so the window is
// fitted again when it is shown, when its frame first arrives and when it comes back
// from the minimised state.
void FensterGanzSichtbar(QWidget* fenster);

// Centres the dialog over the main window.
void UeberFensterZentrieren(QWidget* dialog, const QWidget* haupt);
// Centres the dialog over the main window, moves it back onto the screen where it
// would stand beyond the screen's right or bottom edge or before its left or top
// edge, and gives it the main window's icon.
void DialogPlatzieren(QWidget* dialog, const QWidget* haupt);

}  // namespace library
