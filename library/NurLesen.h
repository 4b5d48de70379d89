#pragma once
// Read-only start and the network reservation of the main program in Lormask.ini.

#include <QString>

#include <functional>

namespace library {

// The read-only flag that every form reads before it changes data; false at start.
bool NurLesen();
// `grund` says why, as a sentence for the user; the first reason given since the flag
// was last cleared is kept.
void NurLesenSetzen(bool wert, const QString& grund = {});
// Why the run is read-only, "" where nobody said.
QString NurLesenGrund();

// Sets the flag from the command line ("readonly"), the write protection of the first
// "*.dat" file of the program folder and a READONLY.TXT in the current folder or its
// parent, whose text is shown.
void NurLesenPruefen();

// Mode 1 reserves the main program for this user in section "UserJetzt_" + name of
// Lormask.ini (or offers a read-only start when another user holds it; the automatic
// print run only asks), mode 0 releases the reservation that this run made, while it
// is still the one written. Does nothing in a read-only run.
void NetzReservierung(int modus, const QString& name);
// Test seam: runs inside the reserve step, after the holder was read and before the
// reservation is written.
void setReservierungsSchritt(std::function<void()> schritt);

}  // namespace library
