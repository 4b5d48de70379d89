/*
 * Tests the ZoomText editor dialog. Its status panels show line, position and fill level, Ctrl+D
 * and Ctrl+U insert the clock's date and time over the selection, and three buttons step the font
 * size. The size is stored under ZoomFntSize in hundredths of a point, so 1450 means 14.5, and
 * only OK or closing writes it. Its placement is also checked: it is sized from the parent window
 * and kept on the screen.
 */
#include "dialogs/ZoomText.h"

#include "library/Ini.h"
#include "mainwin/Main.h"
#include "platform/Clock.h"

#include "tests/support/DorvexTest.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

using namespace dialogs;

class ZoomTextTest : public DorvexTest {
protected:
    static void cursorAuf(ZoomText& z, int position)
    {
        QTextCursor c = z.Text->textCursor();
        c.setPosition(position);
        z.Text->setTextCursor(c);
        // The timer slot is called directly so the panels are recomputed at once instead of
        // waiting for the timer.
        z.ZeitInfo_Timer();
    }
};

TEST_F(ZoomTextTest, StatusShowsLinePositionAndFill)
{
    ZoomText z(nullptr);
    EXPECT_EQ(z.panel("Position"), "keine Eingaben");
    EXPECT_EQ(z.panelTipp("Position"), "keine Eingaben");
    EXPECT_EQ(z.panel("Prozent"), "0%");
    EXPECT_EQ(z.panel("Status"), "Bereit");

    z.Text->setMaxLength(12);
    z.Text->setPlainText("ab\ncd");  // six characters with the line break as CR LF
    const struct {
        int position;  // in the editor's own text, where a line break is one character
        const char* panel;
        const char* tipp;
    } faelle[] = {
        {3, " 2. Zeile,  5 / 6 Zeichen ", "2. Zeile   5 / 6 Zeichen"},
        {2, " 1. Zeile,  3 / 6 Zeichen ", "1. Zeile   3 / 6 Zeichen"},
        {5, " 2. Zeile,  6 / 6 Zeichen ", "2. Zeile   6 / 6 Zeichen"},
        {0, " 1. Zeile,  1 / 6 Zeichen ", "1. Zeile   1 / 6 Zeichen"},
    };
    for (const auto& f : faelle) {
        cursorAuf(z, f.position);
        EXPECT_EQ(z.panel("Position"), f.panel) << f.position;
        EXPECT_EQ(z.panelTipp("Position"), f.tipp) << f.position;
    }
    // Six characters of a maximum length of 12 gives 50%.
    EXPECT_EQ(z.panel("Prozent"), "50%");
}

TEST_F(ZoomTextTest, DateTimeKeysAndFontSteps)
{
    platform::setUhrFest(QDateTime(QDate(2026, 12, 14), QTime(9, 5)));
    ZoomText z(nullptr);
    z.show();
    z.Text->setPlainText("Termin XY");
    QTextCursor c = z.Text->textCursor();
    c.setPosition(7);
    c.setPosition(9, QTextCursor::KeepAnchor);
    z.Text->setTextCursor(c);
    QTest::keyClick(z.Text, Qt::Key_D, Qt::ControlModifier);
    // The date replaces the selected "XY" and is followed by a blank, and the time is then
    // inserted after it in the same way.
    EXPECT_EQ(z.Text->toPlainText(), "Termin 14.12.2026 ");
    QTest::keyClick(z.Text, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(z.Text->toPlainText(), "Termin 14.12.2026 09:05 ");

    // Button 2 sets 12 points, button 1 makes the font larger and button 0 smaller.
    z.befFontSize[2]->click();
    EXPECT_DOUBLE_EQ(z.Text->font().pointSizeF(), 12);
    z.befFontSize[1]->click();
    EXPECT_GT(z.Text->font().pointSizeF(), 12);
    z.befFontSize[0]->click();
    z.befFontSize[0]->click();
    EXPECT_LT(z.Text->font().pointSizeF(), 12);
}

TEST_F(ZoomTextTest, OkAndCloseKeepTheFontSizeCancelWritesNothing)
{
    library::IniSchreiben("", "", "ZoomFntSize", "1450");
    {
        ZoomText z(nullptr);
        EXPECT_DOUBLE_EQ(z.Text->font().pointSizeF(), 14.5);
        z.show();
        z.befAbbrechen->click();
        // Cancel hides the dialog, ticks Abbruch and leaves the stored 1450 untouched.
        EXPECT_TRUE(z.Abbruch->isChecked());
        EXPECT_FALSE(z.isVisible());
        EXPECT_EQ(library::IniLesen("", "", "ZoomFntSize", ""), "1450");
    }
    for (const bool schliessen : {false, true}) {
        ZoomText z(nullptr);
        z.befFontSize[2]->click();
        z.show();
        if (schliessen)
            z.close();
        else
            z.befOk->click();
        EXPECT_FALSE(z.Abbruch->isChecked());
        EXPECT_FALSE(z.isVisible());
        // After a reset to 12 points, OK and closing both store 1200.
        EXPECT_EQ(library::IniLesen("", "", "ZoomFntSize", ""), "1200");
        // The stored value is restored so the next pass starts from the same state.
        library::IniSchreiben("", "", "ZoomFntSize", "1450");
    }
}

TEST_F(ZoomTextTest, OpensOverTheMainWindowAndStaysOnTheScreen)
{
    QWidget haupt;
    haupt.setGeometry(3000, 3000, 600, 400);
    ZoomText z(&haupt);
    // The size is 90% of the 600 × 400 parent, giving 540 × 360.
    EXPECT_EQ(z.size(), QSize(540, 360));
    // The parent lies far off screen, yet the dialog must end up fully on it.
    EXPECT_GE(z.x(), 0);
    EXPECT_GE(z.y(), 0);
    const QSize schirm = haupt.screen()->size();
    EXPECT_LE(z.x() + z.width(), schirm.width());
    EXPECT_LE(z.y() + z.height(), schirm.height());
}
