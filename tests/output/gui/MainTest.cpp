/*
 * Tests the output window's life cycle: the once-a-day start check, filling the window and its
 * panels at load, the text font from the settings, the orderly end that saves size and statistics,
 * the first tick's output with sun and moon, the automatic end and the layout on resize. Most
 * tests load a window through laden, which sets the command-line arguments before Form_Load reads
 * them. The expectations assume the clock reads 14.12.2026 09:30:00 unless a test fixes another
 * time with setUhrFest.
 */
#include "output/gui/Main.h"

#include "library/Ini.h"
#include "library/NurLesen.h"
#include "output/Sonnenzeiten.h"
#include "output/gui/Bild.h"
#include "platform/Befehlszeile.h"
#include "platform/Clock.h"
#include "platform/Folders.h"

#include "tests/support/DorvexTest.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace dorvex;

class MainTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        platform::setAppName(QStringLiteral("Dorvex"));
        library::NurLesenSetzen(false);
        // An appointment file without records: the first tick finds nothing due.
        schreibeDatei(dataDir() + "/Dorvex.DzD", {"..Kalvomir 99.090388"});
    }
    void TearDown() override
    {
        // Arguments and read-only mode are global, so they are reset for the next test.
        platform::setBefehlsArgumente(QStringList());
        library::NurLesenSetzen(false);
        DorvexTest::TearDown();
    }
    // Reads a key of the main section; <fehlt> marks a key that was never written.
    static QString ini(const char* schluessel) { return library::IniLesen("", "", schluessel, "<fehlt>"); }
    static void setze(const char* schluessel, const QString& wert) { library::IniSchreiben("", "", schluessel, wert); }

    // A loaded window started with the arguments.
    std::unique_ptr<Main> laden(const QStringList& argumente = {})
    {
        // Set before construction because Form_Load reads them.
        platform::setBefehlsArgumente(argumente);
        auto fenster = std::make_unique<Main>();
        fenster->Form_Load();
        return fenster;
    }
};

TEST_F(MainTest, OnceADayEndsBeforeTheWindowAndKeepsTheKey)
{
    // Same day as the clock, at an earlier hour: a plain start counts as a second run today.
    setze("letzte_Ausgabe", "14.12.2026 07:00:00");
    Main fenster;
    platform::setBefehlsArgumente(QStringList());
    // Form_Load ends the program before the window is shown and leaves the stored time unchanged.
    EXPECT_PROGRAMM_ENDE(fenster.Form_Load());
    EXPECT_FALSE(fenster.isVisible());
    EXPECT_EQ(ini("letzte_Ausgabe"), "14.12.2026 07:00:00");

    platform::setUhrFest(QDateTime(QDate(2026, 12, 14), QTime(9, 45, 12)));
    // /N, here in upper case and elsewhere as /n, starts anyway and records the new time.
    auto zweiter = laden({"/N"});
    EXPECT_EQ(ini("letzte_Ausgabe"), "14.12.2026 09:45:12");
    // The automatic end lies one hour after the start here: 09:45:12 plus 1 h gives 10:45:12.
    EXPECT_EQ(zweiter->AutoEndeZeit, QDateTime(QDate(2026, 12, 14), QTime(10, 45, 12)));
}

