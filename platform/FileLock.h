#pragma once
// The lock that every program of the family takes before it writes a file, on this
// station and on the others that share its folder: an advisory lock on a hidden sibling
// ".<name>.lock", which stays while the guarded file itself is replaced by renames. A
// file reached through a symbolic link is guarded beside its target, so that every
// station takes the same lock whatever path it uses. A lock file is only locked, never
// written once it has its name: it is made at its name at once, as any file system can,
// holding a mark of the family's locks and given the rights of those who keep the guarded
// file (see hueterRechte), so that everybody who may write that file may take it; its
// maker gives it those rights again where they changed, and no other file of his that
// somebody put at its name; a second name of it decides nothing. An empty lock of his
// own with one name, as earlier versions made every lock, is never opened in place: where
// it lacks those rights, his next write, holding it, renames a lock of this kind over it.
// Only a plain lock file that opens counts, and in a folder with the sticky bit only one
// that one of them made: anything else at its name (a link, a pipe, a folder, a file this
// user may not open, an outsider's file that only he may remove) stops the write, with
// words that say what it is, whose, who may remove it, and where everybody may write the
// folder, the way out. A thread that already holds the lock of a file may take it again
// (the INI write inside a held lock): the inner guard shares it.

#include "platform/Dateiort.h"

#include <QString>

#include <functional>

namespace platform {

class DateiSperre {
public:
    enum Warten { EineMinute, Nicht };
    // Takes the lock, waiting a minute at most for another program that holds it; a
    // writer that cannot take it must not write: the guard then throws a LaufzeitFehler
    // that says why. With `Nicht`, a lock that another program holds is not waited for:
    // the guard then holds nothing.
    explicit DateiSperre(const QString& geschuetzteDatei, Warten warten = EineMinute);
    // The lock of the file at a place already walked to, beside it in the folder opened.
    explicit DateiSperre(const Ort& geschuetzt, Warten warten = EineMinute);
    ~DateiSperre();
    DateiSperre(const DateiSperre&) = delete;
    DateiSperre& operator=(const DateiSperre&) = delete;

    bool gesperrt() const { return m_fd >= 0; }

    // Runs `tun` once this thread holds no lock any more: now where it holds none. A
    // notice to the user waits so, and keeps no other station from its save meanwhile.
    static void wennFrei(std::function<void()> tun);

    static QString sperrDatei(const QString& geschuetzteDatei);
    // Test seam: how long a lock held elsewhere is waited for before giving up, in
    // milliseconds (a minute unless set; a negative value: the minute).
    static void setWartezeit(int millisekunden);
    // Told when a lock (this one, or that of a file's content, see inhaltSperren) is waited
    // for because another program holds it (`wartet` true), and when that wait ends, with
    // the name of what is locked: a window says meanwhile what it waits for.
    static void setWarteMelden(std::function<void(const QString& sperrDatei, bool wartet)> melden);

private:
    int m_fd = -1;
};

// How the file layer tells the user what it did or passed over (a file restored, a backup
// not renewed). The programs install it; without it nothing is shown. `schluessel`, where
// given, names what the notice is about, so that it may come once a day for it.
using DateiHinweis = std::function<void(const QString& text, const QString& titel, const QString& schluessel)>;
void setDateiHinweis(DateiHinweis zeigen);
// Tells the user through it, once this thread holds no lock any more.
void hinweisNachFreigabe(const QString& text, const QString& titel, const QString& schluessel = {});

// Locks the content of the open file `fd` (LOCK_SH to read, LOCK_EX to write into the file
// itself, which needs `fd` opened to write), waiting as long as DateiSperre waits: no
// reader sees a file half rewritten in place, nor a line half appended, and one who may
// only read the file cannot keep the others from reading it. 0, else the errno
// (EWOULDBLOCK when the wait ran out). A file system without such locks has nothing to
// wait for.
int inhaltSperren(int fd, int art, const QString& datei, bool warten = true);

}  // namespace platform
