/*
 * Checks how the main window takes its font, colours, layout share and window placement from the
 * INI settings, and how it writes them back. Each test writes keys with setze before starten, so
 * Form_Load reads them. Stored keys are read with ini after EinstellungenSpeichern. Tests that
 * start several windows destroy each one and call library::InstanzFreigeben before the next start.
 */
#include "tests/mainwin/MainFixture.h"

#include "platform/gui/Gui.h"

#include <QFrame>
#include <QMenuBar>
#include <QPlainTextEdit>

using namespace kalvomir;
using platform::gui::twips;

class MainEinstellungenTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        // One record, so the list and the fields have something to show.
        termineSchreiben({satz("17.12.2026", "a")});
    }
    // Reads the Active colour group, the one a shown, active window paints with. The role defaults
    // to Text; Base gives the background.
    static QColor text(const QWidget* w, QPalette::ColorRole rolle = QPalette::Text)
    {
        return w->palette().color(QPalette::Active, rolle);
    }
};

TEST_F(MainEinstellungenTest, ListFontFromTheSettings)
{
    // Each case pairs the raw SchriftGröße and SchriftFett texts with the expected size and
    // weight. 29.5 is taken, but 30 and 48 both give 12.75, and the non-number "abc" gives 12.
    // "True", "1" and "-1" count as bold; "nein" and "False" do not.
    const struct {
        const char* groesse;
        const char* fett;
        double punkte;
        bool istFett;
    } faelle[] = {{"9.75", "True", 9.75, true}, {"30", "1", 12.75, true},     {"48", "nein", 12.75, false},
                  {"29.5", "False", 29.5, false}, {"abc", "-1", 12, true}};
    for (const auto& fall : faelle) {
        setze("SchriftGröße", fall.groesse);
        setze("SchriftFett", fall.fett);
        auto& w = starten();
        EXPECT_DOUBLE_EQ(w.ListeAnzeige->font().pointSizeF(), fall.punkte) << fall.groesse;
        EXPECT_EQ(w.ListeAnzeige->font().bold(), fall.istFett) << fall.fett;
        // The message field follows the list's size and weight.
        EXPECT_EQ(w.STMeldung->font().pointSizeF(), w.ListeAnzeige->font().pointSizeF());
        EXPECT_EQ(w.STMeldung->font().bold(), fall.istFett);
        // Destroying the window and calling InstanzFreigeben lets the next case start a new window
        // that reads the keys again.
        fenster.reset();
        library::InstanzFreigeben();
    }
}

TEST_F(MainEinstellungenTest, ListColoursSpreadToTheFields)
{
    setze("SchriftName", "DejaVu Sans Mono");
    // Colour keys hold a number with red in the lowest byte. 255 is pure red; 65535 has red and
    // green at 255, which is yellow.
    setze("SchriftVordergrundFarbe", "255");
    setze("SchriftHintergrundFarbe", "65535");
    auto& w = starten();
    const QColor rot(255, 0, 0), gelb(255, 255, 0);
    EXPECT_EQ(text(w.ListeAnzeige), rot);
    EXPECT_EQ(text(w.ListeAnzeige, QPalette::Base), gelb);
    // Every input field, the message field included, gets both colours through Text and Base.
    for (QWidget* feld : std::initializer_list<QWidget*>{w.STDatum, w.SKVon, w.SKBis, w.SKFilter, w.SKZyklus,
                                                         w.SKAdresse, w.STMeldung}) {
        EXPECT_EQ(text(feld), rot) << feld->objectName().toStdString();
        EXPECT_EQ(text(feld, QPalette::Base), gelb) << feld->objectName().toStdString();
    }
    // The two labels paint through WindowText and Window instead of Text and Base.
    for (QLabel* l : {w.SBVon, w.SBBis}) {
        EXPECT_EQ(text(l, QPalette::WindowText), rot);
        EXPECT_EQ(text(l, QPalette::Window), gelb);
    }
    // Only the message field takes the list's font.
    EXPECT_EQ(w.STMeldung->font().family(), "DejaVu Sans Mono");
    EXPECT_NE(w.STDatum->font().family(), "DejaVu Sans Mono");

    // What the settings dialog sets on the list is stored at the end.
    QPalette p = w.ListeAnzeige->palette();
    p.setColor(QPalette::Text, QColor(0, 0, 128));
    w.ListeAnzeige->setPalette(p);
    QFont f = w.ListeAnzeige->font();
    f.setPointSizeF(9.75);
    f.setItalic(true);
    w.ListeAnzeige->setFont(f);
    w.EinstellungenSpeichern();
    // The dark blue (0, 0, 128) has its blue in the third byte, so it is stored as 128 × 65536 =
    // 8388608. The untouched background stays 65535.
    EXPECT_EQ(ini("SchriftVordergrundFarbe"), QString::number(128 * 65536));
    EXPECT_EQ(ini("SchriftHintergrundFarbe"), "65535");
    EXPECT_EQ(ini("SchriftGröße"), "9.75");
    // Italic set in the dialog is stored as "True".
    EXPECT_EQ(ini("SchriftKursiv"), "True");
    EXPECT_EQ(ini("SchriftName"), "DejaVu Sans Mono");
}

