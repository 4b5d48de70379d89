// The automatic print run inside the program, with its real print windows: whatever
// the stored print options hold, it waits for nobody, prints into one PDF and says
// where that lies.

#include "printing/Drucken.h"
#include "printing/DruckenBlatt.h"
#include "printing/Eintragen.h"

#include "library/forms/PrinterSet.h"
#include "library/gui/Gui.h"
#include "tests/mainwin/MainFixture.h"
#include "tests/support/KleinerDatentraeger.h"
#include "tests/support/Pdf.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

class AutoDruckLaufTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        // As the program: printouts without a printer go to the data folder.
        library::gui::installieren();
        printing::FensterEintragen(kalvomir::fenster());
        zuruecksetzen();
    }
    void TearDown() override
    {
        zuruecksetzen();
        MainFixture::TearDown();
    }
    static void zuruecksetzen()
    {
        printing::Drucken::AutoDruckGestartet = false;
        printing::DruckenBlatt::AutoDruckErledigt = 0;
    }
    // A new program run with "/autoprint", its window loaded and shown; the test runs
    // the timer routine that starts the printout.
    kalvomir::Main& autoDruckLaden()
    {
        zuruecksetzen();
        platform::gui::druckerNeuStarten();
        platform::setBefehlsArgumente(QStringList{"/autoprint"});
        fenster = std::make_unique<kalvomir::Main>();
        fenster->Form_Load();
        fenster->show();
        return *fenster;
    }
};

TEST_F(AutoDruckLaufTest, GarbagePrintOptionsStillEndTheRunByItselfWithItsPdf)
{
    termineSchreiben({satz("15.12.2026", "Zahnarzt"), satz("24.12.2026", "Heiligabend")});
    const QStringList muell = {"\x01\x7f Müll ohne Gleichheitszeichen", "RandX=70",          "RandY=abc",
                               "Anzahl=-5",                            "Ausrichtung=quer",  "Drucker=Nirgendwo",
                               "[halbe Überschrift",                   "Bereich=??",        "Automatisch=1e400"};
    // Garbage in the stored options of both printouts.
    schreibeDatei(winDir() + "/ZedeRod.ini", QStringList{"[Dorvex_Terminliste]", "Automatisch=1"} + muell
                                                 + QStringList{"[Dorvex_Terminblatt]"} + muell);
    const struct {
        const char* lieblingsausdruck;
        const char* pdf;
    } faelle[] = {{"0", "Dorvex_Terminliste.pdf"}, {"1", "Dorvex_Terminblatt.pdf"}};
    for (const auto& fall : faelle) {
        setze("Lieblingsausdruck", fall.lieblingsausdruck);
        setze("AutoPrintZuletzt", "01.12.2026");
        kalvomir::Main& w = autoDruckLaden();
        const qsizetype vorher = dialoge->gezeigt.size();

        EXPECT_PROGRAMM_ENDE(w.Zeit_Timer());

        const QString datei = dataDir() + "/" + fall.pdf;
        EXPECT_EQ(QDir(dataDir()).entryList({"*.pdf"}, QDir::Files), QStringList({fall.pdf}));
        EXPECT_TRUE(pdf::text(datei).contains("Zahnarzt")) << fall.pdf;
        EXPECT_EQ(pdf::amRand(datei), QStringList()) << fall.pdf;
        // Nothing waited for an answer: all that was shown is where the PDF lies.
        ASSERT_EQ(dialoge->gezeigt.size(), vorher + 1) << dialoge->meldungen().join("|").toStdString();
        EXPECT_EQ(dialoge->gezeigt.last().art, platform::DialogAnfrage::Hinweis);
        EXPECT_TRUE(dialoge->gezeigt.last().text.contains(datei));
        EXPECT_EQ(ini("AutoPrintZuletzt"), "14.12.2026");
        EXPECT_FALSE(w.isVisible());

        QFile::remove(datei);
        fenster.reset();
        library::InstanzFreigeben();
    }
}

// A printout that cannot be made notes the day as failed, not as printed: the output
// program starts no further run that day.
TEST_F(AutoDruckLaufTest, APrintoutThatCannotBeMadeIsNotedAsFailed)
{
    termineSchreiben({satz("15.12.2026", "Zahnarzt")});
    schreibeDatei(winDir() + "/ZedeRod.ini", {"[Dorvex_Terminliste]", "Automatisch=1", "[Dorvex_Terminblatt]",
                                              "Automatisch=1"});
    // The place of the PDF files is a file.
    const QString ordner = dataDir() + "/kein Ordner";
    schreibeDatei(ordner, {"x"});
    for (const char* lieblingsausdruck : {"0", "1"}) {
        setze("Lieblingsausdruck", lieblingsausdruck);
        setze("AutoPrintZuletzt", "01.12.2026");
        setze("AutoPrintGescheitert", "01.12.2026");
        kalvomir::Main& w = autoDruckLaden();
        platform::gui::setPdfOrdnerQuelle([ordner] { return ordner; });
        dialoge->leeren();

        EXPECT_PROGRAMM_ENDE(w.Zeit_Timer());

        ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join("|").toStdString();
        EXPECT_EQ(dialoge->gezeigt[0].art, platform::DialogAnfrage::Hinweis);
        EXPECT_TRUE(dialoge->gezeigt[0].text.contains("Es wurde nichts gedruckt."));
        EXPECT_TRUE(dialoge->gezeigt[0].text.contains("heute nicht noch einmal versucht"));
        EXPECT_EQ(ini("AutoPrintZuletzt"), "01.12.2026") << lieblingsausdruck;
        EXPECT_EQ(ini("AutoPrintGescheitert"), "14.12.2026") << lieblingsausdruck;
        fenster.reset();
        library::InstanzFreigeben();
    }
}

