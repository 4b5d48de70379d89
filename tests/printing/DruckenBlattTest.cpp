// The calendar-sheet dialog over the real main window: its stored choices, its
// controls, the print job with its print options, and the automatic run.

#include "printing/DruckenBlatt.h"

#include "library/FehlerMelden.h"
#include "library/forms/Monatsblatt.h"
#include "library/forms/PrinterSet.h"
#include "library/gui/Gui.h"
#include "printing/Eintragen.h"

#include "tests/mainwin/MainFixture.h"
#include "tests/support/Pdf.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

using printing::DruckenBlatt;

// Runs the dialog over the real main window from MainFixture; auftraege, dialoge and the ini
// helpers come from the fixture.
class DruckenBlattTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        // As the program: printouts without a printer go to the data folder.
        library::gui::installieren();
        // Copies Feiertag.dci into the data folder before each test.
        kopiereDatenDatei("Feiertag.dci");
        // AutoDruckErledigt is static and outlives each dialog, so it is reset to 0 before every
        // test.
        DruckenBlatt::AutoDruckErledigt = 0;
    }
    void TearDown() override
    {
        // An empty backend drops any error-report hook a test set, so the next test starts without
        // it.
        library::setFehlerBerichtBackend({});
        MainFixture::TearDown();
    }

    kalvomir::Main& mitFenstern(const QStringList& argumente = {})
    {
        // Registers the printing windows with kalvomir::fenster() before the main window starts,
        // so the main window's menu and button can open the dialog.
        printing::FensterEintragen(kalvomir::fenster());
        return starten(argumente);
    }
    // The print options of the sheets, confirming themselves.
    void optionen(const QStringList& zeilen = {})
    {
        // Writes ZedeRod.ini in the Windows folder: the sheet section with Automatisch=1, then the
        // given extra keys.
        schreibeDatei(winDir() + "/ZedeRod.ini", QStringList{"[Dorvex_Terminblatt]", "Automatisch=1"} + zeilen);
    }
    // Handles the events queued so far, the dialog's start at its showing among them:
    // a printout that this start begins has ended when it returns.
    static void angestossenesAbwarten()
    {
        QObject ziel;
        bool gelaufen = false;
        // A zero-time single shot is queued behind the events already posted, so once it has run
        // they have too. Binding it to the local ziel drops it if the object goes first.
        QTimer::singleShot(0, &ziel, [&gelaufen] { gelaufen = true; });
        ASSERT_TRUE(warten([&gelaufen] { return gelaufen; }));
    }
    // The month title of each printed job, in order: the first line of its page in
    // the printout's file.
    QStringList titel() const
    {
        QStringList t;
        QHash<QString, int> seiten;
        // Several jobs can write into one file, so a per-file counter finds the page each job
        // starts on.
        for (const auto& a : *auftraege) {
            // The increment gives the job's first page, and adding seiten - 1 moves the counter to
            // its last. Two one-page jobs in one file get pages 1 and 2. A three-page job first
            // gets 1 and leaves the counter at 3, so the next job starts at 4.
            const int seite = ++seiten[a.datei];
            seiten[a.datei] += a.seiten - 1;
            // The first non-blank line of that page, trimmed, is taken as the month title.
            for (const QString& z : pdf::seitenText(a.datei, seite).split('\n')) {
                if (!z.trimmed().isEmpty()) {
                    t << z.trimmed();
                    break;
                }
            }
        }
        return t;
    }
};

