// The real message boxes behind the platform seam, as a user sees them.

#include "platform/Dialogs.h"
#include "platform/gui/Gui.h"
#include "tests/support/DorvexTest.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

// Counts how often a window is taken off the screen.
class VerbergenZaehler : public QObject {
public:
    VerbergenZaehler(QWidget* fenster, int& anzahl) : m_anzahl(anzahl) { fenster->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* ereignis) override
    {
        if (ereignis->type() == QEvent::Hide)
            ++m_anzahl;
        return false;
    }

private:
    int& m_anzahl;
};

}  // namespace

class MeldungTest : public DorvexTest {
protected:
    // The width of the title in the bold font of a title bar, with room for its icon
    // and three buttons.
    static int titelBreite(const QString& titel)
    {
        QFont fett = QApplication::font();
        fett.setBold(true);
        const QFontMetrics masse(fett);
        return masse.horizontalAdvance(titel) + 4 * masse.height();
    }
};

TEST_F(MeldungTest, ABoxIsAtLeastAsWideAsItsTitle)
{
    platform::gui::installieren();
    const QString titel = QStringLiteral("Fehler beim Terminaustausch mit der Datei auf dem Netzlaufwerk");
    int breite = 0;
    QTimer::singleShot(0, [&breite] {
        QMessageBox* box = nullptr;
        QTest::qWaitFor([&box] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); }, 5000);
        if (!box)
            return;
        breite = box->width();
        box->done(0);
    });
    platform::MsgBox("Kurz.", platform::vbOKOnly, titel);
    EXPECT_GE(breite, titelBreite(titel));

    // A notice that the program does not wait for as well; with no window on the screen it
    // comes once the event loop runs.
    platform::Hinweis("Gedruckt.", platform::vbInformation, titel);
    QMessageBox* hinweis = nullptr;
    QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->windowTitle() == titel)
                hinweis = box;
        }
        return hinweis != nullptr;
    });
    ASSERT_NE(hinweis, nullptr);
    EXPECT_GE(hinweis->width(), titelBreite(titel));
    hinweis->close();
}

// A notice of the start, which comes before the program's window is on the screen, does
// not lie behind that window: it comes in front of it once it is shown, also where a
// report of the load (a box that waits for its answer) came in between and the notice
// was shown in front of that report or before it, in the title screen's pause, and
// where it came in front of the title screen, which closes after the window is shown.
TEST_F(MeldungTest, ANoticeOfTheStartComesInFrontOfTheWindowShownAfterIt)
{
    platform::gui::installieren();
    const auto hinweis = [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible() && b->text() == "Beim Start.")
                return b;
        }
        return static_cast<QMessageBox*>(nullptr);
    };
    enum Titelbild { Ohne, Daneben, Besitzer };
    const struct {
        const char* name;
        Titelbild titelbild;
        bool pause;  // the event loop runs before the reports: the notice shows first
        int berichte;
    } faelle[] = {
        {"alone", Ohne, false, 0},
        {"a report of the load", Ohne, false, 1},
        {"two reports", Ohne, false, 2},
        {"the title screen's pause, then a report", Daneben, true, 1},
        {"in front of the title screen", Besitzer, false, 0},
        {"in front of the title screen, then a report", Besitzer, true, 1},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QWidget haupt;
        QWidget titel(nullptr, Qt::SplashScreen);
        if (fall.titelbild != Ohne)
            titel.show();
        platform::Hinweis("Beim Start.", platform::vbInformation, "Start",
                          fall.titelbild == Besitzer ? &titel : nullptr);
        if (fall.pause) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return hinweis(); }));
        }
        for (int i = 0; i < fall.berichte; ++i) {
            // The report is answered once the notice is on the screen in front of it.
            QTimer::singleShot(0, [&] {
                EXPECT_TRUE(QTest::qWaitFor([&] { return hinweis() && QApplication::activeModalWidget(); }, 5000));
                if (auto* bericht = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    bericht->done(0);
            });
            platform::MsgBox("Die Termine konnten nicht geladen werden.", platform::vbOKOnly, "Termine laden");
            EXPECT_NE(hinweis(), nullptr) << "the notice did not come during the report";
        }
        haupt.show();
        titel.close();
        QMessageBox* box = nullptr;
        (void)QTest::qWaitFor([&] { return (box = hinweis()) && transientBesitzer(box) == &haupt; });
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(transientBesitzer(box), &haupt);
        EXPECT_TRUE(box->isVisible());
        box->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !hinweis(); }));
    }
}

TEST_F(MeldungTest, ANoticeStandsInFrontOfItsWindowAndPassesToItsOwnerWhenThatCloses)
{
    platform::gui::installieren();
    const auto hinweis = [](const QString& text) -> QMessageBox* {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->text() == text)
                return box;
        }
        return nullptr;
    };
    QWidget haupt;
    haupt.show();
    auto* dialog = new QDialog(&haupt);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    // A window of the dialog that is not on the screen.
    auto* nebenan = new QWidget(dialog, Qt::Dialog);

    // Named, or else the open modal dialog; a named window that is gone hands it to its owner.
    const struct {
        const char* text;
        QObject* fenster;
    } faelle[] = {{"Benannt.", dialog}, {"Ohne Fenster.", nullptr}, {"Fenster zu.", nebenan}};
    for (const auto& f : faelle) {
        platform::Hinweis(f.text, platform::vbInformation, "Drucken", f.fenster);
        QMessageBox* box = hinweis(f.text);
        ASSERT_NE(box, nullptr) << f.text;
        EXPECT_EQ(transientBesitzer(box), dialog) << f.text;
        EXPECT_TRUE(box->isVisible()) << f.text;
    }
    // The dialog ends: the notices stay on the screen in front of the main window, as
    // they are: taken down and shown again, a window may never come back.
    QPointer<QMessageBox> bleibt = hinweis("Ohne Fenster.");
    int verborgen = 0;
    VerbergenZaehler zaehler(bleibt, verborgen);
    delete dialog;
    ASSERT_FALSE(bleibt.isNull());
    EXPECT_EQ(transientBesitzer(bleibt), &haupt);
    EXPECT_TRUE(bleibt->isVisible());
    EXPECT_EQ(verborgen, 0);
    bleibt->close();
    if (QMessageBox* rest = hinweis("Fenster zu."))
        rest->close();
}
