/*
 * Exercises the month picker Monatsblatt. It has a 42-cell grid of day labels tg laid out Monday
 * to Sunday, status panels for the date, calendar week, distance to today and holiday, navigation
 * buttons befSwitch, and key handling on the dialog itself. The helper blatt sets the date text
 * and the reference button's text, then calls AnzeigeAuffrischen, which rebuilds the grid. The
 * helper modal shows the picker with exec() and drives it from timers inside that loop. Dates are
 * written as dd.MM.yyyy throughout, and one day serves as today in every expectation.
 */
#include "library/forms/Monatsblatt.h"
#include "tests/support/DorvexTest.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <functional>

using library::Monatsblatt;

class MonatsblattTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        // The holiday expectations rely on this file being in the data folder.
        kopiereDatenDatei(QStringLiteral("Feiertag.dci"));
    }

    // A picker on the start date, its grid built.
    static std::unique_ptr<Monatsblatt> blatt(const QString& start, const QString& bezug = Monatsblatt::KeinBezug)
    {
        auto b = std::make_unique<Monatsblatt>();
        b->Datum->setText(start);
        // KeinBezug as the reference text keeps button 1 hidden, as GridOfJune2024 checks.
        b->befSwitch[1]->setText(bezug);
        b->AnzeigeAuffrischen();
        return b;
    }

    static bool rotFett(const QLabel* zelle)
    {
        // Weekends and holidays count as marked only with bold text and pure red WindowText
        // together.
        return zelle->font().bold() && zelle->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
    }

    // Shows the picker modally, lets `tun` drive it once its grid is built, and returns
    // what exec() returned; a picker still open afterwards is a failure and is closed.
    static int modal(Monatsblatt& b, const std::function<void(Monatsblatt&)>& tun)
    {
        // Two zero timers: the outer one fires once exec() runs and the inner one a loop pass
        // later, so the work the picker does when shown, such as building the grid, is done before
        // tun looks at it.
        QTimer::singleShot(0, &b, [&b, tun] {
            QTimer::singleShot(0, &b, [&b, tun] {
                tun(b);
                if (b.isVisible()) {
                    ADD_FAILURE() << "the picker is still open";
                    // Rejecting ends exec() so a failing case cannot hang the test.
                    b.done(QDialog::Rejected);
                }
            });
        });
        return b.exec();
    }
};