TEST_F(DruckenBlattTest, FirstOpeningWithNoStoredChoices)
{
    auto& w = mitFenstern();
    // Counts the shown dialogs, so the last check proves that opening raises no message.
    const auto vorher = dialoge->gezeigt.size();
    DruckenBlatt d(w);
    EXPECT_EQ(d.windowTitle(), "Kalenderblatt drucken");
    EXPECT_EQ(d.findChild<QComboBox*>("kombiAdresse")->currentText(), "Alle");
    EXPECT_EQ(d.kombiMonBltNochRestTg->currentText(), "[---]");
    EXPECT_EQ(d.kombiMonBltNochRestTg->count(), 5);
    EXPECT_FALSE(d.strgNoData->isChecked());
    EXPECT_EQ(d.strgPrnSW->checkState(), Qt::Unchecked);
    EXPECT_TRUE(d.strgPrnGrenzMon->isChecked());
    // The two size combos are also reachable by their object names, kombiFontSize_0 and
    // kombiFontSize_1.
    EXPECT_EQ(d.findChild<QComboBox*>("kombiFontSize_0")->currentText(), "9");
    EXPECT_EQ(d.findChild<QComboBox*>("kombiFontSize_1")->currentText(), "7");
    EXPECT_EQ(d.kombiFontSize[0]->count(), 10);
    EXPECT_EQ(d.TDruckenAb->text(), "01.12.2026");
    EXPECT_EQ(d.LaufAnzMon->value(), 1);
    EXPECT_EQ(d.BezAnzMon->text(), "1 Monat");
    EXPECT_EQ(d.mnuEinstellungenSichern->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(d.mnuEinstellungenSichern->text(), "Jetzt &sichern");
    EXPECT_TRUE(d.befOk->isDefault());
    EXPECT_EQ(dialoge->gezeigt.size(), vorher);
}

TEST_F(DruckenBlattTest, StoredChoicesAndTheValuesThatNoControlTakes)
{
    mitFenstern();
    // Each case stores one key, says whether loading raises the error report, reads back what the
    // dialog shows, and gives the text expected.
    const struct {
        const char* schluessel;
        const char* wert;
        bool meldung;  // the error report at loading, answered "go on"
        std::function<QString(DruckenBlatt&)> zeigt;
        const char* erwartet;
    } faelle[] = {
        {"KalenderBltNochRestTg", "7", false, [](DruckenBlatt& d) { return d.kombiMonBltNochRestTg->currentText(); },
         "Tage pro Jahr"},
        {"KalenderBltNochRestTg", "2.6", false, [](DruckenBlatt& d) { return d.kombiMonBltNochRestTg->currentText(); },
         "Arbeitstage pro Monat"},
        {"KalenderBltNochRestTg", "-1", false,
         [](DruckenBlatt& d) { return QString::number(d.kombiMonBltNochRestTg->currentIndex()); }, "-1"},
        {"KalenderBltNochRestTg", "-3", true, [](DruckenBlatt& d) { return d.kombiMonBltNochRestTg->currentText(); },
         "[---]"},
        {"KalenderBlattSW", "1", false, [](DruckenBlatt& d) { return QString::number(d.strgPrnSW->checkState()); },
         "1"},
        {"KalenderBlattSW", "2.5", false, [](DruckenBlatt& d) { return QString::number(d.strgPrnSW->checkState()); },
         "2"},
        {"KalenderBlattSW", "3", true, [](DruckenBlatt& d) { return QString::number(d.strgPrnSW->checkState()); },
         "0"},
        {"KalenderBltGrenzMon", "abc", false, [](DruckenBlatt& d) { return QString::number(d.strgPrnGrenzMon->isChecked()); },
         "0"},
        {"KalenderBltGrenzMon", "0", false, [](DruckenBlatt& d) { return QString::number(d.strgPrnGrenzMon->isChecked()); },
         "0"},
        {"KalenderBltGrenzMon", "2", false, [](DruckenBlatt& d) { return QString::number(d.strgPrnGrenzMon->isChecked()); },
         "1"},
        {"KalenderBlattFuer", " Hans ", false, [](DruckenBlatt& d) { return d.kombiAdresse->currentText(); }, "Hans"},
        {"DruckenMonFntSz2", "12", false, [](DruckenBlatt& d) { return d.kombiFontSize[1]->currentText(); }, "12"},
        {"DruckenMonFntSz1", "15", true,
         [](DruckenBlatt& d) { return d.kombiFontSize[0]->currentText() + " " + QString::number(d.FntSzDatum); },
         "5 15"},
        {"DruckenMonFntSz1", "2", true, [](DruckenBlatt& d) { return d.kombiFontSize[0]->currentText(); }, "5"},
    };
    // The ini as the fixture left it, written back before each case so that one key alone differs.
    const QStringList ohne = leseDatei(iniPfad());
    // The table shows how values load. -1 leaves no entry chosen, while -3 and 3 report and keep
    // the default. A fraction maps to a state: 2.5 gives 2. A nonzero GrenzMon checks the box,
    // text unchecks it, and the address is trimmed. A date size of 15 or 2 reports, and the combo
    // shows 5 while FntSzDatum keeps 15.
    for (const auto& fall : faelle) {
        schreibeDatei(iniPfad(), ohne);
        setze(fall.schluessel, fall.wert);
        if (fall.meldung)
            dialoge->knopf(platform::vbNo);
        const auto vorher = dialoge->gezeigt.size();
        DruckenBlatt d(f());
        const QString fallText = QString(fall.schluessel) + "=" + fall.wert;
        EXPECT_EQ(fall.zeigt(d), fall.erwartet) << fallText.toStdString();
        // Exactly one message when a report is expected, and none otherwise.
        ASSERT_EQ(dialoge->gezeigt.size() - vorher, fall.meldung ? 1 : 0) << fallText.toStdString();
        if (fall.meldung) {
            EXPECT_TRUE(dialoge->gezeigt.last().text.contains("Es ist ein Fehler aufgetreten.")) << fallText.toStdString();
        }
    }
}

TEST_F(DruckenBlattTest, MonthArrowsPickerAndMonthCount)
{
    DruckenBlatt d(mitFenstern());
    const struct {
        const char* von;
        int knopf;
        const char* nach;
    } pfeile[] = {{"01.12.2024", 1, "01.01.2025"}, {"01.01.2000", 0, "01.12.1999"}, {"01.03.2026", 0, "01.02.2026"}};
    for (const auto& p : pfeile) {
        d.TDruckenAb->setText(p.von);
        // The arrows move by a whole month and cross years: December 2024 forward gives January
        // 2025, and January 2000 back gives December 1999.
        d.befSwitch[size_t(p.knopf)]->click();
        EXPECT_EQ(d.TDruckenAb->text(), p.nach) << p.von;
    }
    EXPECT_EQ(d.findChild<QPushButton*>("befSwitch_0")->toolTip(), "Monat zurück");
    EXPECT_EQ(d.findChild<QPushButton*>("befSwitch_1")->toolTip(), "Monat weiter");

    // Whatever day is picked, the month counts.
    d.show();
    QString frage;
    // Answers the next Monatsblatt as it opens: records its title, picks the 17th and confirms.
    imNaechstenDialog<library::Monatsblatt>([&frage](library::Monatsblatt* m) {
        frage = m->windowTitle();
        m->Datum->setText("17.03.2026");
        m->befOk->click();
    });
    QTest::mouseDClick(d.TDruckenAb, Qt::LeftButton);
    EXPECT_EQ(frage, "Drucken ab Monat/Jahr");
    // The picked 17.03.2026 is set back to the first of its month.
    EXPECT_EQ(d.TDruckenAb->text(), "01.03.2026");

    const struct {
        int wert;
        int ist;
        const char* text;
    } monate[] = {{5, 5, "5 Monate"}, {1, 1, "1 Monat"}, {13, 12, "12 Monate"}, {2, 2, "2 Monate"}, {0, 1, "1 Monat"}};
    for (const auto& m : monate) {
        d.LaufAnzMon->setValue(m.wert);
        EXPECT_EQ(d.LaufAnzMon->value(), m.ist);
        EXPECT_EQ(d.BezAnzMon->text(), m.text) << m.wert;
    }
    d.BefAbbruch->click();
    EXPECT_FALSE(d.isVisible());
}

TEST_F(DruckenBlattTest, SavingStoresTheChoicesButNotTheMonths)
{
    auto& w = mitFenstern();
    {
        DruckenBlatt d(w);
        d.kombiAdresse->setEditText("  Hans  ");
        d.kombiMonBltNochRestTg->setCurrentIndex(4);
        d.strgPrnSW->setCheckState(Qt::PartiallyChecked);
        d.strgPrnGrenzMon->setChecked(false);
        d.kombiFontSize[0]->setCurrentText("12");
        d.kombiFontSize[1]->setCurrentText("3");
        d.LaufAnzMon->setValue(4);
        d.befSwitch[1]->click();
        // Saves through the menu action, the one bound to Ctrl+S.
        d.mnuEinstellungenSichern->trigger();
    }
    const struct {
        const char* schluessel;
        const char* wert;
    } gespeichert[] = {{"KalenderBlattFuer", "Hans"}, {"KalenderBltNochRestTg", "4"}, {"KalenderBlattSW", "1"},
                       {"KalenderBltGrenzMon", "0"},  {"DruckenMonFntSz1", "12"},     {"DruckenMonFntSz2", "3"}};
    for (const auto& g : gespeichert)
        EXPECT_EQ(ini(g.schluessel), g.wert) << g.schluessel;
    // No LaufAnzMon key is written, so the month count is never stored.
    EXPECT_TRUE(leseDatei(iniPfad()).filter("LaufAnzMon").isEmpty());

    // The next opening shows what was saved, the months as at every opening.
    DruckenBlatt d(w);
    EXPECT_EQ(d.kombiAdresse->currentText(), "Hans");
    // Index 4 reads back as Arbeitstage pro Jahr.
    EXPECT_EQ(d.kombiMonBltNochRestTg->currentText(), "Arbeitstage pro Jahr");
    EXPECT_EQ(d.strgPrnSW->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(d.strgPrnGrenzMon->isChecked());
    EXPECT_EQ(d.kombiFontSize[0]->currentText(), "12");
    // The month start and count are as on any opening; the arrow click and the count of 4 are
    // forgotten.
    EXPECT_EQ(d.TDruckenAb->text(), "01.12.2026");
    EXPECT_EQ(d.BezAnzMon->text(), "1 Monat");
    // Changes that were not saved are lost.
    d.strgNoData->setChecked(true);
    d.kombiFontSize[1]->setCurrentText("11");
    d.BefAbbruch->click();
    // Cancel keeps the saved 3, not 11.
    EXPECT_EQ(ini("DruckenMonFntSz2"), "3");
}

TEST_F(DruckenBlattTest, ThreeMonthsTwoCopiesInTheirOrder)
{
    // One appointment, in the middle month of the three.
    termineSchreiben({satz("14.12.2026", "Zahnarzt")});
    // The options hold Anzahl=1; the titles below show each month printed twice, both copies
    // before the next month.
    optionen({"Anzahl=1"});
    DruckenBlatt d(mitFenstern());
    d.TDruckenAb->setText("01.11.2026");
    d.LaufAnzMon->setValue(3);
    QList<int> fortschritt;
    // Records every progress value, to check that it only grows and ends at 100.
    QObject::connect(d.ProgressBar, &QProgressBar::valueChanged, [&](int v) { fortschritt << v; });
    d.show();
    d.befOk->click();

    EXPECT_EQ(titel(), QStringList({"November 2026", "November 2026", "Dezember 2026", "Dezember 2026",
                                    "Januar 2027", "Januar 2027"}));
    // Six jobs, one file: the printout as the user holds it.
    const QString datei = dataDir() + "/Dorvex_Terminblatt.pdf";
    // All six jobs write the same PDF in the data folder, one page each.
    EXPECT_EQ(QDir(dataDir()).entryList({"*.pdf"}, QDir::Files), QStringList({"Dorvex_Terminblatt.pdf"}));
    EXPECT_EQ(pdf::seiten(datei), 6);
    for (const auto& a : *auftraege) {
        EXPECT_EQ(a.name, "Dorvex_Terminblatt");
        EXPECT_EQ(a.seiten, 1);
        EXPECT_EQ(a.datei, datei);
    }
    // The path is shown in a single message, not once per job.
    EXPECT_EQ(dialoge->meldungen().filter(datei).size(), 1) << "told once where the printout lies";
    // Job 2 is December's first copy, the month holding the appointment, where it is listed as "*
    // Zahnarzt".
    EXPECT_TRUE(pdf::text(auftraege->at(2).datei).contains("* Zahnarzt"));
    ASSERT_FALSE(fortschritt.isEmpty());
    EXPECT_EQ(fortschritt.last(), 100);
    EXPECT_TRUE(std::is_sorted(fortschritt.begin(), fortschritt.end()));
    EXPECT_FALSE(d.ProgressBar->isVisible());
    // A finished print records 14.12.2026 under AutoPrintZuletzt; the tests where printing fails
    // or is cancelled keep the older 01.12.2026.
    EXPECT_EQ(ini("AutoPrintZuletzt"), "14.12.2026");
    EXPECT_FALSE(d.isVisible());
    // After printing, the dialog closes and the month count returns to 1.
    EXPECT_EQ(d.LaufAnzMon->value(), 1);
}

TEST_F(DruckenBlattTest, LandscapePagesAndPortraitAfterwards)
{
    optionen({"Ausrichtung=1"});
    DruckenBlatt d(mitFenstern());
    d.show();
    d.befOk->click();
    ASSERT_EQ(auftraege->size(), 1);
    // pdfinfo reports the page size as width x height, so landscape shows as a first value larger
    // than the second.
    const QString info = pdf::ausgabe("pdfinfo", {auftraege->at(0).datei});
    const QRegularExpression groesse("Page size:\\s+([0-9.]+) x ([0-9.]+)");
    const auto m = groesse.match(info);
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble());
    EXPECT_EQ(platform::gui::Printer().Orientation(), 1);
}

TEST_F(DruckenBlattTest, CancelInThePrintOptionsPrintsNothing)
{
    // An older date is stored, so the check at the end shows that cancelling leaves it as it was.
    setze("AutoPrintZuletzt", "01.12.2026");
    DruckenBlatt d(mitFenstern());
    d.show();
    QString titelZeile;
    // With no options file, the print options dialog opens; it is answered with Abbrechen.
    imNaechstenDialog<library::PrinterSet>([&titelZeile](library::PrinterSet* p) {
        titelZeile = p->windowTitle();
        p->befAbbrechen->click();
    });
    d.befOk->click();
    EXPECT_TRUE(titelZeile.startsWith("Drucken - ")) << titelZeile.toStdString();
    EXPECT_TRUE(titelZeile.endsWith(", Kalenderblatt drucken")) << titelZeile.toStdString();
    EXPECT_TRUE(auftraege->isEmpty());
    EXPECT_EQ(ini("AutoPrintZuletzt"), "01.12.2026");
    // The dialog stays open and usable, and the progress bar is hidden again.
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.ProgressBar->isVisible());
    EXPECT_TRUE(d.befOk->isEnabled());
}

