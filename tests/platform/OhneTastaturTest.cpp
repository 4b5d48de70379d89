// The window policy of a run that nobody asked for, offscreen: its questions come up
// without being activated, yet block their own window and stay its transients; a
// guard that is off changes nothing.

#include "platform/gui/OhneTastatur.h"
#include "tests/support/DorvexTest.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSemaphore>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

#include <optional>
#include <thread>

using platform::gui::OhneTastatur;
using platform::gui::Zustellung;

namespace {

// Runs the action on the dialog of that title once it is on the screen; a dialog that
// never comes leaves a failure, and the test goes on.
void sobaldGezeigt(const QString& titel, std::function<void(QDialog*)> aktion)
{
    QTimer::singleShot(0, [titel, aktion] {
        QDialog* dialog = nullptr;
        const bool gezeigt = QTest::qWaitFor(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle() == titel)
                        dialog = d;
                }
                return dialog != nullptr;
            },
            5000);
        if (gezeigt)
            aktion(dialog);
        else
            ADD_FAILURE() << "not shown: " << titel.toStdString();
    });
}

// Counts the clicks and keys that reach a widget's event filter.
class EingabeZaehler : public QObject {
public:
    int eingaben = 0;

protected:
    bool eventFilter(QObject*, QEvent* ereignis) override
    {
        switch (ereignis->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
            ++eingaben;
            break;
        default:
            break;
        }
        return false;
    }
};

}  // namespace

class OhneTastaturTest : public DorvexTest {};

// A question of the run: a child of its window, one without a parent, which belongs to
// the newest window of the run (also its title screen), and one that a timer raises in a
// program whose window has long been on the screen, with the keyboard in another
// program's window.
TEST_F(OhneTastaturTest, AQuestionOfTheRunBlocksItsOwnWindowWithoutBeingActivated)
{
    struct Fall {
        const char* name;
        bool kind;
        bool wacheNachDemFenster;
        Qt::WindowType typ = Qt::Window;
    };
    for (const Fall& fall : {Fall{"child", true, false}, Fall{"without parent", false, false},
                             Fall{"without parent, over the title screen", false, false, Qt::SplashScreen},
                             Fall{"raised by a timer after the window was shown", false, true}}) {
        SCOPED_TRACE(fall.name);
        std::optional<OhneTastatur> politik;
        if (!fall.wacheNachDemFenster)
            politik.emplace(true);
        QWidget lauf(nullptr, fall.typ);
        lauf.setWindowTitle("Lauf");
        auto& text = *new QWidget(&lauf);
        EingabeZaehler zaehler;
        text.installEventFilter(&zaehler);
        lauf.show();
        // Stands for the window of another program that the user types in.
        QWidget eingabe(nullptr, Qt::Tool);
        eingabe.show();
        eingabe.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&eingabe));
        if (fall.wacheNachDemFenster)
            politik.emplace(true);
        // The window the dialogs of the program open over, with no window active.
        EXPECT_EQ(OhneTastatur::vorderstesFenster(), &lauf);

        QDialog frage(fall.kind ? &lauf : nullptr);
        frage.setWindowTitle("Frage");
        bool geprueft = false;
        sobaldGezeigt("Frage", [&](QDialog* d) {
            EXPECT_TRUE(d->testAttribute(Qt::WA_ShowWithoutActivating));
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a modal window is activated at its mapping";
            EXPECT_EQ(QApplication::activeWindow(), &eingabe);
            EXPECT_EQ(transientBesitzer(d), &lauf);
            EXPECT_FALSE(lauf.isEnabled());
            EXPECT_TRUE(d->isEnabled());
            // Input for the window goes nowhere, also past the event filters of its
            // widgets, which a disabled widget does not stop.
            QTest::mouseDClick(&text, Qt::LeftButton);
            QTest::keyClick(&text, Qt::Key_Escape);
            EXPECT_EQ(zaehler.eingaben, 0);
            // The window manager's close of the blocked window is refused.
            QCloseEvent schliessen;
            // (sendEvent would take away the mark of the window system.)
            QSpontaneKeyEvent::setSpontaneous(&schliessen);
            qApp->notify(&lauf, &schliessen);
            EXPECT_FALSE(schliessen.isAccepted());
            EXPECT_TRUE(lauf.isVisible());
            EXPECT_TRUE(d->isVisible());
            // A click into the blocked window hands the keyboard to the question.
            lauf.activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }, 5000))
                << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
            geprueft = true;
            d->accept();
        });
        EXPECT_EQ(frage.exec(), QDialog::Accepted);
        EXPECT_TRUE(geprueft);
        EXPECT_TRUE(lauf.isEnabled());
        // Once the question is answered, the window closes as ever.
        QCloseEvent schliessen;
        QSpontaneKeyEvent::setSpontaneous(&schliessen);
        qApp->notify(&lauf, &schliessen);
        EXPECT_TRUE(schliessen.isAccepted());
    }
}

