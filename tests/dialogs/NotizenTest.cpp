#include "dialogs/Notizen.h"

#include "platform/DateiSchreiben.h"
#include "store/DatenPfade.h"

#include "tests/mainwin/MainFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace dialogs;

class NotizenTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        store::DatenPfadeSetzen();
        kalvomir::fenster().Notizen = NotizenZeigen;
    }
    QString notizen() const { return dataDir() + "/Dorvex.Txt"; }
    static QStringList zeilen(const QListWidget* l)
    {
        QStringList z;
        for (int i = 0; i < l->count(); ++i)
            z << l->item(i)->text();
        return z;
    }
    static int gewaehlt(const QListWidget* l)
    {
        return l->currentItem() && l->currentItem()->isSelected() ? l->currentRow() : -1;
    }
    // An address list of the address program in its folder, named in [Quelbor] Dir.
    void adressliste(const QString& name, const QStringList& saetze)
    {
        const QString ordner = root() + "/quelbor";
        QDir().mkpath(ordner);
        schreibeDatei(ordner + "/" + name, saetze);
        library::IniSchreiben("", "Quelbor", "Dir", ordner);
    }
    static QString telefonSatz(const QString& name, const QString& tel, const QString& tel2)
    {
        QStringList f(15);
        f[1] = name;
        f[7] = tel;
        f[12] = tel2;
        return f.join('\t');
    }
};

TEST_F(NotizenTest, WithoutNotesTheAbbreviationsSeedTheListFromTheDataFolder)
{
    schreibeDatei(dataDir() + "/kuerzel.LST", {"z\tZoo", "ohne Tabulator", "b\tBahnhof\tGleis 2", "a\t", "m\tmarkt"});
    Notizen n;
    EXPECT_EQ(zeilen(n.Liste), (QStringList{"", "Bahnhof\tGleis 2", "markt", "Zoo"}));
    EXPECT_EQ(gewaehlt(n.Liste), 0);
    EXPECT_EQ(n.BezPosi->text(), "1/4");
    EXPECT_FALSE(n.ListeAdr->isVisibleTo(&n));
    EXPECT_FALSE(n.TxtSuche->isVisibleTo(&n));
    EXPECT_EQ(n.Zeit->interval(), 500);
    EXPECT_FALSE(n.BefAufnehmen->isEnabled());
    EXPECT_TRUE(n.BefEinfuegen->isEnabled());

    // Notes of their own keep the abbreviations out.
    schreibeDatei(notizen(), {"eigene"});
    Notizen m;
    EXPECT_EQ(zeilen(m.Liste), QStringList{"eigene"});
}

