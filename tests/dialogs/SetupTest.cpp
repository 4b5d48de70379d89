/*
 * Exercises the settings dialog from end to end: each test builds a fresh dialogs::Setup against
 * the ini file that SetUp seeds, drives its controls, then reads back through library::IniLesen
 * what Ok, Esc or the close box wrote. The fixture fixes the login-name source and the known user,
 * so building the dialog alone leaves the file byte for byte unchanged, and it places four day
 * files in the application folder for the file list. Several tests then run the output side (sun
 * times, message output) on the written keys, to show the dialog's values reach it. The recorded
 * message boxes, sounds and opened files come from DorvexTest as dialoge, klaenge, geoeffnet and
 * starts.
 */
#include "dialogs/Setup.h"
#include "dialogs/SetupSpeziell.h"

#include "library/Benutzer.h"
#include "library/Ini.h"
#include "output/Sonnenzeiten.h"
#include "output/Terminausgabe.h"
#include "platform/Folders.h"
#include "store/DatenPfade.h"
#include "platform/Sortierung.h"
#include "store/TerminSatz.h"

#include "tests/support/DorvexTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QApplication>
#include <QTest>

#include <algorithm>

using namespace dialogs;

class SetupTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        // The login name comes from this lambda rather than from the machine running the test;
        // TearDown installs an empty function again so later tests do not inherit it.
        library::setAnmeldeNamenQuelle([] { return QStringLiteral("zentrale"); });
        // The user is known, so that reading the name writes nothing.
        schreibeDatei(iniPfad(), {"[Dorvex]", "DirData=" + dataDir(), "[Allgemein]", "User=Zentrale"});
        // The "**" in the description is what ListDCI_Click turns into a line break: the
        // AstroOffDayFilesAndFileFields test expects "Die Feiertage\r\nin Deutschland".
        schreibeDatei(appDir() + "/Feiertag.dci", {"[Allgemein]", "Beschreibung=Die Feiertage**in Deutschland"});
        // These three files carry only an empty section, so they show no info text; by name they
        // sort ahead of Feiertag.dci, which puts Bauern.dci at row 2 and Feiertag.dci at row 3 of
        // ListDCI.
        schreibeDatei(appDir() + "/Astro.dci", {"[Allgemein]"});
        schreibeDatei(appDir() + "/Astro_Mond-Infos.dci", {"[Allgemein]"});
        schreibeDatei(appDir() + "/Bauern.dci", {"[Allgemein]"});
    }
    void TearDown() override
    {
        library::setAnmeldeNamenQuelle({});
        DorvexTest::TearDown();
    }
    // Reads from the program's own ini (empty file argument) and returns "<fehlt>" for an absent
    // key, so the tables can tell a key that was never written from one written empty.
    static QString lies(const char* schluessel, const char* abschnitt = "Dorvex")
    {
        return library::IniLesen("", abschnitt, QString::fromUtf8(schluessel), "<fehlt>");
    }
    static void setze(const char* schluessel, const char* wert, const char* abschnitt = "Dorvex")
    {
        library::IniSchreiben("", abschnitt, QString::fromUtf8(schluessel), QString::fromUtf8(wert));
    }
    // Collects the captions of the selected rows in list order; the comparisons with QStringList
    // rely on that order, not on the order stored in DCIout.
    static QStringList gewaehlt(const dialogs::Setup& s)
    {
        QStringList namen;
        for (int i = 0; i < s.ListDCI->count(); ++i) {
            if (s.ListDCI->item(i)->isSelected())
                namen << s.ListDCI->item(i)->text();
        }
        return namen;
    }
};

