#include "library/gui/Steuerelemente.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

#include <gtest/gtest.h>

using library::gui::Benannt;
using library::gui::MenueAnlegen;
using library::gui::MenueEintrag;

TEST(SteuerelementeTest, ControlsAndMenuEntriesAreFoundByTheirNames)
{
    QMainWindow fenster;
    auto* knopf = Benannt<QPushButton>(&fenster, QStringLiteral("befOk"), QStringLiteral("&Übernehmen"));
    auto* feld = Benannt<QLineEdit>(&fenster, QStringLiteral("txtName"));
    EXPECT_EQ(fenster.findChild<QPushButton*>("befOk"), knopf);
    EXPECT_EQ(knopf->text(), QStringLiteral("&Übernehmen"));
    EXPECT_EQ(fenster.findChild<QLineEdit*>("txtName"), feld);

    QMenu* datei = MenueAnlegen(fenster.menuBar(), QStringLiteral("PulDatei"), QStringLiteral("&Datei"));
    QMenu* extra = MenueAnlegen(datei, QStringLiteral("mnuExtra"), QStringLiteral("&Extra"));
    int gewaehlt = 0;
    QAction* speichern = MenueEintrag(datei, QStringLiteral("PulSpeichern"), QStringLiteral("&Speichern"),
                                      QKeySequence(Qt::CTRL | Qt::Key_S), &fenster, [&gewaehlt] { ++gewaehlt; });
    QAction* ohne = MenueEintrag(extra, QStringLiteral("mnuOhne"), QStringLiteral("Ohne Taste"));
    EXPECT_EQ(fenster.findChild<QMenu*>("PulDatei"), datei);
    EXPECT_EQ(fenster.findChild<QMenu*>("mnuExtra"), extra);
    EXPECT_EQ(fenster.findChild<QAction*>("PulSpeichern"), speichern);
    EXPECT_EQ(speichern->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(ohne->shortcut().isEmpty());
    speichern->trigger();
    ohne->trigger();
    EXPECT_EQ(gewaehlt, 1);
}