// Without a notes file the list seeded from the abbreviations is the window's own: its
// close writes it, with a note the user added, and beside the notes that another
// station saved meanwhile.
TEST_F(NotizenTest, TheSeededNotesAreWrittenAsTheWindowsOwn)
{
    schreibeDatei(dataDir() + "/Kuerzel.lst", {"z\tZoo", "b\tBahnhof"});
    struct Fall {
        const char* name;
        QString neu;
        QStringList anderswo;  // saved meanwhile by another station, none when empty
        QStringList datei;
    } const faelle[] = {
        {"closed as seeded", "", {}, {"Bahnhof", "Zoo"}},
        {"a note added", "Post", {}, {"Bahnhof", "Post", "Zoo"}},
        {"another station saved meanwhile", "", {"Bank"}, {"Bahnhof", "Bank", "Zoo"}},
        {"both", "Post", {"Bank", "Zoo"}, {"Bahnhof", "Bank", "Post", "Zoo"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QFile::remove(notizen());
        Notizen n;
        if (!f.neu.isEmpty()) {
            n.Text->setText(f.neu);
            n.BefAufnehmen_Click();
        }
        if (!f.anderswo.isEmpty())
            schreibeDatei(notizen(), f.anderswo);
        n.BefEinfuegen_Click();
        EXPECT_EQ(leseDatei(notizen()), f.datei);
    }
}

TEST_F(NotizenTest, StoringDeletingAndTheFileWrittenSorted)
{
    schreibeDatei(notizen(), {"Zahnarzt", "arzt", "Bäcker"});
    Notizen n;
    n.show();
    EXPECT_EQ(zeilen(n.Liste), (QStringList{"arzt", "Bäcker", "Zahnarzt"}));
    n.Text->setText("Bäcker");
    n.Zeit_Timer();
    EXPECT_TRUE(n.BefAufnehmen->isEnabled());
    QTest::keyClick(n.Text, Qt::Key_Return);
    EXPECT_EQ(zeilen(n.Liste), (QStringList{"arzt", "Bäcker", "Bäcker", "Zahnarzt"}));
    EXPECT_EQ(gewaehlt(n.Liste), 2);
    EXPECT_EQ(n.BezPosi->text(), "3/4");
    EXPECT_EQ(n.Text->text(), "");
    // Enter with an empty text stores an empty note, whatever the button shows.
    n.Zeit_Timer();
    EXPECT_FALSE(n.BefAufnehmen->isEnabled());
    QTest::keyClick(n.Text, Qt::Key_Return);
    EXPECT_EQ(zeilen(n.Liste).first(), "");

    n.Liste->setCurrentRow(4);
    n.BefLoeschen_Click();
    EXPECT_EQ(gewaehlt(n.Liste), 3);
    EXPECT_EQ(zeilen(n.Liste), (QStringList{"", "arzt", "Bäcker", "Bäcker"}));
    EXPECT_EQ(n.BezPosi->text(), "4/4");
    // A line from the middle: the next one moves into its place and the count follows.
    n.Liste->setCurrentRow(1);
    n.BefLoeschen_Click();
    EXPECT_EQ(gewaehlt(n.Liste), 1);
    EXPECT_EQ(n.BezPosi->text(), "2/3");
    n.Liste->setCurrentRow(0);
    n.BefLoeschen_Click();
    EXPECT_EQ(n.BezPosi->text(), "1/2");
    EXPECT_EQ(zeilen(n.Liste), (QStringList{"Bäcker", "Bäcker"}));
    n.BefAbbruch->click();
    EXPECT_FALSE(n.isVisible());
    EXPECT_EQ(n.BezUebergabe->text(), "");
    EXPECT_EQ(leseDatei(notizen()), (QStringList{"Bäcker", "Bäcker"}));
}

// Keys go where the focus is: the text field at opening; "&Löschen" never takes it,
// neither by a click nor by Tab, so a blank typed next deletes nothing.
TEST_F(NotizenTest, TypingGoesIntoTheTextAndNeverPressesDelete)
{
    schreibeDatei(notizen(), {"eins", "zwei"});
    Notizen n;
    n.show();
    ASSERT_TRUE(warten([&] { return QApplication::focusWidget() != nullptr; }));
    EXPECT_EQ(QApplication::focusWidget(), n.Text);
    QTest::keyClicks(QApplication::focusWidget(), " neu");
    EXPECT_EQ(n.Text->text(), " neu");
    EXPECT_EQ(zeilen(n.Liste), (QStringList{"eins", "zwei"}));

    n.Liste->setFocus();
    QTest::mouseClick(n.BefLoeschen, Qt::LeftButton);
    EXPECT_EQ(zeilen(n.Liste), QStringList{"zwei"});
    EXPECT_EQ(QApplication::focusWidget(), n.Liste);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(zeilen(n.Liste), QStringList{"zwei"});
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), n.BefLoeschen);
    }
    // Alt+L still deletes (the button shows its press before it acts).
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(warten([&] { return n.Liste->count() == 0; }));
}

TEST_F(NotizenTest, DeletingEveryNoteWritesAnEmptyFile)
{
    schreibeDatei(notizen(), {"eins"});
    Notizen n;
    n.BefLoeschen_Click();
    EXPECT_EQ(n.Liste->count(), 0);
    EXPECT_EQ(gewaehlt(n.Liste), -1);
    n.Zeit_Timer();
    EXPECT_FALSE(n.BefLoeschen->isEnabled());
    EXPECT_FALSE(n.BefEinfuegen->isEnabled());
    n.close();
    EXPECT_EQ(leseBytes(notizen()), QByteArray());
    EXPECT_EQ(n.BezUebergabe->text(), "");
}