// Checks the layout: six captioned tabs in order, tabs wide enough once shown, each named control
// on its page with its caption, the default button, the combo and list contents, and the help
// topic set per page.
TEST_F(SetupTest, EveryPageHoldsItsControls)
{
    dialogs::Setup s(nullptr);
    EXPECT_EQ(s.windowTitle(), "Dorvex - Einstellungen");
    ASSERT_EQ(s.SSTab->count(), 6);
    const char* reiter[] = {"Terminausgabe", "Termineingabe", "Vorgaben", "Sonne, Mond und...", "Sonstiges",
                            "Einzugs-Dateien"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s.SSTab->tabText(i), QString::fromUtf8(reiter[i]));
    // Every tab is as wide as its whole caption.
    s.show();
    // Tab geometry is read only after show(), once the bar has laid out its tabs; a width strictly
    // greater than the caption's advance leaves no caption cut off.
    const QTabBar* leiste = s.SSTab->tabBar();
    for (int i = 0; i < 6; ++i)
        EXPECT_GT(leiste->tabRect(i).width(), leiste->fontMetrics().horizontalAdvance(s.SSTab->tabText(i))) << reiter[i];
    s.hide();

    // The control is looked up by object name inside its own page only, so a control placed on
    // another page fails the ASSERT; the caption is kept with its "&" mnemonic as the widget
    // stores it.
    const struct {
        int seite;
        const char* name;
        const char* text;  // caption of a button, box or page heading; "" for others
    } steuerelemente[] = {
        {0, "Label1", "Grundsätzliche Einstellungen zur Terminausgabe."},
        {0, "OSetEinmal", "Termine nur einmal täglich ausgeben "},
        {0, "OSetSound", "Erkennungsmelodie bei Ausgabe"},
        {0, "OtxtSound", ""},
        {0, "befSuchSnd", "Suche"},
        {0, "OSetRndDat", "Zufallsmeldung ausgeben"},
        {0, "OTxtRndDat", ""},
        {0, "befSuchRnd", "Suche"},
        {0, "oKombiListeAutoPrint", ""},
        {0, "oKombiPrintLieblings", ""},
        {0, "OSetAusNull", "Sofort beenden, wenn keine Termine"},
        {0, "oKombiMsgHead1", ""},
        {0, "OSetUseMeldenAn4Out", "\"Melden an\" berücksichtigen"},
        {1, "Label2", "Grundsätzliche Einstellungen zur Termineingabe."},
        {1, "oSliderMeldSize", ""},
        {1, "OSetNeu2MonBlatt", "Termin neu erstellen startet das &Monatsblatt"},
        {1, "OSetSpeicherAlleGelöschten", "&Speichere auch manuell Gelöschtes"},
        {1, "OSetBestätigeLöschen", "&Bestätigung bei manuellem Löschen"},
        {2, "Label3", "Für einige Eingaben könne Sie die Vorschläge fest vorgeben."},
        {2, "KSetVon", ""},
        {2, "KSetBis", ""},
        {2, "KSetAdresse", ""},
        {2, "BefAdrEdit_1", "&hinzufügen"},
        {2, "BefAdrEdit_0", "&entfernen"},
        {2, "befUserName", "Benutzer&name..."},
        {3, "Label4", "Astronomische Hinweise. Wenn Sie die Hinweise stören, schalten Sie einfach alles aus."},
        {3, "KSetStadt", ""},
        {3, "TSetOrt", ""},
        {3, "TSetBreite", ""},
        {3, "TSetLänge", ""},
        {3, "TSetUT", ""},
        {3, "oMESZauto", "Sommerzeit automatisch berücksichtigen"},
        {3, "OSetMond", "Mondphasen anzeigen"},
        {3, "OSetSonne", "Sonnen Auf- und Untergangszeiten anzeigen"},
        {3, "befNoAstro", "Keine Astro-Hinweise mehr"},
        {4, "BefSchrift", "&Schrift und Farbe..."},
        {4, "befHintergrund", "&Hintergrundfarbe..."},
        {4, "befDatenOrdnerFestlegen", "&Daten-Ordner verlegen..."},
        {5, "Label9", "Wählen Sie aus, welche Einzugs-Dateien bei der Ausgabe berücksichtigt werden sollen."},
        {5, "ListDCI", ""},
        {5, "bezDCIInfo", ""},
    };
    for (const auto& st : steuerelemente) {
        const QString name = QString::fromUtf8(st.name);
        QWidget* w = s.SSTab->widget(st.seite)->findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << st.name;
        const QString text = QString::fromUtf8(st.text);
        // Only buttons (push buttons and check boxes) and labels have their text compared; combo
        // boxes, edits, the slider and the list only have to exist.
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(b->text(), text) << st.name;
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(l->text(), text) << st.name;
        }
    }
    EXPECT_EQ(s.findChild<QPushButton*>("befOk")->text(), "Ok");
    EXPECT_TRUE(s.befOk->isDefault());
    EXPECT_EQ(s.findChild<QPushButton*>("befSetupSpeziell")->text(), "Einstellungen &spezial");

    // The input size slider runs from 10 to 50; the defaults test expects 15 inside that range.
    EXPECT_EQ(s.oSliderMeldSize->minimum(), 10);
    EXPECT_EQ(s.oSliderMeldSize->maximum(), 50);
    EXPECT_EQ(s.oKombiPrintLieblings->count(), 2);
    EXPECT_EQ(s.oKombiPrintLieblings->itemText(1), "Kalenderblatt");
    EXPECT_EQ(s.oKombiListeAutoPrint->itemText(0), "-");
    EXPECT_EQ(s.oKombiListeAutoPrint->count(), 8);
    // The third header entry shows the user's name from the ini, while the stored default in the
    // next test keeps the placeholder "Meldungen für {User}.".
    EXPECT_EQ(s.oKombiMsgHead1->itemText(2), "Meldungen für Zentrale.");
    EXPECT_EQ(s.ListDCI->count(), 4);
    EXPECT_EQ(s.ListDCI->item(2)->text(), "Bauern.dci");
    EXPECT_EQ(s.ListDCI->item(3)->text(), "Feiertag.dci");

    // Switching pages sets the tab widget's HelpContextID property; the last step goes back to
    // page 0, so its topic is checked after another page's topic was set.
    for (const auto& [seite, thema] : std::vector<std::pair<int, int>>{{3, 294}, {4, 293}, {5, 296}, {0, 291}}) {
        s.SSTab->setCurrentIndex(seite);
        EXPECT_EQ(s.SSTab->property("HelpContextID").toInt(), thema);
    }
}

