/*
 * Tests reading section and key names from the settings file, and the dialog that edits any of its
 * keys. The file written in SetUp holds a key before any section, a section named twice, one
 * header with a trailing blank, one malformed header and a comment line. The tests check which
 * names are listed, how the dialog shows and sorts them, and how its two buttons read or write a
 * typed key. Missing section or key names are refused with a message.
 */
#include "dialogs/SetupSpeziell.h"

#include "library/Ini.h"
#include "library/Text.h"

#include "tests/support/DorvexTest.h"

#include <QComboBox>
#include <QPushButton>

using namespace dialogs;

class SetupSpeziellTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        // The key before any section, the header "[Quelbor] " with its trailing blank and the
        // header "[a]b]" are cases the readers must not take as ordinary sections.
        schreibeDatei(iniPfad(), {"vorab=1",
                                  "[Allgemein]",
                                  "User=Zentrale",
                                  "[Dorvex]",
                                  "KalenderBlattFuer=Alle",
                                  "Stat_Starts=12",
                                  "Zaehler=Stat_x",
                                  "Sound=1",
                                  "; kommentar = bleibt",
                                  "[Quelbor] ",
                                  "Versteckt=1",
                                  "[Dorvex]",
                                  "Zweiter=2",
                                  "[a]b]",
                                  "Falsch=1"});
    }
    static QStringList eintraege(const QComboBox* k)
    {
        QStringList t;
        for (int i = 0; i < k->count(); ++i)
            t << k->itemText(i);
        return t;
    }
};

TEST_F(SetupSpeziellTest, SectionsAndKeysAsTheFileListsThem)
{
    // Sections are listed in file order with the duplicate kept. Neither "[Quelbor] " nor "[a]b]"
    // is listed.
    EXPECT_EQ(IniAbschnitteLesen(iniPfad()), QStringList({"Allgemein", "Dorvex", "Dorvex"}));
    // The section name matches regardless of case, and keys come from both Dorvex sections.
    // Stat_Starts and Zaehler are left out, while the comment line's text before '=' counts as a
    // key.
    EXPECT_EQ(IniSchluesselLesen(iniPfad(), "DORVEX"),
              QStringList({"KalenderBlattFuer", "Sound", "; kommentar ", "Zweiter"}));
    // The header with a trailing blank does not match "Quelbor", so its key is not found.
    EXPECT_EQ(IniSchluesselLesen(iniPfad(), "Quelbor"), QStringList());
    EXPECT_TRUE(IniAbschnitteLesen(root() + "/fehlt.ini").isEmpty());
}

TEST_F(SetupSpeziellTest, OpensOnTheDorvexSectionOfTheRealFile)
{
    SetupSpeziell d;
    EXPECT_EQ(d.windowTitle(), "Setup spezial");
    ASSERT_EQ(d.txtDatei->count(), 1);
    EXPECT_EQ(d.datei(), iniPfad());
    EXPECT_EQ(d.txtDatei->itemText(0), iniPfad());
    EXPECT_EQ(eintraege(d.txtAbschnitt), QStringList({"Allgemein", "Dorvex", "Dorvex"}));
    EXPECT_EQ(d.txtAbschnitt->currentText(), "Dorvex");
    // The dialog sorts the keys and shows each with only its first letter capitalised, e.g.
    // "KalenderBlattFuer" as "Kalenderblattfuer".
    EXPECT_EQ(eintraege(d.txtSchluessel), QStringList({"; Kommentar ", "Kalenderblattfuer", "Sound", "Zweiter"}));
    EXPECT_EQ(d.findChild<QComboBox*>("txtSchlüssel"), d.txtSchluessel);

    // Choosing a key reads it at once, through the shown name.
    d.txtSchluessel->setCurrentIndex(1);
    // The key is read under its shown spelling, and the lookup still finds KalenderBlattFuer's
    // value "Alle".
    d.txtSchluessel_Click();
    EXPECT_EQ(d.txtEintrag->currentText(), "Alle");
    EXPECT_EQ(eintraege(d.txtEintrag), QStringList({"", "Alle"}));
    EXPECT_TRUE(klaenge->contains("piep:48")) << klaenge->join(' ').toStdString();

    d.txtAbschnitt->setCurrentIndex(0);
    d.txtAbschnitt_Click();
    // Allgemein holds only User, and switching sections empties the entry field.
    EXPECT_EQ(eintraege(d.txtSchluessel), QStringList({"User"}));
    EXPECT_EQ(d.txtEintrag->currentText(), "");
}

TEST_F(SetupSpeziellTest, HiddenKeysCanBeTypedReadAndWritten)
{
    SetupSpeziell d;
    const struct {
        const char* abschnitt;
        const char* schluessel;
        int knopf;
        const char* eintrag;
        const char* meldung;   // "" for none
        const char* danach;    // the stored value afterwards
    } faelle[] = {
        {"Dorvex", "stat_starts", 0, "", "", "12"},
        {"Dorvex", "Stat_Starts", 1, "  13 ", "", "13"},
        {"Dorvex", "Neu", 1, "x", "", "x"},
        {"Dorvex", "", 1, "y", "Kein Schlüssel angegeben.", "<fehlt>"},
        {"", "Sound", 1, "0", "Kein Abschnitt angegeben.", "1"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.schluessel);
        dialoge->leeren();
        d.txtAbschnitt->setEditText(f.abschnitt);
        d.txtSchluessel->setEditText(f.schluessel);
        d.txtEintrag->setEditText(f.eintrag);
        // Button 0 reads the key into the entry field; button 1 writes the entry. Writing "  13 "
        // stores "13", so the entry is trimmed first.
        d.befLesen[f.knopf]->click();
        if (*f.meldung) {
            ASSERT_EQ(dialoge->gezeigt.size(), 1);
            EXPECT_EQ(dialoge->gezeigt[0].text, f.meldung);
            EXPECT_EQ(dialoge->gezeigt[0].titel, "Setup speziell");
        } else {
            EXPECT_TRUE(dialoge->gezeigt.isEmpty());
        }
        // For an empty section or key name the check looks in Dorvex under Neu2, a key that is
        // never written. "<fehlt>" thus shows that nothing was stored, and Sound keeps its 1.
        const QString abschnitt = *f.abschnitt ? f.abschnitt : "Dorvex";
        const QString schluessel = *f.schluessel ? f.schluessel : "Neu2";
        EXPECT_EQ(library::IniLesen(iniPfad(), abschnitt, schluessel, "<fehlt>"), f.danach);
        if (f.knopf == 0) {
            EXPECT_EQ(d.txtEintrag->currentText(), f.danach);
        }
    }
    // A new key shows in the list only when the section is chosen again.
    EXPECT_EQ(d.txtSchluessel->findText("Neu"), -1);
    // Choosing the section again re-reads the file, which makes the key "Neu" written above show
    // up in the list.
    d.txtAbschnitt->setCurrentIndex(d.txtAbschnitt->findText("Dorvex"));
    d.txtAbschnitt_Click();
    EXPECT_NE(d.txtSchluessel->findText("Neu"), -1);

    // Closing the shown dialog hides it.
    d.show();
    d.close();
    EXPECT_FALSE(d.isVisible());
}