TEST_F(MainTest, StartUpFillsTheWindow)
{
    auto f = laden();
    EXPECT_EQ(f->windowTitle(), "Dorvex - Terminausgabe");
    EXPECT_EQ(ini("letzte_Ausgabe"), "14.12.2026 09:30:00");
    // The save file name carries the date as yyyyMMdd, so 14.12.2026 gives Dorvex-20261214.txt.
    EXPECT_EQ(f->SpeicherDateiName, "Dorvex-20261214.txt");
    EXPECT_EQ(f->HilfeDatei, appDir() + "/Dorvex.hlp");
    EXPECT_EQ(f->BezSonne->text(), "");
    // Before the first tick, the text and the status panel show a waiting message.
    EXPECT_EQ(f->Text->toPlainText(), "Bitte einen Moment Geduld...");
    EXPECT_EQ(f->panel("Status"), "Bitte einen Moment Geduld");
    EXPECT_EQ(f->panel("Datum"), " Montag, 14. Dezember 2026, 51. Woche ");
    EXPECT_EQ(f->panel("Zeit"), " 09:30 ");
    EXPECT_TRUE(f->findChild<QTimer*>("Zeit")->isActive());
    EXPECT_EQ(f->findChild<QTimer*>("Zeit")->interval(), 1000);
    // Zeit ticks every second for the output work; ZeitUhr ticks every 20 s for the clock panels.
    EXPECT_EQ(f->findChild<QTimer*>("ZeitUhr")->interval(), 20000);
    // Loading recorded a start time in the statistics.
    EXPECT_FALSE(ini("Stat_StartLast").startsWith("<"));
    for (const char* name : {"PulSpeichern", "mnuPrgKalvomir", "PulEnde", "mnuAusgabeHeuteNichtMehr"})
        EXPECT_TRUE(f->findChild<QAction*>(name)->isEnabled()) << name;
    const struct {
        const char* name;
        const char* tipp;
    } knoepfe[] = {{"befSymbol_0", "Programm beenden"},
                   {"befSymbol_2", "Meldungen speichern"},
                   {"befSymbol_54", "Kalvomir (Termin-Eingabe)"},
                   {"befSymbol_55", "Meldungen drucken"},
                   {"befSymbol_65", "Telefonnummer per Modem wählen"}};
    for (const auto& k : knoepfe) {
        const auto* knopf = f->findChild<QToolButton*>(k.name);
        ASSERT_NE(knopf, nullptr) << k.name;
        EXPECT_EQ(knopf->toolTip(), QString::fromUtf8(k.tipp));
        EXPECT_TRUE(knopf->isEnabled()) << k.name;
        EXPECT_FALSE(knopf->icon().isNull()) << k.name;
    }
    // Exactly these five toolbar buttons exist, no more.
    EXPECT_EQ(f->findChildren<QToolButton*>(QRegularExpression("^befSymbol_")).size(), 5);

    // The clock panels follow the clock at the next tick.
    platform::setUhrFest(QDateTime(QDate(2026, 12, 15), QTime(0, 0, 10)));
    // Called directly instead of waiting 20 s for the timer.
    f->ZeitUhr_Timer();
    EXPECT_EQ(f->panel("Datum"), " Dienstag, 15. Dezember 2026, 51. Woche ");
    EXPECT_EQ(f->panel("Zeit"), " 00:00 ");
}

TEST_F(MainTest, ReadOnlyStartEndsWithoutWritingTheLayout)
{
    // The readonly argument switches the window into read-only mode.
    auto f = laden({"readonly"});
    EXPECT_TRUE(f->findChild<QToolButton*>("befSymbol_0")->isEnabled());
    // Neither the output is saved nor the entry program started.
    for (const char* name : {"PulSpeichern", "mnuPrgKalvomir"})
        EXPECT_FALSE(f->findChild<QAction*>(name)->isEnabled()) << name;
    for (const char* name : {"befSymbol_2", "befSymbol_54"})
        EXPECT_FALSE(f->findChild<QToolButton*>(name)->isEnabled()) << name;
    // Nor does a double click into the text start it.
    f->Text->selectAll();
    f->Text_DblClick();
    EXPECT_TRUE(starts.isEmpty());
    // Ending still works, but the window size is not written.
    EXPECT_PROGRAMM_ENDE(f->PulEnde_Click());
    EXPECT_EQ(ini("DorvexForm_Höhe"), "<fehlt>");
}

TEST_F(MainTest, TextFontFromTheSettings)
{
    const struct {
        QString groesse;
        double punkte;
    } faelle[] = {{"40", 12.75}, {"10", 10}, {"", 12}, {"abc", 12}};
    for (const auto& fall : faelle) {
        setze("SchriftGröße", fall.groesse);
        setze("SchriftFett", "True");
        setze("SchriftKursiv", "False");
        // 255 yields pure red (255,0,0), so the lowest byte holds the red part.
        setze("SchriftVordergrundFarbe", "255");
        // An unparsable background keeps the palette's base colour, which is read before
        // FensterEinrichten.
        setze("SchriftHintergrundFarbe", "keine Zahl");
        Main f;
        const QColor hintergrund = f.Text->palette().color(QPalette::Base);
        f.FensterEinrichten();
        EXPECT_DOUBLE_EQ(f.Text->font().pointSizeF(), fall.punkte) << fall.groesse.toStdString();
        EXPECT_TRUE(f.Text->font().bold());
        EXPECT_FALSE(f.Text->font().italic());
        EXPECT_EQ(f.Text->palette().color(QPalette::Text), QColor(255, 0, 0));
        EXPECT_EQ(f.Text->palette().color(QPalette::Base), hintergrund);
    }
}

