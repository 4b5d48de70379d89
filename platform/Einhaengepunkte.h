#pragma once
// The mount points that the machine names for its disks and shares: /etc/fstab, the
// systemd mount units (where systemd runs) and the autofs master map with its direct maps.
// A folder at or below such a point where nothing is mounted now (/proc/self/mountinfo)
// lies on a disk or share that is not there: what is written into it is hidden, or in the
// way, once it is mounted. Where what is mounted cannot be read, no point counts as empty.
//
// DORVEX_SYSTEMWURZEL names a folder that stands for "/" where these files are read
// (etc/fstab, etc/systemd/system, ..., proc/self/mountinfo below it); the folders and
// mount points they name are those of the machine. For tests.

#include <QString>

#include <optional>

namespace platform {

struct Einhaengepunkt {
    enum Quelle { Fstab, Einheit, Automount };
    QString ort;    // the mount point, as the file names it
    Quelle art = Fstab;
    QString datei;  // the file that names it, as the machine knows it ("/etc/fstab")
};

// The outermost mount point that the machine names at the folder or above it, along the
// way its links take as well, where nothing is mounted now; none where each one is mounted.
// The files that name mount points are read again only where one of them changed.
std::optional<Einhaengepunkt> leererEinhaengepunkt(const QString& ordner);

}  // namespace platform