TEST_F(MainEinstellungenTest, AColourThatIsNoNumberLeavesTheColour)
{
    setze("SchriftVordergrundFarbe", "rot");
    auto& w = starten();
    // A colour key that is no number leaves the application's default text colour in place.
    EXPECT_EQ(text(w.ListeAnzeige), QApplication::palette().color(QPalette::Text));
    w.EinstellungenSpeichern();
    // On save the key no longer holds "rot" but the number the window writes then.
    EXPECT_EQ(ini("SchriftVordergrundFarbe"), "-2147483640");
}

TEST_F(MainEinstellungenTest, LayoutFollowsTheMessageShare)
{
    auto& w = starten();
    // The menu bar's height is added to the window so that the area below it is exactly 6600 twips
    // high.
    const int menue = w.menuBar()->height();
    const struct {
        const char* anteil;
        // The heights match 1440 twips plus a share of 6600. 10 gives 1440 + 660 = 2100, 15 gives
        // 2430, and 12.5 gives 2232, as 12 % would. Both 5 and 60 give 2760, as 20 % would, and 50
        // gives 3000 rather than 1440 + 3300.
        int rahmenHoehe;  // twips
    } faelle[] = {{"15", 2430}, {"60", 2760}, {"5", 2760}, {"10", 2100}, {"50", 3000}, {"12.5", 2232}};
    // The status line's row of its own lies above the bar's row of 350 twips: the frame
    // keeps its distance to it.
    const int statusZeile =
        w.statusBar()->height() - qMax(twips(345), w.statusBar()->fontMetrics().height() + 6);
    for (const auto& fall : faelle) {
        setze("TxtEingabeGr", fall.anteil);
        // Form_Resize is called by hand after the resize so that the share just written takes
        // effect at this size.
        w.resize(twips(9255), twips(6600) + menue);
        w.Form_Resize();
        // The frame's top sits above its own height and the 350-twip bar row, e.g. 6600 − 2430 −
        // 350 = 3820 for share 15.
        const int oben = 6600 - fall.rahmenHoehe - 350;
        EXPECT_EQ(w.Rahmen->geometry(),
                  QRect(twips(120), twips(oben) - statusZeile, twips(9015), twips(fall.rahmenHoehe)))
            << fall.anteil;
        // The list starts 600 twips down and ends 10 twips above the frame. For share 15 its
        // height is 3820 − 610 = 3210, less the status bar's extra row.
        EXPECT_EQ(w.ListeAnzeige->geometry(),
                  QRect(twips(120), twips(600), twips(9015), twips(oben - 610) - statusZeile))
            << fall.anteil;
        // Inside the frame the message field starts 1320 twips down and keeps 120 twips on each
        // side. Its height is the frame's height less 1440, which is the share part itself.
        EXPECT_EQ(w.STMeldung->geometry(),
                  QRect(twips(120), twips(1320), w.Rahmen->width() - 2 * twips(120), twips(fall.rahmenHoehe - 1440)))
            << fall.anteil;
    }

    // Narrow or low windows keep the widths or the heights.
    setze("TxtEingabeGr", "15");
    w.Form_Resize();
    QRect liste = w.ListeAnzeige->geometry(), rahmen = w.Rahmen->geometry();
    // Shrinking to 7000 twips leaves the list and frame widths as they were at 9255.
    w.resize(twips(7000), w.height());
    EXPECT_EQ(w.ListeAnzeige->width(), liste.width());
    EXPECT_EQ(w.Rahmen->width(), rahmen.width());
    // There the status bar gives its text a row of its own, and the frame rose above it.
    QCoreApplication::processEvents();
    liste = w.ListeAnzeige->geometry();
    rahmen = w.Rahmen->geometry();
    w.resize(twips(12000), twips(5000));
    // The width follows the wider window with 120-twip margins, 12000 − 240. At only 5000 twips
    // high, the frame's top, its height and the list's height stay as they were.
    EXPECT_EQ(w.ListeAnzeige->width(), twips(12000 - 240));
    EXPECT_EQ(w.Rahmen->geometry().top(), rahmen.top());
    EXPECT_EQ(w.Rahmen->height(), rahmen.height());
    EXPECT_EQ(w.ListeAnzeige->height(), liste.height());
}

TEST_F(MainEinstellungenTest, WindowIsKeptOnTheScreenAndRestored)
{
    setze("KalvomirForm_Weite", "9000");
    setze("KalvomirForm_Höhe", "7000");
    setze("KalvomirForm_Links", "1500");
    setze("KalvomirForm_Oben", "750");
    auto& w = starten();
    // Size and position keys are in twips. At 15 twips per pixel, 1500 and 750 give the position
    // 100, 50.
    EXPECT_EQ(w.size(), QSize(twips(9000), twips(7000)));
    EXPECT_EQ(w.pos(), QPoint(100, 50));

    w.move(-40, -30);
    // After the move past the top-left corner, the resize brings the window back to 0, 0.
    w.resize(w.width() + 15, w.height());
    EXPECT_EQ(w.pos(), QPoint(0, 0));

    // A minimised window keeps the stored size and position.
    w.EinstellungenSpeichern();
    const QString weite = ini("KalvomirForm_Weite");
    // Saving while minimised keeps the earlier values: the width stays, and the top is the 0
    // stored before.
    w.showMinimized();
    w.resize(300, 300);
    w.EinstellungenSpeichern();
    EXPECT_EQ(ini("KalvomirForm_Weite"), weite);
    EXPECT_EQ(ini("KalvomirForm_Oben"), "0");
}
