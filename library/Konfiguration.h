#pragma once
// The one-time site configuration file Adapter.Cfg in the program folder.

namespace library {

// When Adapter.Cfg is present and switched on (Autorun), announces the adaptation,
// writes its INI jobs, starts its program jobs, reports the end, deletes the file and
// ends the program. A file that could not be deleted is not run again while it is
// unchanged; the start then goes on after a message.
void KonfigurationAnpassen();

}  // namespace library
