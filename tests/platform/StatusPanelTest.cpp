#include "platform/gui/Gui.h"
#include "platform/gui/StatusPanel.h"

#include "tests/support/DorvexTest.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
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
