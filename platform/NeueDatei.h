#pragma once
// A file that the family makes or replaces appears under its name only whole and with its
// rights, on every file system: it is made under a name of its own beside it,
// ".NAME.xxxxxxxx.neu", given its rights, filled and synced, and renamed over its name last.
// Until then nobody reads it as the file; a kill leaves the temporary, which the next write
// of the file removes once it has not changed for ten minutes.

#include "platform/Dateiort.h"

#include <QByteArray>

#include <ctime>

namespace platform {

class NeueDatei {
public:
    explicit NeueDatei(const Ort& ort) : m_ort(ort) {}
    ~NeueDatei();
    NeueDatei(const NeueDatei&) = delete;
    NeueDatei& operator=(const NeueDatei&) = delete;

    // 0, else the errno.
    int oeffnen();
    int fd() const { return m_fd.fd(); }
    // Renames it over the entry `ziel` of the same folder and puts that on the disk; 0, else
    // the errno. The descriptor stays open.
    int benennen(const Ort& ziel);
    // Gives it the name of the entry `ziel` of the same folder too, where that name is free;
    // its own name goes with the object. 0, else the errno (EEXIST where it is taken,
    // EOPNOTSUPP where the file system gives a file no second name). The descriptor stays open.
    int benennenOhneErsetzen(const Ort& ziel);
    // Gives the descriptor of the named file away.
    int abgeben() { return m_fd.abgeben(); }
    // When it was made, by the clock of its folder's file system, read as the sweep of
    // leftovers reads theirs.
    timespec gemacht() const;

private:
    Ort m_ort;
    QByteArray m_name;  // its own name, while it has one
    Deskriptor m_fd;
};

// A temporary name beside the entry, ".NAME.xxxxxxxx.neu".
QByteArray zufallsName(const Ort& ort);
// Removes the temporaries that killed writes of the entry left, once they have not changed
// for ten minutes before `jetzt` (see NeueDatei::gemacht).
void verwaisteEntfernen(const Ort& ort, const timespec& jetzt);

}  // namespace platform
