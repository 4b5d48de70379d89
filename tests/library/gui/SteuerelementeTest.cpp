/*
 * Tests helpers that create named children of a window: controls, menus, menu entries, a checkable
 * menu switch, a caption and a timer. Each is found again by findChild under the name it was
 * given. The tests also check behaviour the helpers set up: the shortcut and handler of an entry,
 * an editable combo box that neither completes nor adds what is typed, a caption's buddy, and a
 * timer that is created stopped.
 */
#include "library/gui/Steuerelemente.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using library::gui::Benannt;
using library::gui::Beschriftung;
using library::gui::EingabeKombi;
using library::gui::MenueAnlegen;
using library::gui::MenueEintrag;
using library::gui::MenueSchalter;
using library::gui::Zeitgeber;

TEST(SteuerelementeTest, ControlsAndMenuEntriesAreFoundByTheirNames)
{
    QMainWindow fenster;
    // The button gets the window as parent, the object name and its caption in one call.
    auto* knopf = Benannt<QPushButton>(&fenster, QStringLiteral("befOk"), QStringLiteral("&Übernehmen"));
    auto* feld = Benannt<QLineEdit>(&fenster, QStringLiteral("txtName"));
    EXPECT_EQ(fenster.findChild<QPushButton*>("befOk"), knopf);
    EXPECT_EQ(knopf->text(), QStringLiteral("&Übernehmen"));
    EXPECT_EQ(fenster.findChild<QLineEdit*>("txtName"), feld);

    QMenu* datei = MenueAnlegen(fenster.menuBar(), QStringLiteral("PulDatei"), QStringLiteral("&Datei"));
    QMenu* extra = MenueAnlegen(datei, QStringLiteral("mnuExtra"), QStringLiteral("&Extra"));
    int gewaehlt = 0;
    // The key sequence becomes the entry's shortcut, and the lambda runs on each trigger.
    QAction* speichern = MenueEintrag(datei, QStringLiteral("PulSpeichern"), QStringLiteral("&Speichern"),
                                      QKeySequence(Qt::CTRL | Qt::Key_S), &fenster, [&gewaehlt] { ++gewaehlt; });
    QAction* ohne = MenueEintrag(extra, QStringLiteral("mnuOhne"), QStringLiteral("Ohne Taste"));
    EXPECT_EQ(fenster.findChild<QMenu*>("PulDatei"), datei);
    EXPECT_EQ(fenster.findChild<QMenu*>("mnuExtra"), extra);
    EXPECT_EQ(fenster.findChild<QAction*>("PulSpeichern"), speichern);
    EXPECT_EQ(speichern->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(ohne->shortcut().isEmpty());
    speichern->trigger();
    ohne->trigger();
    // Only the entry given a handler counts; the entry without one triggers nothing.
    EXPECT_EQ(gewaehlt, 1);
}

TEST(SteuerelementeTest, TypedTextStaysAsTypedCaptionsLeadToTheirFieldAndTickedEntriesToggle)
{
    QMainWindow fenster;
    QComboBox* kombi = EingabeKombi(&fenster, QStringLiteral("txtFilter"));
    kombi->addItem(QStringLiteral("Alle"));
    kombi->setEditText(QString());
    EXPECT_EQ(fenster.findChild<QComboBox*>("txtFilter"), kombi);
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));
    kombi->setFocus();
    // Neither completed to the item that starts alike nor added to the list by Enter.
    QTest::keyClicks(kombi->lineEdit(), QStringLiteral("Al"));
    QTest::keyClick(kombi->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(kombi->currentText(), QStringLiteral("Al"));
    EXPECT_EQ(kombi->count(), 1);

    // The caption is made the buddy of the combo box, so its mnemonic moves the focus there.
    QLabel* beschriftung = Beschriftung(&fenster, QStringLiteral("&Filter"), kombi);
    EXPECT_EQ(beschriftung->parent(), &fenster);
    EXPECT_EQ(beschriftung->text(), QStringLiteral("&Filter"));
    EXPECT_EQ(beschriftung->buddy(), kombi);

    QMenu* menue = MenueAnlegen(fenster.menuBar(), QStringLiteral("mnuEinstellungen"), QStringLiteral("&Einstellungen"));
    QAction* schalter = MenueSchalter(menue, QStringLiteral("mnuStartAsSym"), QStringLiteral("Starten als &Symbol"));
    EXPECT_EQ(fenster.findChild<QAction*>("mnuStartAsSym"), schalter);
    EXPECT_FALSE(schalter->isChecked());
    schalter->trigger();
    EXPECT_TRUE(schalter->isChecked());
    schalter->trigger();
    EXPECT_FALSE(schalter->isChecked());
}

TEST(SteuerelementeTest, ATimerIsNamedAndRunsItsHandlerOnceStarted)
{
    QMainWindow fenster;
    int gelaufen = 0;
    // The timer gets the interval and handler but is not started.
    QTimer* zeit = Zeitgeber(&fenster, QStringLiteral("ZeitAlarm"), 45000, [&gelaufen] { ++gelaufen; });
    EXPECT_EQ(fenster.findChild<QTimer*>("ZeitAlarm"), zeit);
    EXPECT_EQ(zeit->interval(), 45000);
    EXPECT_FALSE(zeit->isActive());
    // start(1) replaces the 45-second interval, so the test need not wait that long.
    zeit->start(1);
    EXPECT_TRUE(QTest::qWaitFor([&gelaufen] { return gelaufen > 0; }));
}