TEST_F(MainTest, OrderlyEndSavesPositionAndStatistics)
{
    auto f = laden();
    // With Sound 0 the end is silent; with Sound 1 the stop sound plays.
    setze("Sound", "0");
    klaenge->clear();
    EXPECT_PROGRAMM_ENDE(f->PulEnde_Click());
    EXPECT_FALSE(klaenge->contains("stop"));
    // Width and height are stored as pixels times 15, so a width of 900 px is stored as 13500.
    EXPECT_EQ(ini("DorvexForm_Weite"), QString::number(f->width() * 15));
    EXPECT_EQ(ini("DorvexForm_Höhe"), QString::number(f->height() * 15));
    // The application folder is saved as Dir.
    EXPECT_EQ(ini("Dir"), appDir());

    setze("Sound", "1");
    EXPECT_PROGRAMM_ENDE(f->PulEnde_Click());
    EXPECT_TRUE(klaenge->contains("stop"));

    // Closing the window ends the program in the same order.
    bool abbrechen = false;
    // A wrong stored width shows that the close path saves the size again.
    setze("DorvexForm_Weite", "1");
    EXPECT_PROGRAMM_ENDE(f->Form_QueryUnload(abbrechen));
    // Form_QueryUnload sets abbrechen and carries out the end itself.
    EXPECT_TRUE(abbrechen);
    EXPECT_EQ(ini("DorvexForm_Weite"), QString::number(f->width() * 15));
    EXPECT_PROGRAMM_ENDE(f->befSymbol_Click(0));
    // Escape (27) ends the program; Enter (13) does not.
    EXPECT_PROGRAMM_ENDE(f->Form_KeyPress(27));
    EXPECT_NO_THROW(f->Form_KeyPress(13));
}

TEST_F(MainTest, MinimisedWindowKeepsItsSavedPosition)
{
    auto f = laden();
    setze("DorvexForm_Weite", "1234");
    // The size of a minimised window is not saved, so the stored width stays.
    f->showMinimized();
    EXPECT_PROGRAMM_ENDE(f->PulEnde_Click());
    EXPECT_EQ(ini("DorvexForm_Weite"), "1234");
}