TEST_F(SetupTest, WithoutKeysItShowsTheDefaultsAndOkWritesEveryKey)
{
    dialogs::Setup s(nullptr);
    // Both file edits start disabled because their boxes default to off: the table below expects
    // Sound and ZufallsTermine written as "0".
    EXPECT_FALSE(s.OtxtSound->isEnabled());
    EXPECT_FALSE(s.OTxtRndDat->isEnabled());
    EXPECT_EQ(s.OSetEinmal->checkState(), Qt::Checked);
    EXPECT_EQ(s.oSliderMeldSize->value(), 15);
    EXPECT_EQ(s.TSetBreite->text(), "53.48");
    EXPECT_EQ(s.oKombiPrintLieblings->currentIndex(), 1);
    // Only Feiertag.dci and Astro.dci are preselected; Ok writes them as
    // "Feiertag.dci*Astro.dci*", each name followed by "*", in an order other than the list's.
    EXPECT_EQ(gewaehlt(s), QStringList({"Astro.dci", "Feiertag.dci"}));
    s.show();
    s.befOk->click();
    EXPECT_FALSE(s.isVisible());

    const struct {
        const char* schluessel;
        const char* abschnitt;
        const char* wert;
    } tabelle[] = {
        {"AusgabeNurEinmal", "Dorvex", "1"},
        {"Tagefrüher", "Dorvex", "1T"},
        {"Tagespäter", "Dorvex", "-"},
        {"Sound", "Dorvex", "0"},
        {"SoundFile", "Dorvex", "<fehlt>"},  // left empty: the output keeps its own sound
        {"ZufallsTermine", "Dorvex", "0"},
        {"ZufallsTermineFile", "Dorvex", "Dorvex.Daz"},
        {"TerminAutoPrint2", "Dorvex", "-"},
        {"Lieblingsausdruck", "Dorvex", "1"},
        {"DorvexAusBeiNix", "Dorvex", "0"},
        {"SpeicherAlleGelöschten", "Dorvex", "0"},
        {"BestätigeLöschen", "Dorvex", "1"},
        {"Ostlänge", "Dorvex", "10.25"},
        {"NordBreite", "Dorvex", "53.48"},
        {"UT", "Allgemein", "1"},
        {"Ortsname", "Allgemein", "<fehlt>"},
        {"Mondphase", "Dorvex", "1"},
        {"InfoAstro", "Dorvex", "1"},
        {"Sonnenzeit", "Dorvex", "1"},
        {"MESZ", "Dorvex", "1"},
        {"Neu2MonBlatt", "Dorvex", "1"},
        {"TxtEingabeGr", "Dorvex", "15"},
        {"MsgHeader1", "Dorvex", "Meldungen für {User}."},
        {"UseMeldenAn4Out", "Dorvex", "1"},
        {"DCIout", "Dorvex", "Feiertag.dci*Astro.dci*"},
        {"Zeitzone", "Dorvex", "<fehlt>"},
    };
    // Where the table expects "<fehlt>", Ok left the key out of the file: SoundFile, Ortsname and
    // Zeitzone stay absent when the dialog had nothing for them.
    for (const auto& z : tabelle)
        EXPECT_EQ(lies(z.schluessel, z.abschnitt), QString::fromUtf8(z.wert)) << z.schluessel;
    // The leading blank is stored, not only read back.
    EXPECT_TRUE(leseDatei(iniPfad()).contains("UseMeldenAn4Out= 1"));
}