TEST_F(DruckenBlattTest, TheAutomaticRunPrintsOnceWithoutStoredOptions)
{
    auto& w = mitFenstern();
    // The main window's own automatic run is not what this test drives.
    w.hide();
    // Without the switch showing never prints; the options would confirm themselves.
    optionen();
    {
        DruckenBlatt d(w);
        d.show();
        // Lets the start queued by the showing run; without /AutoPrint it prints nothing and the
        // dialog stays.
        angestossenesAbwarten();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(auftraege->isEmpty());
        d.BefAbbruch->click();
    }
    // With the options file removed, the automatic run prints without stored options.
    QFile::remove(winDir() + "/ZedeRod.ini");
    platform::setBefehlsArgumente(QStringList{"/AutoPrint"});
    {
        DruckenBlatt d(w);
        d.show();
        // The dialog hides itself once the automatic print has run.
        ASSERT_TRUE(warten([&] { return !d.isVisible(); }));
        EXPECT_EQ(titel(), QStringList({"Dezember 2026"}));
        // Shown again, as paints come: no second print.
        d.show();
        angestossenesAbwarten();
        EXPECT_TRUE(d.isVisible());
        d.BefAbbruch->click();
    }
    // Once in the program's run.
    DruckenBlatt d(w);
    d.show();
    angestossenesAbwarten();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(auftraege->size(), 1);
    EXPECT_EQ(ini("AutoPrintZuletzt"), "14.12.2026");
}