TEST_F(NotizenTest, ReadOnlyOrAFileThatCannotBeWrittenLosesNothing)
{
    schreibeDatei(notizen(), {"alt"});
    const QByteArray vorher = leseBytes(notizen());
    library::NurLesenSetzen(true);
    {
        Notizen n;
        n.Text->setText("neu");
        n.BefAufnehmen_Click();
        n.BefEinfuegen_Click();
        EXPECT_EQ(n.BezUebergabe->text(), "neu");
    }
    library::NurLesenSetzen(false);
    EXPECT_EQ(leseBytes(notizen()), vorher);
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());

    // Refused writing: told with the cause; retrying succeeds once the cause is gone.
    platform::setSchreibFehler([](const QString& p) { return p.endsWith("Dorvex.Txt") ? 75 : 0; });
    dialoge->knopf(platform::vbRetry).knopf(platform::vbCancel);
    {
        Notizen n;
        n.Text->setText("neu");
        n.BefAufnehmen_Click();
        n.BefAbbruch_Click();
    }
    EXPECT_EQ(leseBytes(notizen()), vorher);
    ASSERT_EQ(dialoge->gezeigt.size(), 2);
    EXPECT_TRUE(dialoge->gezeigt[0].text.startsWith("Die Notizen konnten nicht gespeichert werden"));
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbExclamation | platform::vbRetryCancel);

    int versuche = 0;
    platform::setSchreibFehler([&versuche](const QString& p) { return p.endsWith("Dorvex.Txt") && versuche++ == 0 ? 75 : 0; });
    dialoge->knopf(platform::vbRetry);
    {
        Notizen n;
        n.Text->setText("neu");
        n.BefAufnehmen_Click();
        n.BefAbbruch_Click();
    }
    platform::setSchreibFehler({});
    EXPECT_EQ(leseDatei(notizen()), (QStringList{"alt", "neu"}));
}

TEST_F(NotizenTest, PhoneListIsLoadedSearchedAndHandedBackWithoutTouchingTheNotes)
{
    schreibeDatei(notizen(), {"Notiz"});
    const QByteArray vorher = leseBytes(notizen());
    adressliste("Verein.DAT", {telefonSatz("Ost", "0711 1", ""), telefonSatz("Nord", "", "0170 2"),
                               telefonSatz("Berg", "06221 3", "0151 4"), telefonSatz("Leer", "", ""),
                               telefonSatz("Anker", "030 5", "")});
    adressliste("arbeit.dat", {telefonSatz("Chef", "1", "")});
    Notizen n;
    n.show();
    ASSERT_TRUE(n.ListeAdr->isVisible());
    EXPECT_TRUE(n.bezListeAdr->isVisible());
    EXPECT_EQ(zeilen(n.ListeAdr), (QStringList{"arbeit", "Verein"}));
    EXPECT_EQ(n.ListeAdr->currentItem() ? n.ListeAdr->currentItem()->isSelected() : false, false);

    n.ListeAdr->setCurrentRow(1);
    QTest::keyClick(n.ListeAdr, Qt::Key_Return);
    EXPECT_EQ(n.TelefonModus, 1);
    EXPECT_EQ(zeilen(n.Liste), (QStringList{"Anker - 030 5", "Berg - 06221 3 oder 0151 4", "Nord - 0170 2",
                                            "Ost - 0711 1"}));
    EXPECT_EQ(n.BezPosi->text(), "Suchtext");
    EXPECT_TRUE(n.TxtSuche->isVisible());
    EXPECT_FALSE(n.Text->isEnabled());
    EXPECT_FALSE(n.BefAufnehmen->isEnabled());
    EXPECT_FALSE(n.BefLoeschen->isEnabled());
    n.Zeit_Timer();
    EXPECT_FALSE(n.BefLoeschen->isEnabled());

    // No line selected and no match: the last line.
    n.TxtSuche->setText("xyz");
    n.TxtSuche_KeyUp();
    EXPECT_EQ(gewaehlt(n.Liste), 3);
    const struct {
        const char* muster;
        int vorher, danach;
    } suchen[] = {
        {"NORD", 3, 2},  // from the line after the selected one, round
        {"o", 2, 3},     // the next line that holds it
        {"ost", 3, 3},   // only the selected line holds it: it stays
        {"", 1, 2},      // an empty pattern is found in the next line
        {"0", 3, 0},
    };
    for (const auto& s : suchen) {
        n.Liste->setCurrentRow(s.vorher);
        n.TxtSuche->setText(s.muster);
        n.TxtSuche_KeyUp();
        EXPECT_EQ(gewaehlt(n.Liste), s.danach) << s.muster;
    }
    n.TxtSuche->clear();
    QTest::keyClicks(n.TxtSuche, "berg");
    EXPECT_EQ(gewaehlt(n.Liste), 1);
    QTest::keyClick(n.TxtSuche, Qt::Key_Return);
    EXPECT_TRUE(n.isVisible());
    n.BefEinfuegen->click();
    EXPECT_EQ(n.BezUebergabe->text(), "Berg - 06221 3 oder 0151 4");
    EXPECT_EQ(leseBytes(notizen()), vorher);
}

