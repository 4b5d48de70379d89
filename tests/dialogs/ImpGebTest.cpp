/*
 * Tests ImpGeb, the import of birthdays from tab-separated address lists (.dat files) in a folder
 * named under section Quelbor by key DirData or Dir. The fixture hooks ImpGebZeigen and
 * GeburtstagMitAlter into the main window. adressOrdner copies the sample list and sets the folder
 * key, and geburtstagsSatz builds a line with the name in field 1 and the birthday in field 20.
 * The tests cover reading the lists, the disabled state, turning marked entries into yearly
 * appointments with a count message, nothing on cancel, the age wizard and Return not importing.
 */
#include "dialogs/ImpGeb.h"

#include "store/DatenPfade.h"

#include "tests/mainwin/MainFixture.h"

#include <QFile>
#include <QListWidget>

using namespace dialogs;

class ImpGebTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        store::DatenPfadeSetzen();
        // These assignments are what make the main window's menu entries call the import dialog
        // and the birthday wizard.
        kalvomir::fenster().ImpGeb = ImpGebZeigen;
        kalvomir::fenster().WizardGeb = GeburtstagMitAlter;
    }
    QString ordner() const { return root() + "/quelbor"; }
    // The shipped sample list and others in the address folder.
    void adressOrdner(const QString& schluessel)
    {
        QDir().mkpath(ordner());
        QFile::copy(QStringLiteral(DORVEX_TEST_DATA) + "/adressen/Freunde.dat", ordner() + "/Freunde.dat");
        library::IniSchreiben("", "Quelbor", schluessel, ordner());
    }
    static QStringList zeilen(const QListWidget* l)
    {
        QStringList z;
        for (int i = 0; i < l->count(); ++i)
            z << l->item(i)->text();
        return z;
    }
    static QString geburtstagsSatz(const QString& name, const QString& geburtstag)
    {
        // 21 empty fields joined by tabs, with only field 1 (name) and field 20 (birthday) filled.
        QStringList f(21);
        f[1] = name;
        f[20] = geburtstag;
        return f.join('\t');
    }
};

TEST_F(ImpGebTest, TheFirstListIsReadAtOnceFromDirDataOrElseDir)
{
    // With "DirData", Dir points elsewhere yet the lists come from ordner(), so DirData takes
    // precedence over Dir.
    for (const char* schluessel : {"Dir", "DirData"}) {
        adressOrdner(schluessel);
        schreibeDatei(ordner() + "/Zoo.DAT", {geburtstagsSatz("Affe", "1.4.2001")});
        if (QString(schluessel) == "DirData")
            library::IniSchreiben("", "Quelbor", "Dir", root() + "/anderswo");
        ImpGeb d;
        EXPECT_EQ(d.windowTitle(), "Import von Geburtstagen aus Quelbor");
        // "Zoo.DAT" with its capital extension is listed too, and names appear without their
        // extension.
        EXPECT_EQ(zeilen(d.ListeAdr), (QStringList{"Freunde", "Zoo"})) << schluessel;
        EXPECT_EQ(zeilen(d.Liste), (QStringList{QString::fromUtf8("01.02.1965 Quandt, Ilsabé"),
                                                QString::fromUtf8("05.07.???? Brösel"),
                                                QString::fromUtf8("29.02.1964 Märzfeld, Oda"),
                                                "24.12.1960 Dachsbau, Wim"}));
        EXPECT_TRUE(d.markierteZeilen().isEmpty());
        EXPECT_TRUE(d.befOk->isEnabled());
        EXPECT_TRUE(d.bezUebersprungen->isVisibleTo(&d));
        EXPECT_EQ(d.bezUebersprungen->text(), QString::fromUtf8("5 Einträge ohne gültiges Geburtsdatum wurden übersprungen."));

        d.ListeAdr->setCurrentRow(1);
        // Selecting the second list reads it: "1.4.2001" appears as "01.04.2001". With nothing
        // skipped, the label hides.
        EXPECT_EQ(zeilen(d.Liste), QStringList{"01.04.2001 Affe"});
        EXPECT_FALSE(d.bezUebersprungen->isVisibleTo(&d));
        // Both keys and the folder are reset so the next pass starts with an empty configuration.
        library::IniSchreiben("", "Quelbor", "Dir", "");
        library::IniSchreiben("", "Quelbor", "DirData", "");
        QDir(ordner()).removeRecursively();
    }
}

