#pragma once
// The program's command line as its arguments (without the program itself). A
// switch ("/n", "/p", "/autoprint", "readonly") counts only as a whole argument, in
// any case.

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The arguments set by setBefehlsArgumente, else those of the running application.
QStringList befehlsArgumente();
// Test seam and main(): fixes the arguments; nothing restores the application's.
void setBefehlsArgumente(std::optional<QStringList> argumente);

// True when one argument equals the switch without regard to case.
bool schalterGesetzt(const QString& schalter);

// The automatic print run of the main program (started with "/autoprint"): it prints
// its favourite printout for nobody who watches, waits for no answer, saves nothing
// and ends.
bool automatischerDruckLauf();

}  // namespace platform