TEST_F(NotizenTest, TheChosenLineGoesIntoTheMessageAtTheCaret)
{
    schreibeDatei(notizen(), {"Bus 7:15", "Schirm"});
    termineSchreiben({satz("15.12.2026", "Abfahrt  morgen")});
    auto& w = starten();
    ASSERT_TRUE(w.PulNotizEinfg->isVisible());
    ASSERT_TRUE(w.befSymbol[44]->isVisible());
    QTextCursor c = w.STMeldung->textCursor();
    c.setPosition(8);
    w.STMeldung->setTextCursor(c);
    imNaechstenDialog<Notizen>([&w](Notizen* n) {
        EXPECT_EQ(n->Liste->palette().color(QPalette::Text), w.ListeAnzeige->palette().color(QPalette::Text));
        n->Liste->setCurrentRow(0);
        emit n->Liste->itemDoubleClicked(n->Liste->item(0));
    });
    w.PulNotizEinfg_Click();
    EXPECT_EQ(w.STMeldung->toPlainText(), "Abfahrt Bus 7:15 morgen");
    EXPECT_EQ(store::SatzMeldung(w.ListeTermine()[0]).trimmed(), "Abfahrt Bus 7:15 morgen");

    imNaechstenDialog<Notizen>([](Notizen* n) { QTest::keyClick(n->Liste, Qt::Key_Escape); });
    w.PulNotizEinfg_Click();
    EXPECT_EQ(w.STMeldung->toPlainText(), "Abfahrt Bus 7:15 morgen");
}

TEST_F(NotizenTest, NotesThatCannotBeReadAreNotOverwritten)
{
    // A folder where the notes file should be cannot be read as a file.
    QDir().mkpath(notizen());
    schreibeDatei(dataDir() + "/Kuerzel.lst", {"k\tKürzel"});
    {
        Notizen n;
        ASSERT_EQ(dialoge->gezeigt.size(), 1);
        EXPECT_TRUE(dialoge->gezeigt[0].text.startsWith("Die Notizen können nicht gelesen werden"));
        n.Text->setText("neu");
        n.BefAufnehmen_Click();
        n.BefAbbruch_Click();
    }
    EXPECT_TRUE(QFileInfo(notizen()).isDir());
    EXPECT_EQ(dialoge->gezeigt.size(), 1);
}

// Two stations with their notes windows open: a window that changed nothing writes
// nothing over the other's notes; one that did adds and deletes only its own changes.
TEST_F(NotizenTest, AnotherStationsNotesSavedMeanwhileStay)
{
    schreibeDatei(notizen(), {"Erste Notiz", "Milch"});
    {
        Notizen n;
        schreibeDatei(notizen(), {"Erste Notiz", "Milch", "Zahnarzt anrufen"});
        n.BefAbbruch_Click();
    }
    EXPECT_EQ(leseDatei(notizen()), (QStringList{"Erste Notiz", "Milch", "Zahnarzt anrufen"}));
    {
        Notizen n;
        n.Text->setText("Brot");
        n.BefAufnehmen_Click();
        n.Liste->setCurrentRow(zeilen(n.Liste).indexOf("Milch"));
        n.BefLoeschen_Click();
        // Meanwhile the other station deletes the first note and adds one.
        schreibeDatei(notizen(), {"Milch", "Zahnarzt anrufen", "Bank"});
        n.BefAbbruch_Click();
    }
    EXPECT_EQ(leseDatei(notizen()), (QStringList{"Bank", "Brot", "Zahnarzt anrufen"}));
    {
        // Both stations add the same note: it is there once.
        Notizen n;
        n.Text->setText("Post");
        n.BefAufnehmen_Click();
        schreibeDatei(notizen(), {"Bank", "Brot", "Post", "Zahnarzt anrufen"});
        n.BefAbbruch_Click();
    }
    EXPECT_EQ(leseDatei(notizen()), (QStringList{"Bank", "Brot", "Post", "Zahnarzt anrufen"}));
    {
        // Of a note that stands twice, both delete one: one stays.
        schreibeDatei(notizen(), {"Bäcker", "Bäcker", "Milch"});
        Notizen n;
        n.Liste->setCurrentRow(zeilen(n.Liste).indexOf("Bäcker"));
        n.BefLoeschen_Click();
        schreibeDatei(notizen(), {"Bäcker", "Milch"});
        n.BefAbbruch_Click();
    }
    EXPECT_EQ(leseDatei(notizen()), (QStringList{"Bäcker", "Milch"}));
}
