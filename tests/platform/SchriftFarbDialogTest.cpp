/*
 * Tests the font-and-colour dialog behind platform::schriftDialog by scripting the user through
 * modal windows. imNaechsten queues an action that waits for the next modal window of a given type
 * and then drives it. Calls can nest, so the font dialog's handler can queue one for the colour
 * dialog it is about to open. Each handler must be queued before the call that opens its window,
 * because that call blocks in the window's modal loop.
 */
#include "platform/Dialogs.h"
#include "platform/gui/Gui.h"
#include "platform/gui/SchriftFarbDialog.h"
#include "tests/support/DorvexTest.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using platform::SchriftWahl;
using platform::gui::SchriftFarbDialog;

namespace {

// Runs the action on the next modal window of type T once it is open.
template <typename T>
void imNaechsten(std::function<void(T*)> aktion)
{
    // A zero-delay timer fires only once an event loop runs, which is the modal loop of the dialog
    // opened after this call.
    QTimer::singleShot(0, [aktion] {
        T* d = nullptr;
        // qWaitFor keeps processing events while it polls, for up to 5 s. The assignment inside
        // the predicate keeps the window it finds.
        QTest::qWaitFor([&d] { return (d = qobject_cast<T*>(QApplication::activeModalWidget())); }, 5000);
        if (d) {
            aktion(d);
            return;
        }
        // On a timeout the test fails here instead of blocking.
        ADD_FAILURE() << "not shown: " << T::staticMetaObject.className();
        // Another window in its place is closed, so that the test goes on.
        if (auto* anderer = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            anderer->reject();
    });
}

}  // namespace

// SetUp installs the GUI before every test. vorgabe is the choice each test starts from.
class SchriftFarbDialogTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        platform::gui::installieren();
        vorgabe.name = "DejaVu Sans";
        vorgabe.groesse = 12;
        vorgabe.fett = true;
        vorgabe.unterstrichen = true;
        vorgabe.farbe = 0x0000FF;  // red
    }
    SchriftWahl vorgabe;
};

TEST_F(SchriftFarbDialogTest, TheUserChoosesFontAndTextColour)
{
    SchriftWahl gezeigt;
    // Reads wahl() before any change, so gezeigt holds what the dialog opened with.
    imNaechsten<SchriftFarbDialog>([&](SchriftFarbDialog* d) {
        gezeigt = d->wahl();
        QFont f = d->Schrift->currentFont();
        f.setPointSize(16);
        f.setUnderline(false);
        d->Schrift->setCurrentFont(f);
        // Queued before the click, because click() blocks inside the colour dialog until this
        // handler accepts it.
        imNaechsten<QColorDialog>([](QColorDialog* farben) {
            farben->setCurrentColor(QColor(0, 128, 0));
            farben->accept();
        });
        d->befFarbe->click();
        d->accept();
    });
    SchriftWahl wahl = vorgabe;
    // schriftDialog writes the result into wahl and returns true on accept.
    ASSERT_TRUE(platform::schriftDialog(wahl));
    // The dialog opened with the list's font and colour.
    EXPECT_EQ(gezeigt.name, "DejaVu Sans");
    EXPECT_EQ(gezeigt.groesse, 12);
    EXPECT_TRUE(gezeigt.fett);
    EXPECT_TRUE(gezeigt.unterstrichen);
    EXPECT_EQ(gezeigt.farbe, 0x0000FFu);
    // It hands back what the user chose.
    EXPECT_EQ(wahl.name, "DejaVu Sans");
    // The size and underline come from the font edited above. Bold was left alone, so it stays
    // true.
    EXPECT_EQ(wahl.groesse, 16);
    EXPECT_TRUE(wahl.fett);
    EXPECT_FALSE(wahl.unterstrichen);
    EXPECT_EQ(wahl.farbe, 0x008000u);
}

TEST_F(SchriftFarbDialogTest, AFamilyThatIsNotInstalledOpensAsTheOneStandingInForIt)
{
    // The assert below makes sure this family is absent. ersatz is the family that QFontInfo
    // actually resolves for it.
    vorgabe.name = "Courier New";
    const QString ersatz = QFontInfo(platform::gui::alsFont(vorgabe)).family();
    ASSERT_FALSE(QFontDatabase::families().contains("Courier New"));
    // Constructed without exec(). Only the initial state is checked.
    SchriftFarbDialog d(vorgabe);
    EXPECT_EQ(d.wahl().name, ersatz);
    EXPECT_EQ(d.wahl().groesse, 12);
}

TEST_F(SchriftFarbDialogTest, CancelKeepsFontAndColour)
{
    // The colour dialog is cancelled in both passes. The font dialog is accepted in the first pass
    // and rejected in the second.
    for (const bool farbeAbbrechen : {true, false}) {
        imNaechsten<SchriftFarbDialog>([&](SchriftFarbDialog* d) {
            imNaechsten<QColorDialog>([](QColorDialog* farben) {
                farben->setCurrentColor(Qt::blue);
                farben->reject();
            });
            d->befFarbe->click();
            if (farbeAbbrechen)
                d->accept();
            else
                d->reject();
        });
        SchriftWahl wahl = vorgabe;
        // The return value follows the font dialog: true only when it was accepted. The cancelled
        // colour keeps its original value either way.
        EXPECT_EQ(platform::schriftDialog(wahl), farbeAbbrechen);
        EXPECT_EQ(wahl.farbe, 0x0000FFu);
        EXPECT_EQ(wahl.groesse, 12);
    }
}
