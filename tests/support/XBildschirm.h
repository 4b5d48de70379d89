#pragma once
// A real X server with a window manager, for the tests of which window has the
// keyboard: Xvfb on a display number it finds free, openbox on it, and the window the
// user types in (a text field that records into a file).

#include "tests/support/DorvexTest.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

class XBildschirm {
public:
    XBildschirm() = default;
    XBildschirm(const XBildschirm&) = delete;
    XBildschirm& operator=(const XBildschirm&) = delete;
    ~XBildschirm() { beenden(); }

    // The first tool of the X server's that the machine lacks, "" when it has them all.
    static QString fehlendesWerkzeug();
    // Starts Xvfb and openbox; "" when both run, else what went wrong.
    QString starten();
    // Ends a program the test started on the display before the server goes.
    void beiEndeBeenden(QProcess* programm) { m_programme.append(programm); }
    // Ends those programs and the user's window, then the window manager and the server.
    void beenden();

    // DISPLAY and the X11 platform of Qt, for a program started on the display.
    QProcessEnvironment umgebung() const;
    QProcessEnvironment systemUmgebung() const;
    // Runs a tool of the X server's; its output, trimmed.
    QString werkzeug(const QString& name, const QStringList& argumente, int millisekunden = 10000) const;
    // The id of the window of that exact title on the screen, "" while there is none.
    // The title is a pattern, matched against bytes: a letter beyond ASCII is matched
    // only by "[^ ]*".
    QString fenster(const QString& titel) const;
    QString aktivesFenster() const;
    // Activates the window as a click on it would; false when it did not become active.
    bool aktivieren(const QString& id) const;
    // Asks the window manager to close the window, as the close button of its title bar
    // does; the program may refuse.
    void schliessen(const QString& id) const;
    // The titles of the windows on the screen, for a test's message.
    QStringList titel() const;
    // Where the window stands on the screen with the frame that the window manager put
    // around it; empty while it is not on the screen.
    QRect rahmen(const QString& id) const;
    // True when the window `oben` is above the window `unten` in the window manager's
    // stacking order.
    bool ueber(const QString& oben, const QString& unten) const;
    QString stapel() const;

    // The user's window, active, its text recorded in `datei`; its id, "" when it did
    // not come up or get the keyboard.
    QString eingabeStarten(const QString& datei);
    // Success when all that was typed reached the user's window (within three seconds)
    // and that window still has the keyboard.
    ::testing::AssertionResult allesEingegeben(const QString& getippt) const;
    // Whether the program still runs: without an event loop a process learns of its
    // end only when asked.
    static bool laeuft(QProcess& programm);
    // Types words into the active window while `laeuft` holds, at most `millisekunden`
    // in all, and on for `nachlauf` milliseconds once `erschienen` held; what it typed.
    QString tippen(const std::function<bool()>& laeuft, const std::function<bool()>& erschienen, int millisekunden,
                   int nachlauf = 4000) const;

private:
    QProcess m_xvfb, m_openbox, m_eingabe;
    QList<QProcess*> m_programme;
    QString m_display;
    QString m_eingabeDatei, m_eingabeFenster;
};

// The base of a test under the real X server: skipped where the machine lacks its
// tools, with the server and the window manager running from SetUp to TearDown.
class XBildschirmTest : public DorvexTest {
protected:
    void SetUp() override;
    void TearDown() override;

    XBildschirm x;
};