TEST_F(DruckenBlattTest, TheMainWindowOpensItAndItsAutomaticRunPrintsTheSheet)
{
    setze("Lieblingsausdruck", "1");
    termineSchreiben({satz("14.12.2026", "Zahnarzt")});
    auto& w = mitFenstern();
    EXPECT_TRUE(w.mnuDruckenBlatt->isVisible());
    EXPECT_TRUE(w.befSymbol[55]->isVisible());
    EXPECT_EQ(w.befSymbol[55]->toolTip(), "Termin-Kalenderblatt drucken");
    int geoeffnet = 0;
    // Tries both ways of opening, the menu entry and toolbar button 55; each dialog is cancelled
    // at once.
    for (const auto& oeffnen : std::initializer_list<std::function<void()>>{
             [&] { w.mnuDruckenBlatt->trigger(); }, [&] { w.befSymbol[55]->click(); }}) {
        imNaechstenDialog<DruckenBlatt>([&geoeffnet](DruckenBlatt* d) {
            ++geoeffnet;
            d->BefAbbruch->click();
        });
        oeffnen();
    }
    EXPECT_EQ(geoeffnet, 2);
    EXPECT_TRUE(auftraege->isEmpty());

    // The lower-case switch works as /AutoPrint did in the test before.
    platform::setBefehlsArgumente(QStringList{"/autoprint"});
    // The main window's timer runs the automatic print and then ends the program.
    EXPECT_PROGRAMM_ENDE(w.Zeit_Timer());
    EXPECT_EQ(titel(), QStringList({"Dezember 2026"}));
    EXPECT_TRUE(pdf::text(auftraege->at(0).datei).contains("* Zahnarzt"));
    EXPECT_EQ(ini("AutoPrintZuletzt"), "14.12.2026");
}

