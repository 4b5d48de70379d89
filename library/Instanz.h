#pragma once
// Single instance of a program per user: the first copy holds a lock file in the
// Windows folder and listens on a local socket; a second copy asks it to bring its
// window to the front and ends. Copies that start at the same moment decide one after
// the other.

#include <functional>

namespace library {

// Ends the program when another copy of it runs for this user, after asking that copy
// to show its window. Switched off by NoInstanceWatch = 1 in Lormask.ini.
void InstanzPruefen();
// The same for the automatic print run, a copy of its own: it ends only when another
// automatic print run is going, which prints for it, and otherwise prints beside a
// copy that the user has open. True when such a copy is open: that copy keeps the
// file and its reservation.
bool AutoDruckInstanzPruefen();

// What the running copy does when a second copy asks for it (the main window brings
// itself to the front).
void setFensterHervorholen(std::function<void()> aktion);
std::function<void()> fensterHervorholen();

// Gives up the lock and the socket (the program's end; tests).
void InstanzFreigeben();

// Test seam: runs as a copy starts, before it decides its role among the copies that
// start at the same moment.
void setVorDerEntscheidung(std::function<void()> schritt);

}  // namespace library
