#include "tests/mainwin/MainFixture.h"
#include "platform/gui/StatusPanel.h"

#include <QFrame>
#include <QStatusBar>

using platform::gui::StatusPanelLabel;

class MainStatusTest : public MainFixture {};

// The lines that a merge or a reload writes into the "Status" panel are read whole in the
// window of its usual size, without a tooltip: the panel has a row of its own, the frame
// of the fields stays above the bar, and nothing moves as the lines come and go.
TEST_F(MainStatusTest, ALongStatusLineIsShownWholeAtTheUsualSize)
{
    termineSchreiben({satz("20.12.2030", "Weihnachtsfeier")});
    auto& w = starten();
    const QSize ueblich = w.size();
    auto* status = w.statusBar()->findChild<StatusPanelLabel*>("Status");
    ASSERT_NE(status, nullptr);
    const auto* rahmen = w.findChild<QFrame*>("Rahmen");
    ASSERT_NE(rahmen, nullptr);
    const auto rahmenUnten = [&] { return rahmen->mapTo(&w, QPoint(0, rahmen->height())).y(); };
    const auto leisteOben = [&] { return w.statusBar()->mapTo(&w, QPoint(0, 0)).y(); };
    const int hoehe = w.statusBar()->height();
    const int untenVorher = rahmenUnten();
    ASSERT_LE(untenVorher, leisteOben());

    for (const char* zeile : {"Gespeichert mit den Terminen einer anderen Station: 2 neu, 1 geändert, 1 gelöscht.",
                              "Gespeichert über die Fassung einer anderen Station; von dort kam kein Termin hinzu.",
                              "Um 12:13 Uhr neu geladen: Eine andere Station hat die Termine gespeichert.",
                              "Um 12:13 Uhr neu geladen: der angezeigte Termin wurde an einer anderen Station "
                              "gelöscht."}) {
        const QString text = QString::fromUtf8(zeile);
        SCOPED_TRACE(zeile);
        w.panelSetzen("Status", text);
        EXPECT_TRUE(warten([&] { return status->sichtbarerText() == text; })) << status->sichtbarerText().toStdString();
        // One line, within the panel.
        EXPECT_LE(status->fontMetrics().horizontalAdvance(text), status->contentsRect().width());
        EXPECT_TRUE(status->isVisible());
        EXPECT_TRUE(warten([&] { return rahmenUnten() <= leisteOben(); }));
        EXPECT_EQ(w.size(), ueblich);
        EXPECT_EQ(w.statusBar()->height(), hoehe);
        EXPECT_EQ(rahmenUnten(), untenVorher);
    }

    w.panelSetzen("Status", "Bereit");
    EXPECT_TRUE(warten([&] { return status->sichtbarerText() == "Bereit"; }));
    EXPECT_EQ(w.statusBar()->height(), hoehe);
    EXPECT_EQ(rahmenUnten(), untenVorher);
}