TEST_F(AutoDruckLaufTest, TheListAsFavouriteConfirmsItsOptionsWithoutStoredOnes)
{
    termineSchreiben({satz("15.12.2026", "Zahnarzt")});
    setze("Lieblingsausdruck", "0");
    QByteArray muell(600, Qt::Uninitialized);
    QRandomGenerator zufall(35);
    for (char& c : muell)
        c = char(zufall.bounded(256));
    const struct {
        const char* fall;
        const QByteArray* zedeRod;  // nothing: no file
    } faelle[] = {{"a new station", nullptr}, {"random bytes", &muell}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        QFile::remove(winDir() + "/ZedeRod.ini");
        if (fall.zedeRod) {
            QFile datei(winDir() + "/ZedeRod.ini");
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
            datei.write(*fall.zedeRod);
        }
        setze("AutoPrintZuletzt", "01.12.2026");
        auftraege->clear();
        autoDruckLaden();
        const qsizetype vorher = dialoge->gezeigt.size();
        // Options still waiting after some seconds would wait for ever: they are
        // cancelled, and so is the print dialog that then stays.
        bool gewartet = false;
        QTimer wache;
        QObject::connect(&wache, &QTimer::timeout, [&gewartet] {
            if (auto* d = qobject_cast<library::PrinterSet*>(QApplication::activeModalWidget())) {
                gewartet = true;
                d->befAbbrechen->click();
            } else if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                d->close();
            }
        });
        wache.start(5000);

        EXPECT_PROGRAMM_ENDE(fenster->Zeit_Timer());

        EXPECT_FALSE(gewartet);
        const QString datei = dataDir() + "/Dorvex_Terminliste.pdf";
        EXPECT_EQ(QDir(dataDir()).entryList({"*.pdf"}, QDir::Files), QStringList({"Dorvex_Terminliste.pdf"}));
        EXPECT_TRUE(pdf::text(datei).contains("Zahnarzt"));
        EXPECT_EQ(ini("AutoPrintZuletzt"), "14.12.2026");
        EXPECT_EQ(dialoge->unbeantwortet, 0);
        ASSERT_EQ(dialoge->gezeigt.size(), vorher + 1) << dialoge->meldungen().join("|").toStdString();
        EXPECT_EQ(dialoge->gezeigt.last().art, platform::DialogAnfrage::Hinweis);

        QFile::remove(datei);
        fenster.reset();
        library::InstanzFreigeben();
    }
}

// A stored value that its control cannot take stops a run started by hand with the
// error report; the automatic run, which nobody answers, takes the key's default.
TEST_F(AutoDruckLaufTest, AStoredValueThatItsControlCannotTakeIsItsDefault)
{
    termineSchreiben({satz("15.12.2026", "Zahnarzt")});
    const struct {
        const char* lieblingsausdruck;
        const char* schluessel;
        const char* wert;
        const char* pdf;
    } faelle[] = {
        {"0", "DruckenMaxSeiten", "9", "Dorvex_Terminliste.pdf"},
        {"0", "DruckenLeerzeilen", "9", "Dorvex_Terminliste.pdf"},
        {"0", "DruckenLeerzeilen", "-1", "Dorvex_Terminliste.pdf"},
        {"1", "DruckenMonFntSz1", "99", "Dorvex_Terminblatt.pdf"},
        {"1", "DruckenMonFntSz2", "2", "Dorvex_Terminblatt.pdf"},
        {"1", "KalenderBlattSW", "7", "Dorvex_Terminblatt.pdf"},
        {"1", "KalenderBltNochRestTg", "-3", "Dorvex_Terminblatt.pdf"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::string(fall.schluessel) + "=" + fall.wert);
        schreibeDatei(iniPfad(), {"[Dorvex]", "DirData=" + dataDir(), "AutoTip=0",
                                  QString("Lieblingsausdruck=") + fall.lieblingsausdruck,
                                  QString(fall.schluessel) + "=" + fall.wert, "[Allgemein]", "LänderHinweis=0"});
        kalvomir::Main& w = autoDruckLaden();
        const qsizetype vorher = dialoge->gezeigt.size();

        EXPECT_PROGRAMM_ENDE(w.Zeit_Timer());

        const QString datei = dataDir() + "/" + fall.pdf;
        EXPECT_TRUE(pdf::text(datei).contains("Zahnarzt"));
        // Nothing was asked: all that was shown is where the PDF lies.
        ASSERT_EQ(dialoge->gezeigt.size(), vorher + 1) << dialoge->meldungen().join("|").toStdString();
        EXPECT_EQ(dialoge->gezeigt.last().art, platform::DialogAnfrage::Hinweis);
        EXPECT_EQ(ini("AutoPrintZuletzt"), "14.12.2026");
        // The stored value stays for the user to see when printing by hand.
        EXPECT_EQ(ini(fall.schluessel), fall.wert);

        QFile::remove(datei);
        fenster.reset();
        library::InstanzFreigeben();
    }
}

