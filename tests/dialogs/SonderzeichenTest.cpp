#include "dialogs/Sonderzeichen.h"

#include "platform/Codepage.h"

#include "tests/support/DorvexTest.h"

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
    ASSERT_EQ(s.Liste->count(), 25);
    EXPECT_EQ(s.Liste->item(0)->text(), " +");
    EXPECT_EQ(s.Liste->item(24)->text(), QString::fromUtf8(" ¶"));
    EXPECT_TRUE(s.ComboSatz->itemText(1).startsWith("Deutsch     " + QString(29, ' ') + ";"));
}

TEST_F(SonderzeichenTest, CollectingCopyingAndCancelling)
{
    Sonderzeichen s;
    s.show();
    s.befKopieren->click();  // the blank, first in "Alle"
    s.ComboSatz->setCurrentIndex(1);
    s.ComboSatz_Click();
    s.Liste->setCurrentRow(6);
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
        EXPECT_EQ(d.Text->text(), "");
        EXPECT_FALSE(d.isVisible());
    }
}
