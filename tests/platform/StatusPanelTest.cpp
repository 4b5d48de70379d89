#include "platform/gui/Gui.h"
#include "platform/gui/StatusPanel.h"

#include "tests/support/DorvexTest.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>

using platform::gui::StatusPanelLabel;

TEST(StatusPanelTest, LongTextIsCutVisiblyAndShownWholeAsTooltip)
{
    QMainWindow fenster;
    platform::gui::statusLeisteAnlegen(&fenster, {{"Status", "Allgemeiner Hinweis"}, {"Zeit", "Uhrzeit", " 09:30 "}});
    fenster.resize(300, 200);
    fenster.show();
    QApplication::processEvents();
    auto* status = fenster.statusBar()->findChild<StatusPanelLabel*>("Status");
    ASSERT_NE(status, nullptr);

    const QString lang = "Auf welchen Stationen soll der Termin ausgegeben werden? Bitte wählen Sie einen Empfänger.";
    status->setText(lang);
    EXPECT_TRUE(status->sichtbarerText().endsWith(QChar(0x2026))) << status->sichtbarerText().toStdString();
    QHelpEvent frage(QEvent::ToolTip, QPoint(5, 5), status->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(status, &frage);
    EXPECT_EQ(QToolTip::text(), lang);
    QToolTip::hideText();

    status->setText("Bereit");
    EXPECT_EQ(status->sichtbarerText(), "Bereit");
    EXPECT_EQ(status->toolTip(), "Allgemeiner Hinweis");
}

// A path cut in its middle keeps the file's name whole as long as the panel holds it,
// then at least the name's end.
TEST(StatusPanelTest, APathCutInItsMiddleKeepsItsFileName)
{
    StatusPanelLabel panel;
    panel.setAuslassung(Qt::ElideMiddle);
    const QString pfad = "Meldungen gespeichert in /home/anna/Eigene Dateien/Terminplanung/Dezember/Meldungen.txt";
    panel.setText(pfad);
    const QFontMetrics masse = panel.fontMetrics();
    const int name = masse.horizontalAdvance("/Meldungen.txt");
    const struct {
        int breite;
        const char* anfang;
        const char* ende;
    } faelle[] = {
        {masse.horizontalAdvance(pfad) + 10, "Meldungen gespeichert in /home", "/Meldungen.txt"},
        {name + masse.horizontalAdvance("Meldungen…Dezember"), "Meld", "/Meldungen.txt"},
        {name / 2, "…", "txt"},
    };
    for (const auto& fall : faelle) {
        panel.resize(fall.breite, 20);
        const QString sichtbar = panel.sichtbarerText();
        EXPECT_TRUE(sichtbar.startsWith(QString::fromUtf8(fall.anfang))) << sichtbar.toStdString();
        EXPECT_TRUE(sichtbar.endsWith(QString::fromUtf8(fall.ende))) << sichtbar.toStdString();
        EXPECT_LE(masse.horizontalAdvance(sichtbar), fall.breite) << sichtbar.toStdString();
    }
}

// A line too long for the room beside the other panels takes a row of its own above them
// once the bar has grown; until then (the event loop held by a wait) it stays beside
// them, cut. A line longer than the rows the bar may take is cut at its end, and a path
// cut in its middle keeps its one line.
TEST(StatusPanelTest, ALongLineTakesARowOfItsOwnAboveTheOtherPanels)
{
    QMainWindow fenster;
    QStatusBar* leiste =
        platform::gui::statusLeisteAnlegen(&fenster, {{"Status", "Allgemeiner Hinweis"}, {"Zeit", "Uhrzeit", " 09:30 "}});
    fenster.resize(300, 200);
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    auto* status = leiste->findChild<StatusPanelLabel*>("Status");
    auto* zeit = leiste->findChild<QLabel*>("Zeit");
    const int einzeilig = leiste->height();

    const QString lang = "Gespeichert mit den Terminen einer anderen Station: 2 neu, 1 geändert, 1 gelöscht.";
    platform::gui::panelTextSetzen(leiste, "Status", lang);
    EXPECT_TRUE(status->sichtbarerText().endsWith(QChar(0x2026))) << status->sichtbarerText().toStdString();
    EXPECT_EQ(status->y(), zeit->y());
    EXPECT_TRUE(QTest::qWaitFor([&] { return status->sichtbarerText() == lang; }));
    EXPECT_GT(leiste->height(), einzeilig);
    EXPECT_LE(status->geometry().bottom(), zeit->y());
    EXPECT_EQ(zeit->text(), " 09:30 ");
    EXPECT_EQ(fenster.width(), 300);

    const QString zuLang = QStringList(6, lang).join(' ');
    platform::gui::panelTextSetzen(leiste, "Status", zuLang);
    EXPECT_TRUE(QTest::qWaitFor([&] { return status->sichtbarerText().endsWith(QChar(0x2026)); }));
    EXPECT_TRUE(status->sichtbarerText().startsWith(lang)) << status->sichtbarerText().toStdString();

    const QString pfad = "Meldungen gespeichert in /home/anna/Eigene Dateien/Terminplanung/Dezember/Meldungen.txt";
    platform::gui::panelTextSetzen(leiste, "Status", pfad, Qt::ElideMiddle);
    EXPECT_TRUE(QTest::qWaitFor([&] { return leiste->height() == einzeilig; }));
    EXPECT_TRUE(status->sichtbarerText().endsWith("/Meldungen.txt")) << status->sichtbarerText().toStdString();
    EXPECT_NE(status->sichtbarerText(), pfad);
}
