/*
 * Tests the special-character dialog: the static AlleZeichen set, the set chooser that refills
 * Liste, collecting characters into Text with the copy button, Return and Space, and emptying the
 * text by clearing, cancelling or closing.
 */
#include "dialogs/Sonderzeichen.h"

#include "platform/Codepage.h"

#include "tests/support/DorvexTest.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace dialogs;

class SonderzeichenTest : public DorvexTest {};

TEST_F(SonderzeichenTest, SetsAndTheirCharacters)
{
    const QString alle = Sonderzeichen::AlleZeichen();
    // All 162 characters start with the blank, include the codes passed through platform::Chr and
    // hold no letters or digits.
    EXPECT_EQ(alle.size(), 162);
    EXPECT_EQ(alle.front(), QLatin1Char(' '));
    for (const int code : {127, 129, 141, 143, 144, 157, 0xC4, 0x80})
        EXPECT_TRUE(alle.contains(platform::Chr(code))) << code;
    for (const char* ohne : {"a", "Z", "0", "9"})
        EXPECT_FALSE(alle.contains(QLatin1String(ohne))) << ohne;

    Sonderzeichen s;
    EXPECT_EQ(s.ComboSatz->count(), 7);
    EXPECT_EQ(s.ComboSatz->currentIndex(), 0);
    EXPECT_EQ(s.Liste->count(), 162);
    s.ComboSatz->setCurrentIndex(5);
    s.ComboSatz_Click();
    // Set 5 lists 25 entries, each shown as a blank followed by its character.
    ASSERT_EQ(s.Liste->count(), 25);
    EXPECT_EQ(s.Liste->item(0)->text(), " +");
    EXPECT_EQ(s.Liste->item(24)->text(), QString::fromUtf8(" ¶"));
    EXPECT_EQ(s.ComboSatz->itemText(1), "Deutsch");
    EXPECT_TRUE(s.ComboSatz->itemData(1).toString().startsWith("Deutsch     " + QString(29, ' ') + ";"));
}

TEST_F(SonderzeichenTest, TheSetListShowsTheNamesOnly)
{
    Sonderzeichen s;
    s.show();
    s.ComboSatz->showPopup();
    QWidget* liste = s.ComboSatz->view()->window();
    ASSERT_TRUE(liste->isVisible());
    // As wide as the names need, not as the characters behind them.
    const int namen = s.ComboSatz->fontMetrics().horizontalAdvance("Paarweise");
    EXPECT_LT(liste->width(), 3 * namen + s.ComboSatz->width()) << liste->width();
    s.ComboSatz->hidePopup();
}

TEST_F(SonderzeichenTest, CollectingCopyingAndCancelling)
{
    Sonderzeichen s;
    s.show();
    s.befKopieren->click();  // the blank, first in "Alle"
    s.ComboSatz->setCurrentIndex(1);
    s.ComboSatz_Click();
    s.Liste->setCurrentRow(6);
    // Return and Space both add the current character without moving the row; with the selection
    // cleared, copy adds nothing.
    QTest::keyClick(s.Liste, Qt::Key_Return);
    QTest::keyClick(s.Liste, Qt::Key_Space);
    EXPECT_EQ(s.Liste->currentRow(), 6);
    EXPECT_EQ(s.Text->text(), QString::fromUtf8(" ßß"));

    s.Liste->clearSelection();
    s.befKopieren->click();
    EXPECT_EQ(s.Text->text(), QString::fromUtf8(" ßß"));

    s.BefLoeschen->click();
    EXPECT_EQ(s.Text->text(), "");

    for (const bool schliessen : {false, true}) {
        Sonderzeichen d;
        d.show();
        d.befKopieren->click();
        if (schliessen)
            d.close();
        else
            d.BefAbbruch->click();
        // Cancel and the close box both leave the text empty and hide the dialog.
        EXPECT_EQ(d.Text->text(), "");
        EXPECT_FALSE(d.isVisible());
    }
}