// Each case stores one value, confirms the untouched dialog with Ok and compares what comes back;
// for example Lieblingsausdruck "5" is pulled back to "1", the last of the two print choices.
TEST_F(SetupTest, StoredValuesAreShownAndWrittenBackInTheirFormat)
{
    const struct {
        const char* schluessel;
        const char* abschnitt;
        const char* gespeichert;
        const char* geschrieben;
    } faelle[] = {
        {"AusgabeNurEinmal", "Dorvex", "2", "1"},          // greyed box
        {"DorvexAusBeiNix", "Dorvex", "2", "2"},           // greyed box kept as 2
        {"Sound", "Dorvex", "1.5", "1"},                   // half to even: 2, greyed
        {"UseMeldenAn4Out", "Dorvex", "5", "1"},
        {"UseMeldenAn4Out", "Dorvex", "0", "0"},
        {"Lieblingsausdruck", "Dorvex", "0", "0"},
        {"Lieblingsausdruck", "Dorvex", "5", "1"},         // kept within the list
        {"InfoAstro", "Dorvex", "0", "1"},                 // follows the moon phases, never read
        {"UT", "Allgemein", "1.5", "1.5"},                 // the fraction is kept
        {"UT", "Allgemein", "5.5", "5.5"},
        {"TxtEingabeGr", "Dorvex", "33", "33"},
        {"TxtEingabeGr", "Dorvex", "70", "20"},            // as the main window reads it
        {"Zeitzone", "Dorvex", "+1", "Eintrag kann gelöscht werden!"},
        {"Zeitzone", "Dorvex", "", ""},
        {"DCIout", "Dorvex", "FEIERTAG.DCI*bauern.dci*Fehlt.dci", "Feiertag.dci*Bauern.dci*"},
        {"SoundFile", "Dorvex", "  /pfad/klang.wav ", "/pfad/klang.wav"},
        {"TerminAutoPrint2", "Dorvex", "Montag", "Montag"},
        {"MsgHeader1", "Dorvex", "Hallo", "Hallo"},
        {"Tagefrüher", "Dorvex", "3T", "3T"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.schluessel) + "=" + f.gespeichert);
        // Rewriting the whole file each round keeps keys written by earlier cases out of the next
        // one.
        schreibeDatei(iniPfad(), {"[Dorvex]", "DirData=" + dataDir(), "[Allgemein]", "User=Zentrale"});
        setze(f.schluessel, f.gespeichert, f.abschnitt);
        {
            // The inner block ends the dialog before the file is read.
            dialogs::Setup s(nullptr);
            s.befOk->click();
        }
        EXPECT_EQ(lies(f.schluessel, f.abschnitt), QString::fromUtf8(f.geschrieben));
        // For this key the raw file line is checked as well, with its blank after "=".
        if (QString(f.schluessel) == "UseMeldenAn4Out") {
            EXPECT_TRUE(leseDatei(iniPfad()).contains(QString("UseMeldenAn4Out= ") + f.geschrieben));
        }
    }
    // Both keys set to "2" load as greyed boxes, though Ok writes only DorvexAusBeiNix back as "2"
    // and turns AusgabeNurEinmal into "1".
    setze("AusgabeNurEinmal", "2");
    setze("DorvexAusBeiNix", "2");
    dialogs::Setup s(nullptr);
    EXPECT_EQ(s.OSetEinmal->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(s.OSetAusNull->checkState(), Qt::PartiallyChecked);
}

TEST_F(SetupTest, ControlsTakeEnterTextAndGreyedStatesAsTheirKindsDo)
{
    setze("DorvexAusBeiNix", "2");
    dialogs::Setup s(nullptr);
    // Enter means "Ok" wherever the focus is.
    for (QPushButton* k : s.findChildren<QPushButton*>())
        EXPECT_EQ(k->autoDefault(), k == s.befOk) << k->objectName().toStdString();
    // Typed text is a value, not a new entry of the list.
    for (QComboBox* k : s.findChildren<QComboBox*>()) {
        // Only the city list and the favourite print choice are pick-only; every combo, editable
        // or not, must use NoInsert.
        const bool editierbar = k != s.KSetStadt && k != s.oKombiPrintLieblings;
        EXPECT_EQ(k->isEditable(), editierbar) << k->objectName().toStdString();
        EXPECT_EQ(k->insertPolicy(), QComboBox::NoInsert) << k->objectName().toStdString();
    }
    // A greyed box comes only from the file: the user's click leaves on and off.
    ASSERT_EQ(s.OSetAusNull->checkState(), Qt::PartiallyChecked);
    // Starting greyed, the clicks cycle Checked, Unchecked, Checked: clicking never brings the
    // greyed state back.
    for (Qt::CheckState erwartet : {Qt::Checked, Qt::Unchecked, Qt::Checked}) {
        s.OSetAusNull->click();
        EXPECT_EQ(s.OSetAusNull->checkState(), erwartet);
    }
    s.befOk->click();
}