TEST_F(MonatsblattTest, GridOfJune2024)
{
    auto b = blatt(QStringLiteral("15.06.2024"));
    EXPECT_EQ(b->bezMonInfo->text(), QStringLiteral("Juni 2024"));
    // June starts on a Saturday, column 5, so day n sits in cell n + 4: cells 5 to 34 hold days 1
    // to 30 and the other 12 cells are hidden.
    for (int i = 0; i < 42; ++i) {
        const bool tag = i >= 5 && i <= 34;
        EXPECT_EQ(b->tg[i]->isVisibleTo(b.get()), tag) << i;
        if (!tag)
            continue;
        EXPECT_EQ(b->tg[i]->text(), QString::number(i - 4)) << i;
        EXPECT_EQ(b->tg[i]->property("Tag").toString(), QStringLiteral("%1.06.2024").arg(i - 4, 2, 10, QLatin1Char('0')));
        // Columns 5 and 6 are Saturday and Sunday.
        EXPECT_EQ(rotFett(b->tg[i]), i % 7 >= 5) << i;
        // Cell 19 is day 15, the start date, and only it carries a frame.
        EXPECT_EQ(b->tg[i]->frameShape(), i == 19 ? QFrame::Box : QFrame::NoFrame) << i;
    }
    EXPECT_EQ(b->tg[5]->objectName(), QStringLiteral("tg_5"));
    // Cell 7 is a Monday and keeps black text.
    EXPECT_EQ(b->tg[7]->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    // Status panels pad their text with one space on each side, and the holiday panel stays empty
    // on a plain day.
    EXPECT_EQ(b->panel(QStringLiteral("Datum")), QStringLiteral(" 15.06.2024 "));
    EXPECT_EQ(b->panel(QStringLiteral("KW")), QStringLiteral(" 24. Woche "));
    // The distance runs from the shown date to the day taken as today; past days read "vor".
    EXPECT_EQ(b->panel(QStringLiteral("vor")), QStringLiteral(" vor 912 Tagen "));
    EXPECT_EQ(b->panel(QStringLiteral("Feiertag")), QString());
    EXPECT_FALSE(b->befSwitch[1]->isVisibleTo(b.get()));
    EXPECT_EQ(b->Label1[6]->text(), QStringLiteral("So"));
    // In the header row only Saturday and Sunday, labels 5 and 6, are bold.
    EXPECT_TRUE(b->Label1[5]->font().bold());
    EXPECT_FALSE(b->Label1[4]->font().bold());
    EXPECT_EQ(b->StatusBar->findChild<QLabel*>(QStringLiteral("vor"))->toolTip(), QStringLiteral("Differenz zu heute"));
}

TEST_F(MonatsblattTest, MonthsThatFillFourToSixRows)
{
    struct Fall {
        const char* start;
        int erste, letzte;  // cells of the first and the last day
    };
    const Fall faelle[] = {
        {"10.02.2027", 0, 27},   // begins on a Monday, 28 days: four rows
        {"01.09.2024", 6, 35},   // begins on a Sunday
        {"31.03.2024", 4, 34},
    };
    // The first day's cell is its weekday counted from Monday as 0, and the last cell adds the
    // month's length less one: a Sunday start gives 6, and 6 + 29 = 35 lands in the sixth row.
    for (const Fall& f : faelle) {
        auto b = blatt(QString::fromUtf8(f.start));
        for (int i = 0; i < 42; ++i)
            EXPECT_EQ(b->tg[i]->isVisibleTo(b.get()), i >= f.erste && i <= f.letzte) << f.start << " " << i;
        EXPECT_EQ(b->tg[f.erste]->text(), QStringLiteral("1")) << f.start;
    }
}

TEST_F(MonatsblattTest, HolidaysAndDistances)
{
    // A holiday on a Thursday.
    auto b = blatt(QStringLiteral("03.10.2024"));
    // October begins on a Tuesday, cell 1, so the 3rd is cell 3, a Thursday; its red bold text
    // comes from the holiday, not from a weekend.
    EXPECT_TRUE(rotFett(b->tg[3]));
    EXPECT_EQ(b->tg[3]->toolTip(), QStringLiteral("Tag der Deutschen Einheit"));
    EXPECT_EQ(b->tg[2]->toolTip(), QString());
    EXPECT_FALSE(rotFett(b->tg[2]));
    EXPECT_EQ(b->panel(QStringLiteral("Feiertag")), QStringLiteral("Tag der Deutschen Einheit"));

    const struct {
        const char* datum;
        const char* vor;
    } faelle[] = {
        {"14.12.2026", " vor 0 Tagen "},
        {"13.12.2026", " vor 1 Tag "},
        {"15.12.2026", " in 1 Tag "},
        {"01.05.2030", " in 1.234 Tagen "},
    };
    // Each date is set and the view refreshed: zero days keeps the plural, exactly one day takes
    // the singular, future days read "in", and 1234 is grouped with a dot.
    for (const auto& f : faelle) {
        b->Datum->setText(QString::fromUtf8(f.datum));
        b->AnzeigeAuffrischen();
        EXPECT_EQ(b->panel(QStringLiteral("vor")), QString::fromUtf8(f.vor));
    }
    // The holiday panel now follows the last date set in the loop.
    EXPECT_EQ(b->panel(QStringLiteral("Feiertag")), QStringLiteral("Tag der Arbeit"));
}

TEST_F(MonatsblattTest, DatesArePulledIntoTheRange)
{
    // A date before the range is raised to its first day, and the month title follows the
    // corrected date.
    auto b = blatt(QStringLiteral("10.03.1499"));
    EXPECT_EQ(b->Datum->text(), QStringLiteral("01.01.1500"));
    EXPECT_EQ(b->bezMonInfo->text(), QStringLiteral("Januar 1500"));
    b->Datum->setText(QStringLiteral("15.07.2200"));
    // Button 5 moves a year on; past the range's end the date stops at its last day.
    b->befSwitch_Click(5);
    EXPECT_EQ(b->Datum->text(), QStringLiteral("31.12.2200"));
    EXPECT_EQ(b->bezMonInfo->text(), QStringLiteral("Dezember 2200"));
    // A text that is no date shows today.
    b->Datum->setText(QStringLiteral("kein Datum"));
    b->AnzeigeAuffrischen();
    EXPECT_EQ(b->Datum->text(), QStringLiteral("14.12.2026"));
}

TEST_F(MonatsblattTest, NavigationButtons)
{
    struct Fall {
        const char* start;
        int index;
        const char* bezug;
        const char* ergebnis;
    };
    // Button 0 goes to today, 1 to the reference date on its face, 2 and 3 a month back and
    // forward, 4 and 5 a year back and forward. A step into a shorter month ends on its last day,
    // so the 31st plus a month in a leap year gives the 29th.
    const Fall faelle[] = {
        {"31.01.2024", 3, "88.88.8888", "29.02.2024"},
        {"31.01.2023", 3, "88.88.8888", "28.02.2023"},
        {"31.03.2024", 2, "88.88.8888", "29.02.2024"},
        {"29.02.2024", 5, "88.88.8888", "28.02.2025"},
        {"29.02.2024", 4, "88.88.8888", "28.02.2023"},
        {"15.06.2024", 0, "88.88.8888", "14.12.2026"},
        {"15.06.2024", 1, "24.12.2024", "24.12.2024"},
        {"15.06.2024", 1, "abc", "15.06.2024"},
    };
    // Only the last two cases click button 1, and its text "abc" is no date, so that click leaves
    // the date as it was.
    for (const Fall& f : faelle) {
        auto b = blatt(QString::fromUtf8(f.start), QString::fromUtf8(f.bezug));
        // The picker is shown so the mouse click reaches the button.
        b->show();
        QTest::mouseClick(b->befSwitch[f.index], Qt::LeftButton);
        EXPECT_EQ(b->Datum->text(), QString::fromUtf8(f.ergebnis)) << f.start << " " << f.index;
        EXPECT_EQ(b->panel(QStringLiteral("Datum")), QLatin1Char(' ') + QString::fromUtf8(f.ergebnis) + QLatin1Char(' '));
    }
    auto b = blatt(QStringLiteral("15.06.2024"), QStringLiteral("24.12.2024"));
    EXPECT_TRUE(b->befSwitch[1]->isVisibleTo(b.get()));
    EXPECT_EQ(b->befSwitch[1]->text(), QStringLiteral("24.12.2024"));
    // Buttons are named befSwitch_ plus their index, as the cells are named tg_ plus theirs.
    EXPECT_EQ(b->befSwitch[4]->text(), QStringLiteral("Jah&r"));
    EXPECT_EQ(b->befSwitch[4]->objectName(), QStringLiteral("befSwitch_4"));
}

TEST_F(MonatsblattTest, Keys)
{
    struct Fall {
        const char* start;
        Qt::Key taste;
        Qt::KeyboardModifiers umschalt;
        const char* ergebnis;
    };
    // Shift with the arrows moves by a day or a week, PageUp and PageDown by a month, with Ctrl by
    // a year, and Alt+Home goes to today; a month or year step ends on the last day when the day
    // does not exist there.
    const Fall faelle[] = {
        {"28.02.2024", Qt::Key_Down, Qt::ShiftModifier, "06.03.2024"},
        {"28.02.2024", Qt::Key_Up, Qt::ShiftModifier, "21.02.2024"},
        {"01.03.2024", Qt::Key_Left, Qt::ShiftModifier, "29.02.2024"},
        {"31.12.2024", Qt::Key_Right, Qt::ShiftModifier, "01.01.2025"},
        {"29.02.2024", Qt::Key_PageDown, Qt::ControlModifier, "28.02.2025"},
        {"29.02.2024", Qt::Key_PageUp, Qt::ControlModifier, "28.02.2023"},
        {"31.05.2024", Qt::Key_PageDown, Qt::NoModifier, "30.06.2024"},
        {"31.05.2024", Qt::Key_PageUp, Qt::NoModifier, "30.04.2024"},
        {"31.05.2024", Qt::Key_Home, Qt::AltModifier, "14.12.2026"},
        // Only exactly Ctrl or no modifier steps, only exactly Shift moves by days.
        {"31.05.2024", Qt::Key_PageUp, Qt::ShiftModifier, "31.05.2024"},
        {"31.05.2024", Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier, "31.05.2024"},
        {"31.05.2024", Qt::Key_Down, Qt::NoModifier, "31.05.2024"},
    };
    for (const Fall& f : faelle) {
        // Keys reach the dialog first whether the focus is on a button or not.
        for (bool aufKnopf : {true, false}) {
            auto b = blatt(QString::fromUtf8(f.start));
            b->show();
            // A key sent to a button and one sent to the dialog must give the same date, and none
            // of these keys closes the picker.
            QWidget* ziel = aufKnopf ? static_cast<QWidget*>(b->befSwitch[3]) : static_cast<QWidget*>(b.get());
            QTest::keyClick(ziel, f.taste, f.umschalt);
            EXPECT_EQ(b->Datum->text(), QString::fromUtf8(f.ergebnis)) << f.start << " " << f.taste << " " << aufKnopf;
            EXPECT_TRUE(b->isVisible());
        }
    }
    auto b = blatt(QStringLiteral("28.02.2024"));
    // Without show() the key still reaches the dialog; a week after the 28th of February in a leap
    // year is the 6th of March, which rebuilds the grid for the new month.
    QTest::keyClick(b.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(b->bezMonInfo->text(), QStringLiteral("März 2024"));
    // March begins on a Friday, cell 4, so the 6th is cell 9 and carries the frame.
    EXPECT_EQ(b->tg[4]->text(), QStringLiteral("1"));
    EXPECT_EQ(b->tg[9]->frameShape(), QFrame::Box);
}

TEST_F(MonatsblattTest, HelpKeyOpensTopic220)
{
    auto b = blatt(QStringLiteral("15.06.2024"));
    b->show();
    // F1 looks for the help file in the program folder, and with none there a message names the
    // .htm file.
    QTest::keyClick(b->befOk, Qt::Key_F1);
    EXPECT_EQ(dialoge->meldungen().value(0),
              QStringLiteral("Kann die Hilfe »") + appDir() + QStringLiteral("/Dorvex.htm« nicht finden."));
    schreibeDatei(appDir() + QStringLiteral("/Dorvex.html"), {QStringLiteral("<html></html>")});
    // Once Dorvex.html exists, F1 opens it at anchor 220, which the fixture records in geoeffnet,
    // and the date stays as it was.
    QTest::keyClick(b.get(), Qt::Key_F1);
    ASSERT_EQ(geoeffnet.size(), 1);
    EXPECT_TRUE(geoeffnet[0].endsWith(QStringLiteral("/Dorvex.html#220"))) << geoeffnet[0].toStdString();
    EXPECT_EQ(b->Datum->text(), QStringLiteral("15.06.2024"));
}

TEST_F(MonatsblattTest, ClickingADayChoosesIt)
{
    auto b = blatt(QStringLiteral("15.06.2024"));
    b->show();
    // Cell 10 is day 6 (10 − 4); clicking moves the frame there from cell 19 and updates the date
    // panel.
    QTest::mouseClick(b->tg[10], Qt::LeftButton);
    EXPECT_EQ(b->Datum->text(), QStringLiteral("06.06.2024"));
    EXPECT_EQ(b->tg[10]->frameShape(), QFrame::Box);
    EXPECT_EQ(b->tg[19]->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(b->panel(QStringLiteral("Datum")), QStringLiteral(" 06.06.2024 "));
}

TEST_F(MonatsblattTest, EveryWayOutAcceptsTheDateShown)
{
    // Every way out, Escape and the close box included, returns Accepted with the date then shown.
    const struct {
        const char* weg;
        std::function<void(Monatsblatt&)> tun;
        const char* ergebnis;
    } faelle[] = {
        {"Ok", [](Monatsblatt& b) { QTest::mouseClick(b.befOk, Qt::LeftButton); }, "15.06.2024"},
        {"Enter", [](Monatsblatt& b) { QTest::keyClick(b.befSwitch[0], Qt::Key_Return); }, "15.06.2024"},
        {"Escape", [](Monatsblatt& b) { QTest::keyClick(b.befOk, Qt::Key_Escape); }, "15.06.2024"},
        {"Schließen", [](Monatsblatt& b) { b.close(); }, "15.06.2024"},
        {"Doppelklick",
         [](Monatsblatt& b) {
             // The single click selects day 8 (cell 12 − 4), and the double click then accepts it.
             QTest::mouseClick(b.tg[12], Qt::LeftButton);
             QTest::mouseDClick(b.tg[12], Qt::LeftButton);
             QTest::mouseRelease(b.tg[12], Qt::LeftButton);
         },
         "08.06.2024"},
        {"Bezug und Ok",
         [](Monatsblatt& b) {
             // The reference button copies its date into the picker before Ok accepts it.
             QTest::mouseClick(b.befSwitch[1], Qt::LeftButton);
             QTest::mouseClick(b.befOk, Qt::LeftButton);
         },
         "24.12.2024"},
    };
    for (const auto& f : faelle) {
        Monatsblatt b;
        b.setWindowTitle(QStringLiteral("Wählen Sie ein Datum für den Termin"));
        // The date is set without a leading zero and reads back padded after acceptance, so the
        // picker rewrites it.
        b.Datum->setText(QStringLiteral("15.6.2024"));
        b.befSwitch[1]->setText(QStringLiteral("24.12.2024"));
        bool bezugGezeigt = false;
        const int antwort = modal(b, [&](Monatsblatt& m) {
            // The reference button is checked while the picker is open, because it is hidden again
            // after closing.
            bezugGezeigt = m.befSwitch[1]->isVisible();
            EXPECT_EQ(m.bezMonInfo->text(), QStringLiteral("Juni 2024"));
            f.tun(m);
        });
        EXPECT_EQ(antwort, QDialog::Accepted) << f.weg;
        EXPECT_TRUE(bezugGezeigt) << f.weg;
        EXPECT_FALSE(b.isVisible()) << f.weg;
        EXPECT_EQ(b.Datum->text(), QString::fromUtf8(f.ergebnis)) << f.weg;
        // Closing resets the reference text to KeinBezug and the month title to its placeholder,
        // so the next showing starts from scratch.
        EXPECT_EQ(b.befSwitch[1]->text(), Monatsblatt::KeinBezug) << f.weg;
        EXPECT_EQ(b.bezMonInfo->text(), QStringLiteral("bezMonInfo")) << f.weg;

        // Shown again without a reference date: no reference button, the grid rebuilt.
        b.Datum->setText(QStringLiteral("02.01.2025"));
        bool bezugWieder = true;
        QString titel;
        // The second showing rebuilds the grid for the new date without another AnzeigeAuffrischen
        // call.
        modal(b, [&](Monatsblatt& m) {
            bezugWieder = m.befSwitch[1]->isVisible();
            titel = m.bezMonInfo->text();
            m.befOk->click();
        });
        EXPECT_FALSE(bezugWieder) << f.weg;
        EXPECT_EQ(titel, QStringLiteral("Januar 2025")) << f.weg;
    }
}

TEST_F(MonatsblattTest, DatumWaehlenHandsBackTheDate)
{
    // DatumWaehlen runs its own modal loop, so the checks are queued before the call; the nested
    // timers wait one pass longer, as in the modal helper.
    QTimer::singleShot(0, [] {
        QTimer::singleShot(0, [] {
            auto* b = qobject_cast<Monatsblatt*>(QApplication::activeModalWidget());
            // With no picker modal, every open picker is rejected so DatumWaehlen returns and the
            // test can end.
            if (!b) {
                ADD_FAILURE() << "no picker shown";
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (auto* m = qobject_cast<Monatsblatt*>(w))
                        m->done(QDialog::Rejected);
                }
                return;
            }
            EXPECT_EQ(b->windowTitle(), QStringLiteral("Melden ab"));
            // PageDown from the 31st of January gives the last day of February, and Return
            // accepts; DatumWaehlen hands back that text.
            QTest::keyClick(b->befOk, Qt::Key_PageDown);
            QTest::keyClick(b->befOk, Qt::Key_Return);
        });
    });
    EXPECT_EQ(Monatsblatt::DatumWaehlen(nullptr, QStringLiteral("Melden ab"), QStringLiteral("31.01.2027")),
              QStringLiteral("28.02.2027"));
}