// A station that may not write the data folder, on a day with an expired one-time
// appointment: by hand and in the automatic run it is a read-only run that asks nothing
// about the files it does not write. The expired record leaves its list, the file keeps
// it, and the automatic printout lies in the program folder.
TEST_F(AutoDruckLaufTest, AStationThatMayNotWriteTheDataFolderAsksNothingAndPrints)
{
    KleinerDatentraeger daten(dataDir(), 1 << 20);
    EINHAENGUNG_PRUEFEN(daten);
    termineSchreiben({satz("01.12.2026", "abgelaufen"), satz("15.12.2026", "Zahnarzt")});
    const QByteArray vorher = leseBytes(datei());
    ASSERT_TRUE(QFile::setPermissions(dataDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                     | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                     | QFile::ExeOther));
    ASSERT_TRUE(daten.schreibschuetzen());
    schreibeDatei(winDir() + "/ZedeRod.ini", {"[Dorvex_Terminliste]", "Automatisch=1"});
    setze("Lieblingsausdruck", "0");
    setze("AutoPrintZuletzt", "01.12.2026");
    dialoge->leeren();

    kalvomir::Main& w = starten();
    EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join("|").toStdString();
    EXPECT_TRUE(library::NurLesen());
    EXPECT_TRUE(w.windowTitle().endsWith(" - nur Leserechte"));
    EXPECT_EQ(w.Liste->ListeTermine(), QStringList{satz("15.12.2026", "Zahnarzt")});
    EXPECT_PROGRAMM_ENDE(w.PulBeenden_Click());
    fenster.reset();
    library::InstanzFreigeben();
    library::NurLesenSetzen(false);

    dialoge->leeren();
    kalvomir::Main& lauf = autoDruckLaden();
    EXPECT_PROGRAMM_ENDE(lauf.Zeit_Timer());
    ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join("|").toStdString();
    EXPECT_EQ(dialoge->gezeigt[0].art, platform::DialogAnfrage::Hinweis);
    EXPECT_TRUE(dialoge->gezeigt[0].text.contains(appDir() + "/Dorvex_Terminliste.pdf"));
    EXPECT_TRUE(pdf::text(appDir() + "/Dorvex_Terminliste.pdf").contains("Zahnarzt"));
    EXPECT_EQ(ini("AutoPrintZuletzt"), "14.12.2026");
    EXPECT_EQ(leseBytes(datei()), vorher);
    fenster.reset();
    library::InstanzFreigeben();
}

// What the load has to say (a file that is not the program's own, records without a
// valid date) the automatic run shows without waiting for an answer, and prints.
TEST_F(AutoDruckLaufTest, WhatTheLoadHasToSayHoldsUpNoPrintout)
{
    const struct {
        const char* name;
        QStringList zeilen;
        const char* gesagt;
    } faelle[] = {
        {"fremde Datei", {"..Kalvomir 3.50", satz("15.12.2026", "Zahnarzt")}, "Kalvomir arbeitet jetzt nur mit Leserechten"},
        {"ohne Datum", {kKopf, satz("15.12.2026", "Zahnarzt"), "20261331-   -   -         -   Alle   kein Datum"},
         "Diese Termine haben kein gültiges Datum"},
    };
    schreibeDatei(winDir() + "/ZedeRod.ini", {"[Dorvex_Terminliste]", "Automatisch=1"});
    setze("Lieblingsausdruck", "0");
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        schreibeDatei(datei(), fall.zeilen);
        setze("AutoPrintZuletzt", "01.12.2026");
        dialoge->leeren();
        kalvomir::Main& lauf = autoDruckLaden();
        EXPECT_PROGRAMM_ENDE(lauf.Zeit_Timer());
        QStringList arten;
        for (const platform::DialogAnfrage& a : dialoge->gezeigt)
            arten.append(a.art == platform::DialogAnfrage::Hinweis ? "Hinweis" : a.titel);
        EXPECT_EQ(arten, (QStringList{"Hinweis", "Hinweis"})) << dialoge->meldungen().join("|").toStdString();
        EXPECT_TRUE(dialoge->meldungen().value(0).contains(fall.gesagt)) << dialoge->meldungen().join("|").toStdString();
        EXPECT_TRUE(QFile::exists(dataDir() + "/Dorvex_Terminliste.pdf"));
        EXPECT_EQ(ini("AutoPrintZuletzt"), "14.12.2026");
        QFile::remove(dataDir() + "/Dorvex_Terminliste.pdf");
        fenster.reset();
        library::InstanzFreigeben();
        library::NurLesenSetzen(false);
    }
}
