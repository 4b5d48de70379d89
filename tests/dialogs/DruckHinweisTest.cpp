// The notice of where a printout's PDF lies, with the real message boxes: it comes up
// in front of the dialog that printed, and stays in front of the main window after.

#include "dialogs/Altes.h"
#include "dialogs/TageZaehlen.h"

#include "library/gui/Gui.h"
#include "platform/gui/Gui.h"
#include "store/DatenPfade.h"

#include "tests/mainwin/MainFixture.h"

#include <QMessageBox>
#include <QPointer>

using namespace dialogs;

class DruckHinweisTest : public MainFixture {
protected:
    void TearDown() override
    {
        // Whatever the main window asks at its end is answered by the script again.
        dialoge = &platform::dialogSkriptInstallieren();
        MainFixture::TearDown();
    }
    static QMessageBox* hinweis()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->text().contains("PDF-Datei"))
                return box;
        }
        return nullptr;
    }
};

TEST_F(DruckHinweisTest, TheNoticeComesUpInFrontOfTheDialogThatPrinted)
{
    store::DatenPfadeSetzen();
    schreibeDatei(archiv(), {"24.12.1998 Weihnachten", "01.02.1999 Zahnarzt"});
    schreibeDatei(winDir() + "/ZedeRod.ini",
                  {"[Dorvex_Abgelaufenes]", "Automatisch=1", "[Dorvex_Tageszaehler]", "Automatisch=1"});
    auto& w = starten();
    library::gui::installieren();
    platform::gui::installieren();

    const struct {
        const char* name;
        std::function<void()> zeigen;      // opens the dialog modally over the main window
        std::function<void(QDialog*)> drucken;
    } faelle[] = {
        {"Altes", [&w] { AltesZeigen(w); },
         [](QDialog* d) { static_cast<Altes*>(d)->befListeDrucken->click(); }},
        {"TageZaehlen", [&w] { TageZaehlenZeigen(w); },
         [](QDialog* d) {
             auto* z = static_cast<TageZaehlen*>(d);
             z->befOk->click();
             z->befPrint->click();
         }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        QPointer<QMessageBox> box;
        imNaechstenDialog<QDialog>([&](QDialog* d) {
            f.drucken(d);
            box = hinweis();
            ASSERT_FALSE(box.isNull());
            EXPECT_EQ(transientBesitzer(box), d);
            EXPECT_TRUE(box->isVisible());
            d->close();
        });
        f.zeigen();
        // The dialog has gone; the notice stays in front of the main window.
        ASSERT_FALSE(box.isNull());
        EXPECT_EQ(transientBesitzer(box), &w);
        EXPECT_TRUE(box->isVisible());
        box->close();
        QCoreApplication::processEvents();
    }
}
