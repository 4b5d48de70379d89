#pragma once
// An advisory lock that guards one file against the other programs of the family, on
// this station and on the others that share its folder. It locks a hidden sibling
// ".<name>.lock" that is never replaced, since the guarded file itself is replaced by
// renames; a file reached through symbolic links is guarded beside its target, so that
// every station takes the same lock whatever path it uses. The lock file takes the
// rights of the guarded file (of the file's folder while there is no such file yet), so
// that everybody who may write that file may take it.
// A thread that already holds the lock of a file may take it again (the INI write inside
// a held lock): the inner guard shares it.

#include <QString>

#include <functional>

namespace platform {

// The part of a failed write's message that says another program held the lock for the
// whole wait: the error report's tip for it points to that program, not to the rights.
inline const QString SperreAnderswoGehalten = QStringLiteral("hält seit einer Minute ein anderes Programm oder eine "
                                                              "andere Station");

class DateiSperre {
public:
    enum Art {
        // Alone, for a write: makes the lock file where it is missing. A writer that can
        // neither take the lock nor wait for it (a minute) must not write: the guard then
        // throws a LaufzeitFehler that says why.
        Schreiben,
        // Beside other readers, for a read that must not see a file half rewritten in
        // place: only where the lock file exists and may be opened, and for a minute at
        // most; else the guard holds nothing and the read goes on without it.
        Lesen,
    };

    explicit DateiSperre(const QString& geschuetzteDatei, Art art = Schreiben);
    ~DateiSperre();
    DateiSperre(const DateiSperre&) = delete;
    DateiSperre& operator=(const DateiSperre&) = delete;

    bool gesperrt() const { return m_fd >= 0; }
    // True when this thread held the lock already as the guard was made.
    bool verschachtelt() const { return m_verschachtelt; }

    // The lock file doubles as the journal of a rewrite in place: while the file is
    // rewritten, it names the copy of the old content beside the file. A note that a
    // reader finds under its lock was left by a writer that died. Writing the note fails
    // with a LaufzeitFehler where the lock file may not be written.
    QByteArray vermerk() const;
    void vermerken(const QByteArray& text);
    // Removes the note; false where it cannot be removed.
    bool vermerkLoeschen();

    // Runs `tun` once this thread holds no lock any more: now where it holds none. A
    // notice to the user waits so, and keeps no other station from its save meanwhile.
    static void wennFrei(std::function<void()> tun);

    static QString sperrDatei(const QString& geschuetzteDatei);
    // The note in the lock file of the file, read without taking the lock ("" for none).
    static QByteArray vermerkOhneSperre(const QString& geschuetzteDatei);
    // Test seam: how long a guard waits for a lock that another program holds before it
    // gives up, in milliseconds (a minute unless set; a negative value: the minute).
    static void setWartezeit(int millisekunden);
    // Told when a guard begins to wait for a lock that another program holds (`wartet`
    // true) and when that wait ends, with the lock file's name: a window says meanwhile
    // what it waits for.
    static void setWarteMelden(std::function<void(const QString& sperrDatei, bool wartet)> melden);

private:
    int m_fd = -1;
    bool m_verschachtelt = false;
    QString m_sperrDatei;
};

}  // namespace platform