TEST_F(SetupTest, OnlyOkAndTheCloseBoxWrite)
{
    const QByteArray vorher = leseBytes(iniPfad());
    {
        dialogs::Setup s(nullptr);
        s.OSetEinmal->setChecked(false);
        s.TSetOrt->setText("Irgendwo");
        // BefAdrEdit[1] is the "&hinzufügen" button; neither it nor befNoAstro writes anything
        // before Ok, so the bytes compared below stay the same.
        s.BefAdrEdit[1]->click();
        s.befNoAstro->click();
    }  // unloaded without Ok
    EXPECT_EQ(leseBytes(iniPfad()), vorher);

    for (const char* weg : {"Esc", "Schließfeld"}) {
        SCOPED_TRACE(weg);
        schreibeDatei(iniPfad(), {"[Dorvex]", "[Allgemein]", "User=Zentrale"});
        dialogs::Setup s(nullptr);
        s.show();
        s.OSetEinmal->setChecked(false);
        if (QString(weg) == "Esc")
            QTest::keyClick(&s, Qt::Key_Escape);
        else
            s.close();
        // After both routes the unchecked box is found as "0" in the file, while entladen() is
        // true only after close() and false after Esc.
        EXPECT_FALSE(s.isVisible());
        EXPECT_EQ(lies("AusgabeNurEinmal"), "0");
        EXPECT_EQ(s.entladen(), QString(weg) != "Esc");
    }
}

