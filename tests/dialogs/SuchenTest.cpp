#include "dialogs/Suchen.h"

#include "tests/mainwin/MainFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace dialogs;

class SuchenTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        kalvomir::fenster().Suchen = SuchenZeigen;
        termineSchreiben({satz("15.12.2026", "Zahnarzt"), satz("16.12.2026", "Markt"), satz("17.12.2026", "zahnarzt Kontrolle"),
                          satz("18.12.2026", "Chor")});
    }
    // Runs the find command with the user typing `text` into the dialog and searching.
    void suchenMit(kalvomir::Main& w, const QString& text, bool aufwaerts = false)
    {
        imNaechstenDialog<Suchen>([&](Suchen* d) {
            d->KomSuche->setEditText(text);
            d->OptRichtung[aufwaerts ? 1 : 0]->setChecked(true);
            d->Zeit_Timer();
            d->BefSuche->click();
            if (d->isVisible())
                d->BefAbbruch->click();
        });
        w.PulSuchen_Click();
    }
};

TEST_F(SuchenTest, FindsFromTheLineBehindTheSelectionAndRepeatsAtOnce)
{
    auto& w = starten();
    ASSERT_EQ(w.AktuellerIndex(), 0);
    suchenMit(w, "ZAHNARZT");
    EXPECT_EQ(w.AktuellerIndex(), 2);
    EXPECT_EQ(w.STMeldung->toPlainText(), "zahnarzt Kontrolle");
    EXPECT_EQ(w.LetzterSuchtext, "ZAHNARZT");
    // The history keeps nine places; those that no search filled yet stay empty.
    EXPECT_EQ(ini("Suche"), "ZAHNARZT;;;;;;;;;");

    // The repeat searches at once, without the user, on from the line found.
    w.PulSuchenWdhg_Click();
    EXPECT_EQ(w.AktuellerIndex(), 0);
    EXPECT_EQ(w.SucheWiederholen, 0);

    suchenMit(w, "chor", true);
    EXPECT_EQ(w.AktuellerIndex(), 3);
    EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join('|').toStdString();
}

TEST_F(SuchenTest, AMissIsToldAndTheDialogStaysForTheUser)
{
    auto& w = starten();
    bool offen = false;
    imNaechstenDialog<Suchen>([&](Suchen* d) {
        d->KomSuche->setEditText("Urlaub");
        d->Zeit_Timer();
        d->BefSuche->click();
        offen = d->isVisible();
        EXPECT_EQ(d->Rueckgabe->text(), "-1");
        d->BefAbbruch->click();
    });
    w.PulSuchen_Click();
    EXPECT_TRUE(offen);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, "Suche nach »Urlaub« war erfolglos.");
    EXPECT_EQ(w.AktuellerIndex(), 0);
    EXPECT_EQ(w.LetzterSuchtext, "Urlaub");
}

TEST_F(SuchenTest, HistoryOfNineAndTheSearchTextOfTheCommandLine)
{
    auto& w = starten({"gehezu:markt"});
    // The first paint searched from the second entry.
    EXPECT_TRUE(warten([&] { return w.AktuellerIndex() == 1; }));
    EXPECT_EQ(w.GeheZuText, "");

    for (int i = 1; i <= 10; ++i)
        suchenMit(w, QStringLiteral("Wort%1").arg(i));
    auto* dialog = w.findChild<Suchen*>("Suchen");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->KomSuche->count(), 9);
    EXPECT_EQ(dialog->KomSuche->itemText(0), "Wort10");
    EXPECT_TRUE(ini("Suche").startsWith("Wort10;Wort9;"));
    // An empty text cannot be searched.
    dialog->KomSuche->setEditText("");
    dialog->Zeit_Timer();
    EXPECT_FALSE(dialog->BefSuche->isEnabled());
}

TEST_F(SuchenTest, TheHandedOverTextIsSearchedAsItStands)
{
    termineSchreiben({satz("15.12.2026", "Zahnarzt"), satz("16.12.2026", "Fragen über Fragen"),
                      satz("17.12.2026", "Raum 512"), satz("18.12.2026", "Rechnung [320*0.30;0.00] Euro"),
                      satz("19.12.2026", "Frage? Antwort"), satz("20.12.2026", "Raum #12")});
    const struct {
        const char* argument;
        int treffer;
    } faelle[] = {
        {"/GeheZu:[320*0.30;0.00 ", 3},  // no valid pattern
        {"/GeheZu:Frage?         ", 4},  // "?" would match the "n" of "Fragen"
        {"/GeheZu:Raum #         ", 5},  // "#" would match the digit 5
    };
    // A start search that misses leaves the dialog open for the user: it is closed here.
    QTimer wache;
    wache.setInterval(20);
    QObject::connect(&wache, &QTimer::timeout, [] {
        auto* d = qobject_cast<Suchen*>(QApplication::activeModalWidget());
        if (d && d->Rueckgabe->text() == "-1")
            d->BefAbbruch->click();
    });
    for (const auto& f : faelle) {
        fenster.reset();
        library::InstanzFreigeben();
        dialoge->leeren();
        wache.start();
        auto& w = starten({QString::fromUtf8(f.argument)});
        EXPECT_TRUE(warten([&] { return w.AktuellerIndex() == f.treffer; })) << f.argument;
        wache.stop();
        EXPECT_TRUE(dialoge->meldungen().isEmpty()) << dialoge->meldungen().join('|').toStdString();
        EXPECT_FALSE(w.SucheWoertlich);
        // What the user types into the dialog afterwards is a pattern again: "#" a digit.
        suchenMit(w, "raum #1");
        EXPECT_EQ(w.AktuellerIndex(), 2) << f.argument;
    }
}