TEST_F(OhneTastaturTest, ANestedQuestionBlocksTheQuestionItBelongsTo)
{
    const OhneTastatur politik(true);
    QWidget lauf;
    lauf.show();
    QDialog erste(&lauf);
    erste.setWindowTitle("Erste");
    sobaldGezeigt("Erste", [&](QDialog* d) {
        QDialog zweite(d);
        zweite.setWindowTitle("Zweite");
        sobaldGezeigt("Zweite", [&](QDialog* z) {
            EXPECT_FALSE(lauf.isEnabled());
            EXPECT_FALSE(d->isEnabled());
            EXPECT_TRUE(z->isEnabled());
            z->accept();
        });
        zweite.exec();
        EXPECT_TRUE(d->isEnabled());
        EXPECT_FALSE(lauf.isEnabled());
        d->accept();
    });
    erste.exec();
    EXPECT_TRUE(lauf.isEnabled());
}

// A timer raises a question while a dialog that the user opened waits: the question
// belongs to that dialog, which would block any other window.
TEST_F(OhneTastaturTest, AQuestionThatATimerRaisesOverADialogOpenedByHandBelongsToIt)
{
    QWidget fenster;
    fenster.show();
    QDialog vonHand(&fenster);
    vonHand.setWindowTitle("Von Hand");
    sobaldGezeigt("Von Hand", [&](QDialog* d) {
        // Stands for the window of another program that the user types in.
        QWidget eingabe(nullptr, Qt::Tool);
        eingabe.show();
        eingabe.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&eingabe));
        const OhneTastatur politik(true);
        QDialog frage(OhneTastatur::vorderstesFenster());
        frage.setWindowTitle("Frage");
        sobaldGezeigt("Frage", [&](QDialog* f) {
            EXPECT_EQ(transientBesitzer(f), d);
            EXPECT_FALSE(d->isEnabled());
            EXPECT_TRUE(f->isEnabled());
            f->accept();
        });
        EXPECT_EQ(frage.exec(), QDialog::Accepted);
        EXPECT_TRUE(d->isEnabled());
        d->accept();
    });
    EXPECT_EQ(vonHand.exec(), QDialog::Accepted);
}

TEST_F(OhneTastaturTest, OnlyAGuardThatIsOnHoldsThePolicyUntilTheLastOneEnds)
{
    EXPECT_FALSE(OhneTastatur::gilt());
    {
        // The test program bears no start mark: its own decision is off.
        const OhneTastatur entschieden;
        const OhneTastatur aus(false);
        EXPECT_FALSE(OhneTastatur::gilt());
        const OhneTastatur an(true);
        {
            const OhneTastatur innen(true);
        }
        EXPECT_TRUE(OhneTastatur::gilt());
    }
    EXPECT_FALSE(OhneTastatur::gilt());

    // Without the policy a question is modal as ever, takes the keyboard and leaves its
    // window enabled; so it is under the policy while the user's own click is handled,
    // as when he asks for something during a run.
    QMouseEvent klick(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&klick);
    for (const bool wache : {false, true}) {
        SCOPED_TRACE(wache ? "the user's click during a run" : "without a guard");
        std::optional<OhneTastatur> politik;
        if (wache)
            politik.emplace(true);
        QWidget fenster;
        fenster.show();
        const Zustellung zustellung(&klick);
        EXPECT_FALSE(OhneTastatur::gilt());
        QDialog frage(&fenster);
        frage.setWindowTitle("Frage");
        sobaldGezeigt("Frage", [&](QDialog* d) {
            EXPECT_EQ(QApplication::activeModalWidget(), d);
            EXPECT_FALSE(d->testAttribute(Qt::WA_ShowWithoutActivating));
            EXPECT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }, 5000));
            EXPECT_TRUE(fenster.isEnabled());
            d->accept();
        });
        frage.exec();
    }
}

