/*
 * Tests the formula assistant and the functions behind it. FormelEintraege yields 13 built-in
 * entries followed by the lines of a user formula file, and FormelTeil cuts the formula from an
 * entry. The tests check that each shipped formula evaluates, which take-over buttons a selection
 * enables, and how the index stored under Wiz_Formel_Last is restored. The helpers waehlen and
 * imBlatt drive the list and answer the month sheet that a dated take-over opens. The last test
 * goes through the main window's menu entry and checks that the formula reaches the message field
 * and the stored record.
 */
#include "dialogs/FormelAssistent.h"

#include "dialogs/Eintragen.h"
#include "library/forms/Monatsblatt.h"
#include "store/MeldungFormeln.h"

#include "tests/mainwin/MainFixture.h"

#include <QPushButton>
#include <QTreeWidget>

using namespace dialogs;

class FormelAssistentTest : public MainFixture {
protected:
    // Selects by top-level index; later tests rely on this to change which take-over buttons are
    // enabled.
    static void waehlen(FormelAssistent& a, int index)
    {
        a.Liste->setCurrentItem(a.Liste->topLevelItem(index));
    }
    // The next month sheet picks the date and tells what it was started with.
    static void imBlatt(const QString& datum, QString* start = nullptr, QString* bezug = nullptr)
    {
        // Only registers a handler for the next month sheet, so it must be called before the click
        // that opens it. The arguments are captured by value because the handler runs later,
        // inside that click.
        imNaechstenDialog<library::Monatsblatt>([datum, start, bezug](library::Monatsblatt* b) {
            EXPECT_EQ(b->windowTitle(), "Wählen Sie ein Datum für den Termin");
            if (start)
                *start = b->Datum->text();
            if (bezug)
                *bezug = b->befSwitch[1]->text();
            b->Datum->setText(datum);
            b->befOk->click();
        });
    }
};

TEST_F(FormelAssistentTest, BuiltInEntriesThenTheLinesOfTheFile)
{
    // No user file exists yet, so only the 13 built-in entries come back; indices 6, 8 and 12 are
    // the empty separator lines.
    const QStringList eingebaut = FormelEintraege(appDir() + "/Formeln.txt");
    ASSERT_EQ(eingebaut.size(), 13);
    EXPECT_EQ(eingebaut[0], "{Diff:}\tDifferenz in automatisch skalierter Form");
    EXPECT_EQ(eingebaut[5], "{DiffJa2:}\tDifferenz in Jahren ohne Ausgabe von »Jahre«");
    EXPECT_EQ(eingebaut[7], "{ZyklusZähler:1}\tZählt die Zyklen des Termins");
    EXPECT_EQ(eingebaut[11], "[1+1;0.00]\tBerechnung mit Formatierung");
    for (const int leer : {6, 8, 12})
        EXPECT_EQ(eingebaut[leer], "") << leer;

    // Named in another letter case, with an empty line and a damaged one.
    QFile f(appDir() + "/formeln.TXT");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file name's letter case differs from the one asked for at 133. The data has CRLF line
    // ends, an empty line, control characters including an embedded NUL, and a last line without a
    // line end.
    const char daten[] = "{Diff:}\tBis zum Urlaub\r\n\r\n{M}\r\n[2*3\x01\x00;0]\tkaputt\x1b[0m\r\nletzte ohne Ende";
    // sizeof minus one drops only the literal's terminating NUL, so the embedded NUL is written to
    // the file.
    f.write(daten, sizeof(daten) - 1);
    f.close();
    const QStringList alle = FormelEintraege(appDir() + "/Formeln.txt");
    EXPECT_EQ(alle.mid(0, 13), eingebaut);
    // The control characters are dropped but the printable text around them stays, as in
    // "[2*3;0]\tkaputt[0m". The empty line stays as an empty entry, and the last line is read
    // without a line end.
    EXPECT_EQ(alle.mid(13), QStringList({"{Diff:}\tBis zum Urlaub", "", "{M}", "[2*3;0]\tkaputt[0m", "letzte ohne Ende"}));

    const struct {
        const char* eintrag;
        const char* formel;
    } teile[] = {{"{Diff:}\tText", "{Diff:}"}, {"{M}", "{M}"}, {"", ""}, {"a\tb\tc", "a"}, {"\tnur Text", ""}};
    for (const auto& t : teile)
        EXPECT_EQ(FormelTeil(QString::fromUtf8(t.eintrag)), QString::fromUtf8(t.formel)) << t.eintrag;
}

