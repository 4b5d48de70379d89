// The main window on a data folder whose disk or share is not mounted: at the start, at
// the load and at a save, one box says so, and nothing is written into the folder.

#include "tests/mainwin/MainFixture.h"

#include "library/FehlerMelden.h"
#include "library/gui/Gui.h"
#include "tests/support/Dateisysteme.h"
#include "tests/support/EinhaengungPruefen.h"

#include <QApplication>
#include <QDir>
#include <QWheelEvent>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

using namespace kalvomir;

namespace {

const QString kTip = " Vermutlich ist der Datenträger oder die Netzfreigabe mit den Terminen nicht eingehängt. "
                     "Hängen Sie den Datenträger ein oder lassen Sie die Freigabe vom Verwalter des Rechners "
                     "verbinden.";

// Every entry of the folder, the hidden ones (locks, temporaries) too.
QStringList eintraege(const QString& ordner)
{
    return QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

class MainDatentraegerTest : public MainGuiFixture {
protected:
    void schliessen()
    {
        fenster.reset();
        library::InstanzFreigeben();
        library::NurLesenSetzen(false);
    }
    QString punkt() const { return root() + "/platte"; }
};

// The station saved on a disk; then the disk is not mounted and Kalvomir starts on the
// empty mount point. That is no new start: one question says that the disk or share may
// not be there, and until it is answered nothing is written there. "Nein" keeps the run
// read-only, and each save says why; "Ja" starts the list anew there. The automatic
// printout, which nobody may be there to answer, asks nothing and writes nothing.
TEST_F(MainDatentraegerTest, AnEmptyMountPointWhereTheFileWasIsNoNewStart)
{
    const auto frage = [](const QString& ordner) {
        return "Im Daten-Ordner »" + ordner + "« liegt weder die Termindatei noch ihre Sicherungskopie, obwohl "
               "diese Station die Termindatei dort zuletzt gefunden hat." + kTip;
    };
    struct Fall {
        const char* name;
        QStringList argumente;
        int antwort;
    } const faelle[] = {
        {"Nein", {}, platform::vbNo},
        {"Ja", {}, platform::vbYes},
        {"the automatic printout", {"/autoprint"}, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A disk of its own for each case, first used there.
        const QString ordner = punkt() + "-" + f.name;
        setze("DirData", ordner);
        std::optional<Einhaengung> platte(std::in_place, Dateisystem::Tmpfs, ordner);
        EINHAENGUNG_PRUEFEN(*platte);
        // The first start on the disk, with a record saved there.
        auto& erster = starten();
        erster.STMeldung->setFocus();
        QTest::keyClicks(erster.STMeldung, "x");
        QTest::keyClick(&erster, Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(QFileInfo::exists(ordner + "/Dorvex.DzD")) << dialoge->meldungen().join('|').toStdString();
        schliessen();
        platte.reset();
        ASSERT_EQ(eintraege(ordner), QStringList());

        dialoge->leeren();
        if (f.antwort)
            dialoge->knopf(f.antwort);
        if (f.argumente.isEmpty()) {
            starten();
        } else {
            // The run prints once its window is up; what matters here comes before.
            platform::setBefehlsArgumente(f.argumente);
            fenster = std::make_unique<Main>();
            fenster->Form_Load();
        }
        auto& w = *fenster;
        ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join('|').toStdString();
        const platform::DialogAnfrage& box = dialoge->gezeigt[0];
        EXPECT_EQ(box.titel, "Termine laden");
        // Asked, or where nobody may answer, told as the refusal of the load.
        EXPECT_TRUE(box.text.startsWith(f.argumente.isEmpty() ? frage(ordner)
                                                              : "Die Termine wurden nicht geladen.\r\n\r\n" + frage(ordner)))
            << box.text.toStdString();
        if (f.argumente.isEmpty()) {
            EXPECT_EQ(box.art, platform::DialogAnfrage::Meldung);
            EXPECT_EQ(box.stil, platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2);
            EXPECT_TRUE(box.text.endsWith("Soll dort eine neue Terminliste beginnen?")) << box.text.toStdString();
        } else {
            EXPECT_EQ(box.art, platform::DialogAnfrage::Hinweis);
        }
        EXPECT_EQ(w.ListeTermine(), QStringList{store::BeispielSatz});
        if (f.antwort == platform::vbYes) {
            // The user's new start: the sample record is archived, the save writes the file.
            EXPECT_EQ(eintraege(ordner).filter(QRegularExpression("^Dorvex")), QStringList{"Dorvex.Old"});
            QTest::keyClicks(w.STMeldung, "y");
            QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
            EXPECT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join('|').toStdString();
            EXPECT_TRUE(QFileInfo::exists(ordner + "/Dorvex.DzD"));
        } else {
            EXPECT_TRUE(library::NurLesen());
            EXPECT_EQ(eintraege(ordner), QStringList());
            if (f.argumente.isEmpty()) {
                EXPECT_TRUE(w.windowTitle().endsWith(" - nur Leserechte")) << w.windowTitle().toStdString();
                QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
                ASSERT_EQ(dialoge->gezeigt.size(), 2) << dialoge->meldungen().join('|').toStdString();
                EXPECT_EQ(dialoge->gezeigt[1].titel, "Termine speichern");
                EXPECT_TRUE(dialoge->gezeigt[1].text.contains(frage(ordner))) << dialoge->gezeigt[1].text.toStdString();
                // A printout goes to the program folder, not where the disk belongs.
                schreibeDatei(winDir() + "/ZedeRod.ini", {"[Dorvex_EinTermin]", "Automatisch=1"});
                QTest::keyClick(&w, Qt::Key_F2);
                EXPECT_TRUE(QFileInfo::exists(appDir() + "/Dorvex_EinTermin.pdf"));
                EXPECT_EQ(eintraege(ordner), QStringList());
            }
        }
        schliessen();
    }
}

// A data folder that is not there (a folder on a disk that is not mounted, one that never
// was) is told in one box worded as a refusal, not as a fault of the program; the run
// writes nothing, and a save says why in one box.
TEST_F(MainDatentraegerTest, AFolderWhoseDiskIsNotMountedIsToldInOneBoxAtTheLoad)
{
    struct Fall {
        const char* name;
        QString ordner;
        bool aufPlatte;  // the folder was on a disk that is then not mounted
    } const faelle[] = {
        {"a folder on the disk", punkt() + "/daten", true},
        {"a folder that never was", root() + "/fehlt", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        setze("DirData", f.ordner);
        if (f.aufPlatte) {
            const Einhaengung platte(Dateisystem::Tmpfs, punkt());
            EINHAENGUNG_PRUEFEN(platte);
            schreibeDatei(f.ordner + "/Dorvex.DzD", {kKopf, satz("05.01.2027", "a")});
            ASSERT_EQ(starten().ListeTermine(), QStringList{satz("05.01.2027", "a")});
            schliessen();
        }
        dialoge->leeren();
        klaenge->clear();
        auto& w = starten();
        ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join('|').toStdString();
        const platform::DialogAnfrage& box = dialoge->gezeigt[0];
        EXPECT_EQ(box.titel, "Termine laden");
        EXPECT_EQ(box.stil, platform::vbExclamation | platform::vbOKOnly);
        const QString grund = "Der Daten-Ordner »" + f.ordner + "« ist nicht da." + kTip;
        EXPECT_EQ(box.text, "Die Termine wurden nicht geladen.\r\n\r\n" + grund
                                + "\r\n\r\nKalvomir schreibt nichts in den Daten-Ordner und arbeitet nur mit "
                                  "Leserechten, bis der Datenträger wieder da ist; dann lädt es die Termine von selbst.");
        EXPECT_FALSE(klaenge->contains("piep:16")) << klaenge->join(" ").toStdString();
        EXPECT_EQ(w.ListeTermine(), QStringList{store::BeispielSatz});

        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(dialoge->gezeigt.size(), 2) << dialoge->meldungen().join('|').toStdString();
        EXPECT_TRUE(dialoge->gezeigt[1].text.contains(grund)) << dialoge->gezeigt[1].text.toStdString();
        EXPECT_FALSE(dialoge->meldungen().join('|').contains("Fehler"));
        EXPECT_FALSE(QFileInfo::exists(f.ordner));
        EXPECT_EQ(eintraege(punkt()), QStringList());
        schliessen();
    }
}

// The disk is unmounted while the window is open with a change: Ctrl+S says in one box
// that the disk or share may not be there, writes nothing into the folder left behind and
// keeps the change; so does the close, and the window stays. Mounted again, the save
// goes through without a question.
TEST_F(MainDatentraegerTest, ADiskUnmountedWhileTheWindowIsOpenIsToldAtTheSave)
{
    const QString geladen = satz("05.01.2027", "a");
    struct Fall {
        const char* name;
        QString ordner;
        QString grund;
    } const faelle[] = {
        {"the data folder is the mount point", punkt(),
         "Die Termindatei ist nicht mehr da, und der Ordner »" + punkt()
             + "«, in dem die Termindatei lag, liegt nicht mehr auf demselben Datenträger."},
        {"the data folder lies on the disk", punkt() + "/daten",
         "Der Ordner »" + punkt() + "/daten«, in dem die Termindatei lag, ist nicht mehr da."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        setze("DirData", f.ordner);
        std::optional<Einhaengung> platte(std::in_place, Dateisystem::Tmpfs, punkt());
        EINHAENGUNG_PRUEFEN(*platte);
        schreibeDatei(f.ordner + "/Dorvex.DzD", {kKopf, geladen});
        const QByteArray vorher = leseBytes(f.ordner + "/Dorvex.DzD");
        auto& w = starten();
        w.STMeldung->setFocus();
        w.STMeldung->moveCursor(QTextCursor::End);
        QTest::keyClicks(w.STMeldung, "b");
        platte.reset();

        dialoge->leeren();
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join('|').toStdString();
        const platform::DialogAnfrage& box = dialoge->gezeigt[0];
        EXPECT_EQ(box.titel, "Termine speichern");
        EXPECT_EQ(box.stil, platform::vbExclamation | platform::vbOKOnly);
        EXPECT_EQ(box.text, "Die Termine wurden nicht gespeichert: " + f.grund + kTip
                                + " Speichern Sie noch einmal, sobald der Datenträger wieder da ist.\r\n\r\nIhre "
                                  "Änderungen bleiben in diesem Fenster.");
        EXPECT_TRUE(w.Liste->AenderungOffen());
        w.PulBeendenUndSpeichern_Click();
        EXPECT_EQ(dialoge->gezeigt.size(), 2);
        EXPECT_EQ(eintraege(punkt()), QStringList());

        // The disk is back (with another number, as a new mount gets).
        platte.emplace(Dateisystem::Tmpfs, punkt());
        ASSERT_TRUE(platte->eingehaengt());
        QDir().mkpath(f.ordner);
        QFile wieder(f.ordner + "/Dorvex.DzD");
        ASSERT_TRUE(wieder.open(QIODevice::WriteOnly));
        wieder.write(vorher);
        wieder.close();
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(dialoge->gezeigt.size(), 2) << dialoge->meldungen().join('|').toStdString();
        EXPECT_EQ(leseBytes(f.ordner + "/Dorvex.DzD"), dateiBytes({satz("05.01.2027", "ab")}));
        schliessen();
    }
}

// The station found the file on a disk; the disk is not mounted when Kalvomir starts, and
// "Nein" keeps the window read-only. What the user types meanwhile is in no file: closing
// the window asks first, and "Nein" keeps it open. Once the disk is back, the next save
// takes the file and keeps what was typed; a window with nothing typed loads the file at
// its next look. Either way the window may write again.
TEST_F(MainDatentraegerTest, AWindowThatWaitsForItsDiskTakesTheFileWhenItIsBack)
{
    const QString a = satz("05.01.2027", "a");
    for (const bool getippt : {true, false}) {
        SCOPED_TRACE(getippt ? "typed" : "nothing typed");
        const QString ordner = punkt() + (getippt ? "-getippt" : "-nichts");
        setze("DirData", ordner);
        std::optional<Einhaengung> platte(std::in_place, Dateisystem::Tmpfs, ordner);
        EINHAENGUNG_PRUEFEN(*platte);
        schreibeDatei(ordner + "/Dorvex.DzD", {kKopf, a});
        ASSERT_EQ(starten().ListeTermine(), QStringList{a});
        schliessen();
        const QByteArray vorher = leseBytes(ordner + "/Dorvex.DzD");
        platte.reset();

        dialoge->leeren();
        dialoge->knopf(platform::vbNo);
        auto& w = starten();
        ASSERT_TRUE(library::NurLesen());
        ASSERT_TRUE(w.windowTitle().endsWith(" - nur Leserechte")) << w.windowTitle().toStdString();
        // The wheel over a list field changes nothing in a read-only run.
        const QString zyklus = w.SKZyklus->currentText();
        QWheelEvent rad(QPointF(5, 5), w.SKZyklus->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.SKZyklus, &rad);
        EXPECT_EQ(w.SKZyklus->currentText(), zyklus);
        if (getippt) {
            w.STDatum->setFocus();
            w.STDatum->selectAll();
            QTest::keyClicks(w.STDatum, "06.01.2027");
            dialoge->leeren();
            dialoge->knopf(platform::vbNo);
            w.Form_QueryUnload();
            ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join('|').toStdString();
            EXPECT_EQ(dialoge->gezeigt[0].titel, "Kalvomir beenden");
            EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2);
            EXPECT_TRUE(dialoge->gezeigt[0].text.contains("stehen in keiner Datei"))
                << dialoge->gezeigt[0].text.toStdString();
        }

        platte.emplace(Dateisystem::Tmpfs, ordner);
        ASSERT_TRUE(platte->eingehaengt());
        schreibeBytes(ordner + "/Dorvex.DzD", vorher);
        dialoge->leeren();
        if (getippt) {
            QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
            EXPECT_EQ(leseBytes(ordner + "/Dorvex.DzD"), dateiBytes({a, satz("06.01.2027", "Silvester")}));
        } else {
            w.anderswoGespeichertZeigen();
            EXPECT_EQ(w.ListeTermine(), QStringList{a});
            EXPECT_EQ(leseBytes(ordner + "/Dorvex.DzD"), vorher);
        }
        EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join('|').toStdString();
        EXPECT_FALSE(library::NurLesen());
        EXPECT_FALSE(w.windowTitle().endsWith(" - nur Leserechte")) << w.windowTitle().toStdString();
        schliessen();
    }
}
