#pragma once
// Windows that come up without taking the keyboard from the window the user is typing
// in: one that comes forward by itself (an alarm, a second start), and every window of
// a run that nobody asked for (a program started by itself), from its first window to
// its last.

#include "platform/Process.h"

class QEvent;
class QWidget;

namespace platform::gui {

// Brings a window that comes forward by itself (an alarm, a timer, a second start)
// out of the minimised state, or shows it for the first time, above the others and
// asks the window manager for attention; the keyboard focus stays with the window the
// user is typing in.
void nachVorneOhneFokus(QWidget* fenster);

// The window policy of a run. While a guard that is on lives, every window that the
// program shows comes up in front without taking the keyboard, and a question (a
// dialog shown modally) still blocks the window it belongs to: that window is disabled
// while the question waits, and the question stays above it. A click into the blocked
// window hands the keyboard to its question, as it does for a program started by hand.
// A guard that is off changes nothing. Guards may nest; the policy holds while one that
// is on lives, but not for what the user's own input brings up (see Zustellung): that
// comes as by hand. The program's windows count from its start: a guard made when they
// are long on the screen (at a timer's tick) blocks them as one made before them.
class OhneTastatur {
public:
    // The one decision for a run: on for a program that bears the start mark, off for
    // one that the user started.
    explicit OhneTastatur(bool an = vonSelbstGestartet());
    ~OhneTastatur();
    OhneTastatur(const OhneTastatur&) = delete;
    OhneTastatur& operator=(const OhneTastatur&) = delete;

    // True while the policy holds: a guard is on, and no input of the user's is being
    // handled.
    static bool gilt();
    // The window a new question of the run belongs to: the newest of its open
    // questions and windows on the screen (dialogs that block nothing, such as notices,
    // left out); nullptr while the policy does not hold or nothing shows.
    static QWidget* vorderstesFenster();

private:
    bool m_an;
};

// The delivery of one event, which the application wraps around each: while the user's
// own input (a click, a key, a shortcut) is handled, what the program shows is his
// command's and comes as by hand, with the keyboard, also during a run that takes none;
// what a timer or a queued call brings up meanwhile, also in a local event loop, is the
// run's. Other events (a show, a paint) are part of what delivers them. A delivery on
// another thread than the GUI thread changes nothing, also at its end.
class Zustellung {
public:
    explicit Zustellung(const QEvent* ereignis);
    ~Zustellung();
    Zustellung(const Zustellung&) = delete;
    Zustellung& operator=(const Zustellung&) = delete;

private:
    bool m_guiThread = false;
    bool m_vorher = false;
};

// Shows a program's first window (its splash, its main window) at its start: under the
// policy without the keyboard, as above, otherwise taking the focus.
void hauptfensterZeigen(QWidget* fenster);

// Makes `fenster`, a window of its own, the window manager's transient of `besitzer`:
// kept above it, also when it is already on the screen or `besitzer` is not yet.
// nullptr leaves it as it is.
void transientFuer(QWidget* fenster, QWidget* besitzer);

// Moves a notice that has just been shown off the questions that other programs have
// waiting on the screen (every dialog that stays above a window of its own) and off the
// program's own boxes open already, which it would otherwise hide: below them, else above
// them; where neither leaves it whole on the screen, it stays.
void fragenFreilassen(QWidget* hinweis);

}  // namespace platform::gui