TEST_F(FormelAssistentTest, TheShippedFormulasAllWork)
{
    // Skips the 13 built-in entries, so only the shipped file's own lines are checked.
    const QStringList zeilen = FormelEintraege(QStringLiteral(DORVEX_SHIPPED_DATA "/Formeln.txt")).mid(13);
    ASSERT_GE(zeilen.size(), 8);
    for (const QString& zeile : zeilen) {
        if (zeile.isEmpty())
            continue;
        EXPECT_TRUE(zeile.contains('\t')) << zeile.toStdString();
        // Placeholders ending in ":}" take a reference date, so one is filled in: "{Diff:}"
        // becomes "{Diff:15.06.1990}".
        const QString formel = FormelTeil(zeile).replace(":}", ":15.06.1990}");
        const QString ergebnis = store::MeldungFormelnAuswerten(formel, QDate(2026, 12, 14), "14.12.2026");
        EXPECT_FALSE(ergebnis.isEmpty() || ergebnis.contains("???") || ergebnis.contains('%') ||
                     ergebnis.contains('[') || ergebnis.contains('{'))
            << formel.toStdString() << " -> " << ergebnis.toStdString();
    }
    // Worked example: {J} gives the year 2026, and 2026 minus 1990 is 36, shown without decimals
    // because of ";0".
    EXPECT_EQ(store::MeldungFormelnAuswerten("[{J}-1990;0]", QDate(2026, 12, 14), "14.12.2026"), "36");
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(FormelAssistentTest, SelectionDecidesTheTakeOverButtons)
{
    FormelAssistent a;
    EXPECT_EQ(a.windowTitle(), "Formel-Assistent");
    EXPECT_EQ(a.Liste->currentItem(), a.Liste->topLevelItem(0));
    EXPECT_EQ(a.Liste->topLevelItem(1)->text(1), "Differenz in Werktagen (Mo bis Sa ohne Feiertage)");
    EXPECT_TRUE(a.befOk->isDefault());
    const struct {
        int index;
        bool ohne, mit;
    } faelle[] = {{0, true, true}, {5, true, true}, {6, false, false}, {7, true, false}, {9, true, false},
                  {11, true, false}, {12, false, false}};
    for (const auto& f : faelle) {
        waehlen(a, f.index);
        EXPECT_EQ(a.befTakeIt[0]->isEnabled(), f.ohne) << f.index;
        EXPECT_EQ(a.befTakeIt[1]->isEnabled(), f.mit) << f.index;
    }
}

TEST_F(FormelAssistentTest, LastEntryIsSelectedAgain)
{
    // A user file whose own difference placeholder takes a date like the built-in ones.
    schreibeDatei(appDir() + "/Formeln.txt", {"{Diff:}\tBis zum Urlaub", "[7*6]"});
    const struct {
        const char* gespeichert;
        int index;
    } faelle[] = {{"9", 9}, {"13", 13}, {" 14", 14}, {"15", 0}, {"-1", 0}, {"Hallo", 0}, {"8.6", 9}};
    for (const auto& f : faelle) {
        setze("Wiz_Formel_Last", f.gespeichert);
        FormelAssistent a;
        EXPECT_EQ(a.Liste->indexOfTopLevelItem(a.Liste->currentItem()), f.index) << f.gespeichert;
    }
    setze("Wiz_Formel_Last", "13");
    FormelAssistent a;
    // Index 13 is the user file's first line. Its ":}" placeholder enables the dated take-over
    // just like the built-in ones.
    EXPECT_EQ(a.Liste->currentItem()->text(1), "Bis zum Urlaub");
    EXPECT_TRUE(a.befTakeIt[1]->isEnabled());
}

TEST_F(FormelAssistentTest, TakeOversGoInAtTheCursorAndAreRemembered)
{
    FormelAssistent a;
    a.show();
    imBlatt("24.12.2024");
    waehlen(a, 3);
    // The dated take-over opens the sheet modally inside the click; the handler set at 205 answers
    // it, and the index is stored at once.
    a.befTakeIt[1]->click();
    EXPECT_EQ(ini("Wiz_Formel_Last"), "3");
    waehlen(a, 10);
    a.befTakeIt[0]->click();
    // Both take-overs are inserted in click order, each followed by a blank.
    EXPECT_EQ(a.txtFormel->text(), "{DiffTa:24.12.2024} [1+1;0] ");
    EXPECT_EQ(ini("Wiz_Formel_Last"), "10");

    // At the cursor, in place of the selection.
    a.txtFormel->setSelection(0, 20);
    waehlen(a, 9);
    // The first 20 characters are exactly "{DiffTa:24.12.2024} " (8 + 10 + 2), so that text is
    // replaced by "[1+1] ".
    a.Liste_DblClick();
    EXPECT_EQ(a.txtFormel->text(), "[1+1] [1+1;0] ");
    EXPECT_EQ(ini("Wiz_Formel_Last"), "9");
    EXPECT_EQ(a.focusWidget(), a.txtFormel);

    // A separator takes nothing over.
    waehlen(a, 8);
    a.Liste_DblClick();
    EXPECT_EQ(a.txtFormel->text(), "[1+1] [1+1;0] ");
    // A separator is not stored either; the last remembered index stays 9.
    EXPECT_EQ(ini("Wiz_Formel_Last"), "9");

    a.befOk->click();
    EXPECT_FALSE(a.isVisible());
    // OK hides the dialog but keeps the text for whoever reads it afterwards.
    EXPECT_EQ(a.txtFormel->text(), "[1+1] [1+1;0] ");
}

TEST_F(FormelAssistentTest, CancelAndCloseHandBackNothing)
{
    // The three ways out are the cancel button, close and Escape; each must clear txtFormel so the
    // caller gets nothing.
    for (const int weg : {0, 1, 2}) {
        FormelAssistent a;
        a.show();
        a.befTakeIt[0]->click();
        ASSERT_EQ(a.txtFormel->text(), "{Diff:} ");
        if (weg == 0)
            a.befAbbrechen->click();
        else if (weg == 1)
            a.close();
        else
            QTest::keyClick(&a, Qt::Key_Escape);
        EXPECT_FALSE(a.isVisible()) << weg;
        EXPECT_EQ(a.txtFormel->text(), "") << weg;
    }
}

TEST_F(FormelAssistentTest, TheMessageReceivesTheFormula)
{
    termineSchreiben({satz("20.12.2026", "Weihnachtsfeier in")});
    dialogs::FensterEintragen(kalvomir::fenster());
    auto& w = starten();
    ASSERT_TRUE(w.mnuFormelAssistent->isVisible());
    EXPECT_EQ(w.mnuFormelAssistent->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    w.ListeAnzeige_Click();
    // Moving the cursor to the end makes the take-over append to the existing message.
    QTextCursor c = w.STMeldung->textCursor();
    c.movePosition(QTextCursor::End);
    w.STMeldung->setTextCursor(c);

    QString start, bezug;
    imNaechstenDialog<FormelAssistent>([&start, &bezug](FormelAssistent* a) {
        // The sheet handler is registered inside the assistant handler because the sheet only
        // opens from the assistant's button.
        imBlatt("20.12.2026", &start, &bezug);
        a->befTakeIt[1]->click();
        a->befOk->click();
    });
    w.mnuFormelAssistent->trigger();
    EXPECT_EQ(start, "20.12.2026");
    EXPECT_EQ(bezug, "20.12.2026");
    // The take-over adds no blank between the message and the formula, so the text reads
    // "in{Diff:...}".
    EXPECT_EQ(w.STMeldung->toPlainText(), "Weihnachtsfeier in{Diff:20.12.2026} ");
    EXPECT_TRUE(w.ListeTermine().at(0).endsWith("Weihnachtsfeier in{Diff:20.12.2026}"));

    // No date in the date field: the sheet starts today, without a reference date.
    w.STDatum->setText("kein Datum");
    imNaechstenDialog<FormelAssistent>([&start, &bezug](FormelAssistent* a) {
        imBlatt("01.01.2027", &start, &bezug);
        a->befTakeIt[1]->click();
        a->befAbbrechen->click();
    });
    w.mnuFormelAssistent->trigger();
    // 14.12.2026 is the fixture's today, as in the other tests of this folder.
    EXPECT_EQ(start, "14.12.2026");
    EXPECT_EQ(bezug, library::Monatsblatt::KeinBezug);
    // The assistant was cancelled after its take-over, so the message is unchanged.
    EXPECT_EQ(w.STMeldung->toPlainText(), "Weihnachtsfeier in{Diff:20.12.2026} ");

    // A cancel inserts nothing and keeps the selected text; only the selection goes.
    c = w.STMeldung->textCursor();
    c.setPosition(0);
    // Selects the first 15 characters to check that a cancel clears the selection without deleting
    // the selected text.
    c.setPosition(15, QTextCursor::KeepAnchor);
    w.STMeldung->setTextCursor(c);
    imNaechstenDialog<FormelAssistent>([](FormelAssistent* a) { a->befAbbrechen->click(); });
    w.mnuFormelAssistent->trigger();
    EXPECT_EQ(w.STMeldung->toPlainText(), "Weihnachtsfeier in{Diff:20.12.2026} ");
    EXPECT_FALSE(w.STMeldung->textCursor().hasSelection());
    EXPECT_TRUE(w.ListeTermine().at(0).endsWith("Weihnachtsfeier in{Diff:20.12.2026}"));
}
