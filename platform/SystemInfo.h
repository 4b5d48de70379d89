#pragma once
// The PC's memory and processor type, read from the Linux process information files.

#include <QString>

#include <functional>

namespace platform {

struct SpeicherStatus {
    quint64 gesamt = 0;      // total physical memory in bytes
    quint64 verfuegbar = 0;  // available physical memory in bytes
};
SpeicherStatus speicherStatus();

// The processor type as the Windows system information numbers it (386, 486, 586 for
// every later x86, 601/603/604/620 PowerPC, 2000/3000/4000 MIPS, 21064 Alpha); 0 when
// the processor is none of these.
int prozessorTyp();

// Test seam: supplies the text of "cpuinfo" and "meminfo" in place of /proc; an empty
// function restores the real files.
void setProcQuelle(std::function<QString(const QString& name)> quelle);

}  // namespace platform