TEST_F(SetupTest, RefusedCoordinatesWriteNothingAndKeepTheDialogOpen)
{
    const struct {
        const char* feld;
        const char* text;
        const char* anfang;
    } faelle[] = {
        {"TSetBreite", "abc", "Die nördliche Breite »abc« ist keine Zahl."},
        {"TSetBreite", "53,48,5", "Die nördliche Breite »53,48,5« ist keine Zahl."},
        {"TSetBreite", "", "Die nördliche Breite »« ist keine Zahl."},
        {"TSetLänge", "10.25 O", "Die östliche Länge »10.25 O« ist keine Zahl."},
        {"TSetBreite", "95", "Die nördliche Breite »95« liegt außerhalb"},
        {"TSetUT", "eins", "Die Zeitzone »eins« ist keine Zahl."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        // Clearing the recorded messages lets each case count exactly one refusal message of its
        // own.
        dialoge->leeren();
        const QByteArray vorher = leseBytes(iniPfad());
        dialogs::Setup s(nullptr);
        s.show();
        s.findChild<QLineEdit*>(QString::fromUtf8(f.feld))->setText(QString::fromUtf8(f.text));
        s.befOk->click();
        // A refused value keeps the dialog open, switches to page 3, where the coordinates are,
        // and writes nothing; only the start of the message is compared, because the out-of-range
        // text goes on after "außerhalb".
        EXPECT_TRUE(s.isVisible());
        EXPECT_EQ(s.SSTab->currentIndex(), 3);
        EXPECT_EQ(leseBytes(iniPfad()), vorher);
        ASSERT_EQ(dialoge->gezeigt.size(), 1);
        EXPECT_TRUE(dialoge->gezeigt[0].text.startsWith(QString::fromUtf8(f.anfang)))
            << dialoge->gezeigt[0].text.toStdString();
        s.close();  // the close box refuses as well
        EXPECT_TRUE(s.isVisible());
        EXPECT_EQ(leseBytes(iniPfad()), vorher);
        // Valid values are restored, so in the next case the only wrong field is the one that case
        // sets.
        s.TSetBreite->setText("53.48");
        s.TSetLaenge->setText("10.25");
        s.TSetUT->setText("1");
    }
}

// Decimal commas are turned into points and blanks trimmed: "53,48" becomes "53.48", " 9,99 "
// becomes "9.99" and "-1,5" becomes "-1.5"; the latitude field itself shows the point afterwards.
TEST_F(SetupTest, ADecimalCommaIsStoredAsThePointTheOutputReads)
{
    dialogs::Setup s(nullptr);
    s.show();
    s.TSetBreite->setText("53,48");
    s.TSetLaenge->setText(" 9,99 ");
    s.TSetUT->setText("-1,5");
    s.befOk->click();
    EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join('|').toStdString();
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(lies("NordBreite"), "53.48");
    EXPECT_EQ(lies("Ostlänge"), "9.99");
    EXPECT_EQ(lies("UT", "Allgemein"), "-1.5");
    EXPECT_EQ(s.TSetBreite->text(), "53.48");
}

TEST_F(SetupTest, ChosenCityReachesTheSunTimesOfTheOutput)
{
    // Of five lines, "Kaputt" (latitude "x") and "Ohne" (only three fields) are not offered,
    // leaving München, Nordpunkt and Zwischen in file order.
    schreibeDatei(appDir() + "/Orte.Lst", {"München;48.08;11.35;1", "Nordpunkt;53.48;10.25;2", "Kaputt;x;1;1",
                                           "Ohne;1;2", "Zwischen;50,1;8,4;1,5"});
    setze("NordBreite", "48.08");
    setze("Ostlänge", "11.35");
    const QDateTime tag(QDate(2025, 12, 21), QTime(9, 0));
    // The sun times are computed before the dialog, from the München coordinates set just above,
    // so the comparison after Ok shows a change.
    const QString vorher = dorvex::SonnenzeitenBerechnen(tag)->text;

    dialogs::Setup s(nullptr);
    ASSERT_EQ(s.KSetStadt->count(), 3);
    EXPECT_EQ(s.KSetStadt->itemText(0), "München");
    // Each entry's data is the name followed by 50 blanks and then the rest of its line from the
    // first ";".
    EXPECT_TRUE(s.KSetStadt->itemData(0).toString().startsWith("München" + QString(50, ' ') + ";48.08"));
    // A place with decimal commas is offered; its offset counts as far as it is a number.
    s.KSetStadt->setCurrentIndex(2);
    s.KSetStadt_Click();
    EXPECT_EQ(s.TSetOrt->text(), "Zwischen");
    // The latitude is copied as it stands, comma and all; only Ok converts it to a point, as the
    // previous test shows.
    EXPECT_EQ(s.TSetBreite->text(), "50,1");
    EXPECT_EQ(s.TSetUT->text(), "1");
    s.KSetStadt->setCurrentIndex(1);
    s.KSetStadt_Click();
    EXPECT_EQ(s.TSetOrt->text(), "Nordpunkt");
    EXPECT_EQ(s.TSetBreite->text(), "53.48");
    EXPECT_EQ(s.TSetLaenge->text(), "10.25");
    EXPECT_EQ(s.TSetUT->text(), "2");
    s.befOk->click();

    EXPECT_EQ(lies("OrtsName", "Allgemein"), "Nordpunkt");
    // Written under its own name, as a new key.
    EXPECT_TRUE(leseDatei(iniPfad()).contains("Ortsname=Nordpunkt"));
    const QString nachher = dorvex::SonnenzeitenBerechnen(tag)->text;
    EXPECT_NE(nachher, vorher);
    // Hamburg's place one hour further east of universal time.
    EXPECT_EQ(nachher, "07:40 Sonnenaufgang\r\n15:00 Sonnenuntergang\r\n11:20 Kulmination (MEZ)");

    // The same dialog, hidden by the first Ok, can be changed and confirmed again; with the sun
    // box off the output computes no sun times at all.
    s.OSetSonne->setChecked(false);
    s.befOk->click();
    EXPECT_FALSE(dorvex::SonnenzeitenBerechnen(tag).has_value());
}

TEST_F(SetupTest, RecipientListAddsAndRemovesWithoutDuplicates)
{
    dialogs::Setup s(nullptr);
    s.KSetAdresse->addItem("Alle");
    // Names are matched without regard to case, and an added name keeps its first seven
    // characters, then is trimmed and written with a capital first letter: "HANS MEIER" becomes
    // "Hans me", "  Hans Meier" becomes "Hans"; the list stays sorted, and a successful add or
    // removal clears the edit text.
    const struct {
        const char* text;
        int knopf;
        const char* liste;
        const char* danach;
    } schritte[] = {
        {"alle", 1, "Alle", "alle"},                // already there: nothing happens
        {"HANS MEIER", 1, "Alle|Hans me", ""},
        {"  Hans Meier", 1, "Alle|Hans|Hans me", ""},  // seven characters before trimming
        {"bernd", 1, "Alle|Bernd|Hans|Hans me", ""},
        {"ALLE", 0, "Bernd|Hans|Hans me", ""},
        {"niemand", 0, "Bernd|Hans|Hans me", "niemand"},
    };
    for (const auto& st : schritte) {
        SCOPED_TRACE(st.text);
        s.KSetAdresse->setEditText(QString::fromUtf8(st.text));
        s.BefAdrEdit[st.knopf]->click();
        QStringList liste;
        for (int i = 0; i < s.KSetAdresse->count(); ++i)
            liste << s.KSetAdresse->itemText(i);
        EXPECT_EQ(liste.join('|'), QString::fromUtf8(st.liste));
        EXPECT_EQ(s.KSetAdresse->currentText(), QString::fromUtf8(st.danach));
    }
}

TEST_F(SetupTest, AstroOffDayFilesAndFileFields)
{
    // The last name has no trailing "*", yet all three files are selected.
    setze("DCIout", "Feiertag.dci*Astro.dci*Astro_Mond-Infos.dci");
    dialogs::Setup s(nullptr);
    EXPECT_EQ(gewaehlt(s).size(), 3);
    // Turning astro hints off deselects both Astro files, keeps Feiertag.dci and unchecks moon
    // phases, sun times and automatic summer time.
    s.befNoAstro->click();
    EXPECT_EQ(gewaehlt(s), QStringList({"Feiertag.dci"}));
    EXPECT_EQ(s.OSetMond->checkState(), Qt::Unchecked);
    EXPECT_EQ(s.OSetSonne->checkState(), Qt::Unchecked);
    EXPECT_EQ(s.oMESZauto->checkState(), Qt::Unchecked);

    // Row 3 is Feiertag.dci, whose description is shown with a line break; Bauern.dci has no
    // description, so the label is emptied.
    s.ListDCI_Click(s.ListDCI->item(3));
    EXPECT_EQ(s.bezDCIInfo->text(), "Die Feiertage\r\nin Deutschland");
    s.ListDCI_Click(s.ListDCI->item(2));
    EXPECT_EQ(s.bezDCIInfo->text(), "");
    s.ListDCI_DblClick(s.ListDCI->item(3));
    // The double click opens the file once, recorded by one of the two hooks.
    ASSERT_EQ(geoeffnet.size() + starts.size(), 1);

    // Each file edit follows its box: enabled when checked or greyed, disabled only when
    // unchecked.
    for (QCheckBox* box : {s.OSetSound, s.OSetRndDat}) {
        QLineEdit* feld = box == s.OSetSound ? s.OtxtSound : s.OTxtRndDat;
        box->setCheckState(Qt::PartiallyChecked);
        EXPECT_TRUE(feld->isEnabled());
        box->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(feld->isEnabled());
        box->setCheckState(Qt::Checked);
        EXPECT_TRUE(feld->isEnabled());
    }
}

TEST_F(SetupTest, FileSearchesUserNameAndTheirCancel)
{
    dialogs::Setup s(nullptr);
    s.OtxtSound->setText("alt.wav");
    // With the next file dialog cancelled, the edit keeps its old text and nothing is played.
    dialoge->abbrechen();
    s.befSuchSnd->click();
    EXPECT_EQ(s.OtxtSound->text(), "alt.wav");
    EXPECT_TRUE(klaenge->isEmpty());

    const QString wave = appDir() + "/neu.wav";
    schreibeDatei(wave, {"RIFF"});
    dialoge->datei(wave);
    s.befSuchSnd->click();
    EXPECT_EQ(s.OtxtSound->text(), wave);
    EXPECT_EQ(dialoge->gezeigt.last().titel, "Wählen Sie eine Tondatei");
    // Choosing a sound file plays it at once, recorded as "wave:" plus the path.
    EXPECT_TRUE(klaenge->contains("wave:" + wave)) << klaenge->join(' ').toStdString();

    dialoge->datei("/pfad/spruch.daz");
    s.befSuchRnd->click();
    EXPECT_EQ(s.OTxtRndDat->text(), "/pfad/spruch.daz");
    EXPECT_TRUE(dialoge->gezeigt.last().filter.startsWith("Zufallstermine"));

    const QString vorher = lies("User", "Allgemein");
    dialoge->abbrechen();
    s.befUserName->click();
    EXPECT_EQ(lies("User", "Allgemein"), vorher);
    dialoge->eingabe(QString(120, 'x'));
    s.befUserName->click();
    // A 120-character name is stored cut to 99 characters.
    EXPECT_EQ(lies("User", "Allgemein"), QString(99, 'x'));
}

TEST_F(SetupTest, TheIniEditorsChangesAreNotOverwrittenByOk)
{
    setze("Tagefrüher", "1T");
    dialogs::Setup s(nullptr);
    QStringList schluessel;
    // The zero-delay timer fires inside the modal editor's event loop, since the click below
    // blocks until the editor closes; it collects the key list, enters "  5T " for Tagefrüher,
    // writes it with befLesen[1] and cancels.
    QTimer::singleShot(0, [&schluessel] {
        auto* editor = qobject_cast<SetupSpeziell*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        for (int i = 0; i < editor->txtSchluessel->count(); ++i)
            schluessel << editor->txtSchluessel->itemText(i);
        editor->txtSchluessel->setEditText("Tagefrüher");
        editor->txtEintrag->setEditText("  5T ");
        editor->befLesen[1]->click();
        editor->befAbbrechen->click();
    });
    s.befSetupSpeziell->click();
    // The four extra key names take their places in the sorted list of the section's keys.
    for (const char* name : {"Berechnungen", "DefFilter", "DefVonBis", "DefZyklen"})
        EXPECT_TRUE(schluessel.contains(QString::fromUtf8(name))) << name;
    // A stable sort with the program's alphabetical comparison must leave the editor's list
    // unchanged, so the four extra names stand in order among the section's keys.
    QStringList sortiert = schluessel;
    std::stable_sort(sortiert.begin(), sortiert.end(),
                     [](const QString& a, const QString& b) { return platform::alphabetischVergleichen(a, b) < 0; });
    EXPECT_EQ(schluessel, sortiert);
    // The value is stored trimmed, the dialog's KSetVon shows it, and the later Ok keeps "5T"
    // rather than writing back the "1T" the dialog loaded.
    EXPECT_EQ(lies("Tagefrüher"), "5T");
    EXPECT_EQ(s.KSetVon->currentText(), "5T");
    s.befOk->click();
    EXPECT_EQ(lies("Tagefrüher"), "5T");
}

TEST_F(SetupTest, F1OpensTheHelpTopicOfTheFocusedPage)
{
    schreibeDatei(appDir() + "/Dorvex.htm", {"<html></html>"});
    dialogs::Setup s(nullptr);
    s.show();
    s.activateWindow();
    // Key clicks reach the focused field only once the window is really active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    const struct {
        int seite;
        QWidget* feld;
        const char* anker;
    } faelle[] = {{3, s.TSetBreite, "#294"}, {5, s.ListDCI, "#296"}, {0, s.befSetupSpeziell, "#1009"}};
    for (const auto& f : faelle) {
        geoeffnet.clear();
        s.SSTab->setCurrentIndex(f.seite);
        f.feld->setFocus();
        QTest::keyClick(f.feld, Qt::Key_F1);
        ASSERT_EQ(geoeffnet.size(), 1) << f.anker;
        EXPECT_TRUE(geoeffnet[0].endsWith(f.anker)) << geoeffnet[0].toStdString();
    }
    s.befOk->click();
}