TEST_F(MainTest, NoMoreOutputToday)
{
    auto f = laden();
    f->findChild<QAction*>("mnuAusgabeHeuteNichtMehr")->trigger();
    // The entry stores today's date and checks the menu item.
    EXPECT_EQ(ini("AusgabeHeuteNichtMehr"), "14.12.2026");
    EXPECT_TRUE(f->mnuAusgabeHeuteNichtMehr->isChecked());
    platform::setBefehlsArgumente(QStringList({"/n"}));
    Main zweiter;
    // Even /n does not get past the block for today.
    EXPECT_PROGRAMM_ENDE(zweiter.Form_Load());

    platform::setUhrFest(QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    // On the next day the block no longer applies.
    EXPECT_NO_THROW(laden());
}

TEST_F(MainTest, FirstTickDrawsMoonAndSunAndFillsTheSunSection)
{
    auto f = laden();
    // The paint sets the moon redraw request that the first tick serves.
    f->Form_Paint();
    f->Zeit_Timer();
    EXPECT_TRUE(f->AusgabeErledigt);
    EXPECT_EQ(f->MondNeuZeichnen, 0);
    EXPECT_EQ(f->panel("Status"), "Bereit");
    EXPECT_TRUE(f->Text->toPlainText().endsWith("\n*** Ende ***\n"));

    const auto sonne = SonnenzeitenBerechnen(platform::jetzt());
    ASSERT_TRUE(sonne.has_value());
    EXPECT_EQ(f->BezSonneText(), sonne->text);
    EXPECT_EQ(f->AusgabeTeile[7], sonne->text);
    // Part 2 holds the day's messages and part 7 the sun times; with no records, parts 1, 3 and 5
    // stay empty.
    EXPECT_EQ(f->AusgabeTeile[2], "Für heute liegen keine Meldungen vor.\r\n");
    for (int i : {1, 3, 5})
        EXPECT_TRUE(f->AusgabeTeile[size_t(i)].isEmpty());
    EXPECT_TRUE(f->BildMond->property("Tag").toString().startsWith("Mondalter: "));
    EXPECT_TRUE(f->BildMond->property("Tag").toString().endsWith("nehmend~\r\n"));

    // The dial: noon at the bottom is day in December.
    const QImage& dial = f->BildSonne->bild();
    // Bottom centre is cyan for day, top centre dark blue for night.
    EXPECT_EQ(dial.pixelColor(dial.width() / 2, dial.height() * 3 / 4), QColor(0, 255, 255));
    EXPECT_EQ(dial.pixelColor(dial.width() / 2, dial.height() / 4), QColor(0, 0, 128));

    // Later ticks produce no second output.
    f->Zeit_Timer();
    // The output appears once, even after a further tick.
    EXPECT_EQ(f->Text->toPlainText().count("*** Ende ***"), 1);
}

TEST_F(MainTest, MoonRedrawsOnlyAfterARepaint)
{
    auto f = laden();
    const auto weiss = [&] {
        QImage bild(f->BildMond->bild().size(), QImage::Format_RGB32);
        bild.fill(Qt::white);
        f->BildMond->setBild(bild);
    };
    const auto mitteWeiss = [&] { return f->BildMond->bild().pixelColor(15, 15) == QColor(Qt::white); };

    weiss();
    // Without a repaint first, the moon is not redrawn.
    f->MondphaseBerechnen();
    EXPECT_TRUE(mitteWeiss());
    f->Form_Paint();
    // After Form_Paint, one call draws the moon.
    f->MondphaseBerechnen();
    EXPECT_FALSE(mitteWeiss());
    weiss();
    f->MondphaseBerechnen();
    // The second call of this pair finds the request already used up, so the white image stays.
    f->MondphaseBerechnen();
    EXPECT_TRUE(mitteWeiss());

    // Mondphase 0 turns the drawing off, yet the request is still cleared.
    setze("Mondphase", "0");
    f->Form_Paint();
    f->MondphaseBerechnen();
    EXPECT_TRUE(mitteWeiss());
    EXPECT_EQ(f->MondNeuZeichnen, 0);
}

TEST_F(MainTest, EndsItselfAfterTheEndTime)
{
    // 0 hours: the end time equals the start, 09:30:00.
    setze("DorvexAutoEnde", "0");
    auto f = laden();
    f->Zeit_Timer();
    platform::setUhrFest(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0, 900)));
    // 900 ms past the end does not yet end the program; a whole second past it does.
    EXPECT_NO_THROW(f->Zeit_Timer());
    platform::setUhrFest(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 1)));
    EXPECT_PROGRAMM_ENDE(f->Zeit_Timer());

    // 1 hour: the end is 10:30:00, so 10:30:00 still runs and 10:30:01 ends.
    setze("DorvexAutoEnde", "1");
    platform::setUhrFest(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    // /n lets this second load past the output already recorded today.
    auto g = laden({"/n"});
    g->Zeit_Timer();
    platform::setUhrFest(QDateTime(QDate(2026, 12, 14), QTime(10, 30, 0)));
    EXPECT_NO_THROW(g->Zeit_Timer());
    platform::setUhrFest(QDateTime(QDate(2026, 12, 14), QTime(10, 30, 1)));
    EXPECT_PROGRAMM_ENDE(g->Zeit_Timer());
}

TEST_F(MainTest, ResizeLaysOutTextDialAndLabel)
{
    auto f = laden();
    f->resize(900, 640);
    f->show();
    // Lets the show and resize events run the layout.
    QCoreApplication::processEvents();
    const int innen = f->centralWidget()->width();
    // The text field keeps equal margins on its left and right.
    EXPECT_EQ(f->Text->width(), innen - 2 * f->Text->x());
    // The dial sits 8 px from the right edge, and the label ends where the dial begins.
    EXPECT_EQ(f->BildSonne->x() + f->BildSonne->width() + 8, innen);
    EXPECT_EQ(f->BezSonne->x() + f->BezSonne->width(), f->BildSonne->x());
    EXPECT_GT(f->Text->height(), 300);
    EXPECT_LE(f->Text->y() + f->Text->height(), f->centralWidget()->height());
    f->hide();
}