TEST_F(ImpGebTest, NoFolderOrNoListLeavesImportUnavailable)
{
    // First with no folder configured, then with a folder whose only file has a line without a
    // tab. Both leave the list empty and the buttons disabled.
    for (const bool mitOrdner : {false, true}) {
        if (mitOrdner) {
            QDir().mkpath(ordner());
            schreibeDatei(ordner() + "/leer.dat", {"ohne Tabulator"});
            library::IniSchreiben("", "Quelbor", "DirData", ordner());
        }
        ImpGeb d;
        EXPECT_EQ(d.Liste->count(), 0);
        EXPECT_FALSE(d.befOk->isEnabled());
        EXPECT_FALSE(d.befMark[0]->isEnabled());
        EXPECT_FALSE(d.befMark[1]->isEnabled());
    }
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(ImpGebTest, MarkedBirthdaysBecomeYearlyAppointmentsAndAreCounted)
{
    adressOrdner("DirData");
    termineSchreiben({satz("15.12.2026", "Markt")});
    auto& w = starten();
    ASSERT_TRUE(w.mnuImpGeb->isVisible());
    imNaechstenDialog<ImpGeb>([](ImpGeb* d) {
        d->befMark[1]->click();
        // All four were marked by befMark[1]; clicking row 2 unmarks "Märzfeld, Oda", leaving
        // three.
        QTest::mouseClick(d->Liste->viewport(), Qt::LeftButton, {}, d->Liste->visualItemRect(d->Liste->item(2)).center());
        EXPECT_EQ(d->markierteZeilen().size(), 3);
        d->befOk->click();
    });
    w.mnuImpGeb_Click();
    // One existing record plus three appended birthdays.
    ASSERT_EQ(w.ListeTermine().size(), 4);
    const struct {
        const char *datum, *meldung;
    } erwartet[] = {
        {"01.02.1965", "Geburtstag: Quandt, Ilsabé wird {DiffJa:01.02.1965} alt"},
        {"05.07.2026", "Geburtstag: Brösel wird ? alt"},
        {"24.12.1960", "Geburtstag: Dachsbau, Wim wird {DiffJa:24.12.1960} alt"},
    };
    for (int i = 0; i < 3; ++i) {
        const QString s = w.ListeTermine()[i + 1];
        const store::TerminFelder f = store::TerminSatzLesen(s);
        EXPECT_EQ(f.datum, erwartet[i].datum);
        EXPECT_EQ(f.meldung.trimmed(), QString::fromUtf8(erwartet[i].meldung));
        // Each import repeats yearly ("1J"), is reported one day before ("1T") and has the address
        // "Alle".
        EXPECT_EQ(f.zyklus.trimmed(), "1J");
        EXPECT_EQ(f.von.trimmed(), "1T");
        EXPECT_EQ(f.adresse.trimmed(), "Alle");
    }
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Termine importieren");
    EXPECT_EQ(dialoge->gezeigt[0].text, "Es wurden 3 Geburtstage am Ende der Termin-Liste eingefügt.\r\nWenn Sie Ihre "
                                        "Daten speichern, werden die neuen Termine automatisch einsortiert.");

    imNaechstenDialog<ImpGeb>([](ImpGeb* d) {
        d->Liste->item(3)->setSelected(true);
        d->befOk->click();
    });
    w.mnuImpGeb_Click();
    ASSERT_EQ(dialoge->gezeigt.size(), 2);
    // A single import switches the message to the singular.
    EXPECT_TRUE(dialoge->gezeigt[1].text.startsWith("Es wurde 1 Geburtstag am Ende"));
}

TEST_F(ImpGebTest, CancelCloseOrNothingMarkedImportsNothing)
{
    adressOrdner("DirData");
    termineSchreiben({satz("15.12.2026", "Markt")});
    auto& w = starten();
    const qsizetype vorher = w.ListeTermine().size();
    // 0 is cancel, 1 is close, 2 is Escape in the list and 3 is OK with nothing marked. None adds
    // a record or shows a message.
    for (const int art : {0, 1, 2, 3}) {
        imNaechstenDialog<ImpGeb>([art](ImpGeb* d) {
            if (art != 3)
                d->befMark[1]->click();
            if (art == 0)
                d->befAbbrechen->click();
            else if (art == 1)
                d->close();
            else if (art == 2)
                QTest::keyClick(d->Liste, Qt::Key_Escape);
            else
                d->befOk->click();
        });
        w.mnuImpGeb_Click();
        EXPECT_EQ(w.ListeTermine().size(), vorher) << art;
    }
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(ImpGebTest, WizardInsertsTheAgeFormulaAndMakesTheAppointmentYearly)
{
    termineSchreiben({satz("12.08.2027", "Geburtstag Uwe")});
    auto& w = starten();
    ASSERT_TRUE(w.mnuWizardGeb->isVisible());
    // The record keeps no trailing blank; the user types one.
    w.STMeldung->moveCursor(QTextCursor::End);
    QTest::keyClick(w.STMeldung, Qt::Key_Space);
    w.mnuWizardGeb->trigger();
    // The wizard appends "wird {DiffJa:date} alt" using the appointment's date, sets the cycle to
    // 1J and saves both to the record.
    EXPECT_EQ(w.STMeldung->toPlainText(), "Geburtstag Uwe wird {DiffJa:12.08.2027} alt");
    EXPECT_EQ(w.SKZyklus->currentText(), "1J");
    const store::TerminFelder f = store::TerminSatzLesen(w.ListeTermine()[0]);
    EXPECT_EQ(f.meldung.trimmed(), "Geburtstag Uwe wird {DiffJa:12.08.2027} alt");
    EXPECT_EQ(f.zyklus.trimmed(), "1J");

    // A selection is replaced.
    QTextCursor c = w.STMeldung->textCursor();
    c.setPosition(0);
    // The first 10 characters, "Geburtstag", are replaced by the inserted text, with nothing added
    // between it and " Uwe".
    c.setPosition(10, QTextCursor::KeepAnchor);
    w.STMeldung->setTextCursor(c);
    w.mnuWizardGeb_Click();
    EXPECT_EQ(w.STMeldung->toPlainText(), "wird {DiffJa:12.08.2027} alt Uwe wird {DiffJa:12.08.2027} alt");
}

TEST_F(ImpGebTest, EnterImportsNothingSinceNoButtonIsTheDefault)
{
    adressOrdner("Dir");
    ImpGeb d;
    d.show();
    // With no default or auto-default button, Return in the list presses nothing, so the dialog
    // stays open with result 0.
    for (const QPushButton* k : d.findChildren<QPushButton*>()) {
        EXPECT_FALSE(k->isDefault()) << k->objectName().toStdString();
        EXPECT_FALSE(k->autoDefault()) << k->objectName().toStdString();
    }
    d.befMark[1]->click();
    ASSERT_FALSE(d.markierteZeilen().isEmpty());
    d.Liste->setFocus();
    QTest::keyClick(d.Liste, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.result(), 0);
}