TEST_F(SetupTest, TheOutputPlaysTheSoundChosenInTheDialog)
{
    platform::setAppName(QStringLiteral("Dorvex"));
    store::DatenPfadeSetzen();
    // The data file holds one appointment for "Alle" on 14.12.2026, so the message output has
    // something to show and a reason to play the sound.
    schreibeDatei(dataDir() + "/Dorvex.DzD",
                  {"..Kalvomir 99.090388", store::TerminSatzBilden({"14.12.2026", "-", "-", "-", "-", "Alle", "heute"})});
    const QString wave = appDir() + "/Glocke.wav";
    schreibeDatei(wave, {"RIFF"});
    // Each call builds a fresh output object and runs the message output on it, so it reads the
    // ini as the dialog last wrote it.
    const auto ausgabe = [] {
        dorvex::Terminausgabe a;
        dorvex::MeldungenAusgeben(a);
    };
    {
        dialogs::Setup s(nullptr);
        s.OSetSound->setChecked(true);
        dialoge->datei(wave);
        s.befSuchSnd->click();
        s.befOk->click();
    }
    // The search already played the file, so the record is cleared to count only what the output
    // plays.
    klaenge->clear();
    ausgabe();
    EXPECT_TRUE(klaenge->contains("wave:" + wave)) << klaenge->join(' ').toStdString();

    {
        dialogs::Setup s(nullptr);
        // The second dialog shows the stored path; switching the box off alone stops the output
        // from playing it, though the path stays.
        EXPECT_EQ(s.OtxtSound->text(), wave);
        s.OSetSound->setChecked(false);
        s.befOk->click();
    }
    klaenge->clear();
    ausgabe();
    EXPECT_FALSE(klaenge->contains("wave:" + wave));
}