// Only what the user's input brings up is his: a timer or a queued call that runs
// meanwhile, also in a local event loop of his command, belongs to the run, and an
// event that the program sends itself changes nothing.
TEST_F(OhneTastaturTest, WhatTheUsersInputBringsUpIsHisOwn)
{
    const OhneTastatur politik(true);
    QKeyEvent taste(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
    QSpontaneKeyEvent::setSpontaneous(&taste);
    QKeyEvent gesendet(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
    QTimerEvent uhr(1);
    QEvent aufruf(QEvent::MetaCall);
    QShortcutEvent kuerzel(QKeySequence(Qt::CTRL | Qt::Key_P), false);
    EXPECT_TRUE(OhneTastatur::gilt());
    {
        const Zustellung vomBenutzer(&taste);
        EXPECT_FALSE(OhneTastatur::gilt());
        for (QEvent* vonSelbst : std::initializer_list<QEvent*>{&uhr, &aufruf}) {
            const Zustellung darin(vonSelbst);
            EXPECT_TRUE(OhneTastatur::gilt()) << vonSelbst->type();
            const Zustellung weiter(&gesendet);
            EXPECT_TRUE(OhneTastatur::gilt()) << vonSelbst->type();
        }
        EXPECT_FALSE(OhneTastatur::gilt());
    }
    EXPECT_TRUE(OhneTastatur::gilt());
    {
        const Zustellung selbstGesendet(&gesendet);
        EXPECT_TRUE(OhneTastatur::gilt());
        const Zustellung tastenkuerzel(&kuerzel);
        EXPECT_FALSE(OhneTastatur::gilt());
    }
    EXPECT_TRUE(OhneTastatur::gilt());
}

// The mark of the user's input belongs to the thread that handles his input: a delivery
// on another thread (a worker's timer or queued call) neither reads nor changes it, also
// not at its end, whether it began before the user's input or during it.
TEST_F(OhneTastaturTest, ADeliveryOnAnotherThreadLeavesTheUsersInputAlone)
{
    const OhneTastatur politik(true);
    QKeyEvent taste(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
    QSpontaneKeyEvent::setSpontaneous(&taste);
    QTimerEvent uhr(1);
    for (const bool arbeiterZuerst : {true, false}) {
        SCOPED_TRACE(arbeiterZuerst ? "begun before the user's input" : "begun during the user's input");
        QSemaphore begonnen, beenden, beendet;
        std::optional<Zustellung> vomBenutzer;
        if (!arbeiterZuerst)
            vomBenutzer.emplace(&taste);
        std::thread arbeiter([&] {
            {
                const Zustellung nebenher(&uhr);
                begonnen.release();
                beenden.acquire();
            }
            beendet.release();
        });
        begonnen.acquire();
        if (arbeiterZuerst) {
            vomBenutzer.emplace(&taste);
            EXPECT_FALSE(OhneTastatur::gilt());
            beenden.release();
            beendet.acquire();
            EXPECT_FALSE(OhneTastatur::gilt()) << "the worker's delivery ended the user's input";
            vomBenutzer.reset();
        } else {
            EXPECT_FALSE(OhneTastatur::gilt());
            vomBenutzer.reset();
            beenden.release();
            beendet.acquire();
        }
        arbeiter.join();
        EXPECT_TRUE(OhneTastatur::gilt()) << "the policy no longer holds once the user's input was handled";
    }
}