TEST_F(DruckenBlattTest, AFailureEndedByTheUserLeavesTheDialogAsItWas)
{
    setze("AutoPrintZuletzt", "01.12.2026");
    optionen();
    DruckenBlatt d(mitFenstern());
    d.show();
    // The month cursor holds no date: the job's first step fails.
    d.TDruckenAb->setText("kein Datum");
    d.LaufAnzMon->setValue(2);
    // The error is answered with Cancel, which ends the job.
    dialoge->knopf(platform::vbCancel);
    d.befOk->click();
    EXPECT_EQ(gezeigtMit("Es ist ein Fehler beim Drucken aufgetreten."), 1);
    EXPECT_TRUE(auftraege->isEmpty());
    EXPECT_EQ(ini("AutoPrintZuletzt"), "01.12.2026");
    EXPECT_TRUE(d.isVisible());
    // The progress bar stays shown and the count keeps 2, as they were when the job failed.
    EXPECT_TRUE(d.ProgressBar->isVisible());
    EXPECT_EQ(d.LaufAnzMon->value(), 2);
    EXPECT_TRUE(d.befOk->isEnabled());
}

TEST_F(DruckenBlattTest, APrintThatCouldNotBeWrittenDoesNotCountAsTheDaysPrint)
{
    setze("AutoPrintZuletzt", "01.12.2026");
    optionen({"Anzahl=1"});
    DruckenBlatt d(mitFenstern());
    d.show();
    // The folder of the PDF files has gone.
    ASSERT_TRUE(QDir(dataDir()).removeRecursively());
    // The message about the file that could not be written is confirmed with OK.
    dialoge->knopf(platform::vbOK);
    d.befOk->click();
    EXPECT_TRUE(auftraege->isEmpty());
    // Told once, not once per copy.
    EXPECT_EQ(gezeigtMit("konnte nicht als PDF-Datei"), 1);
    // A failed write leaves the stored date at 01.12.2026.
    EXPECT_EQ(ini("AutoPrintZuletzt"), "01.12.2026");
}

TEST_F(DruckenBlattTest, TheFontSizesAreLabelledInGoodGerman)
{
    DruckenBlatt d(mitFenstern());
    QStringList beschriftungen;
    // Collects the label whose buddy is each size combo, in the combos' order.
    for (const QComboBox* groesse : d.kombiFontSize) {
        for (const QLabel* l : d.findChildren<QLabel*>()) {
            if (l->buddy() == groesse)
                beschriftungen << l->text();
        }
    }
    // The & marks the shortcut letter: D for the date size, T for the text size.
    EXPECT_EQ(beschriftungen, QStringList({"Schriftgröße &Datum", "Schriftgröße &Text"}));
}
