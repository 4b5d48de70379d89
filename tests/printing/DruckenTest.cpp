// The list print dialog over the real main window: its choices, the preview, the
// printout to PDF and the start of the printout under "/autoprint".

#include "printing/Drucken.h"

#include "printing/Eintragen.h"

#include "library/forms/Monatsblatt.h"
#include "library/forms/PrinterSet.h"
#include "library/gui/Gui.h"
#include "tests/mainwin/MainFixture.h"
#include "tests/support/Pdf.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

using printing::Drucken;

class DruckenTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        // As the program: printouts without a printer go to the data folder.
        library::gui::installieren();
        // AutoDruckGestartet is static, so it outlives each dialog and each test; resetting it
        // here and in TearDown keeps one test's autoprint from suppressing the automatic printout
        // in the next.
        Drucken::AutoDruckGestartet = false;
    }
    void TearDown() override
    {
        Drucken::AutoDruckGestartet = false;
        MainFixture::TearDown();
    }

    QString pdfDatei(int job = 1) const
    {
        // Job 1 maps to "Dorvex_Terminliste.pdf" and job 2 to "Dorvex_Terminliste-2.pdf". The
        // tests below only ever expect the first name, even for several jobs.
        return dataDir() + "/Dorvex_Terminliste" + (job > 1 ? QString("-%1").arg(job) : QString()) + ".pdf";
    }
    // The print options of the list confirm themselves with these settings.
    void optionen(const QStringList& zeilen = {})
    {
        // Extra lines are appended after "Automatisch=1" in the [Dorvex_Terminliste] section, e.g.
        // "Anzahl=1" or "RandX=25". Tests that skip this call get the PrinterSet dialog instead.
        schreibeDatei(winDir() + "/ZedeRod.ini", QStringList{"[Dorvex_Terminliste]", "Automatisch=1"} + zeilen);
    }
    QStringList pdfDateien() const { return QDir(dataDir()).entryList({"*.pdf"}, QDir::Files); }
    // One appointment a line, n of them on each of the days.
    static QStringList viele(const QStringList& tage, int n)
    {
        QStringList saetze;
        for (const QString& t : tage) {
            for (int i = 1; i <= n; ++i)
                saetze << satz(t, QString("Termin %1 am %2").arg(i, 3, 10, QLatin1Char('0')).arg(t.left(5)));
        }
        return saetze;
    }
};

TEST_F(DruckenTest, FirstOpeningWithoutStoredSettings)
{
    starten();
    Drucken d(f());
    EXPECT_EQ(d.windowTitle(), "Termin-Liste drucken");
    // The default "3W" counts 21 days from the start day: 14.12.2026 + 21 days = 04.01.2027.
    EXPECT_EQ(d.TDruckenAb->text(), "14.12.2026");
    EXPECT_EQ(d.KDruckenBis->currentText(), "3W");
    QStringList perioden;
    for (int i = 0; i < d.KDruckenBis->count(); ++i)
        perioden << d.KDruckenBis->itemText(i);
    EXPECT_EQ(perioden, QStringList({"1W", "2W", "3W", "4W", "1M"}));
    EXPECT_EQ(d.BDruckenBis->text(), "04.01.2027");
    EXPECT_EQ(d.TDruckenMaxSeiten->value(), 1);
    EXPECT_EQ(d.BezDruckenMaxSeiten->text(), "oder max. 1 Seite");
    EXPECT_TRUE(d.ODruckenAlleTage->isChecked());
    EXPECT_EQ(d.TDruckenLeerzeilen->value(), 1);
    EXPECT_TRUE(d.TDruckenLeerzeilen->isEnabled());
    EXPECT_EQ(d.BezDruckenLeerzeilen->text(), "1 Leerzeile für Notizen pro Tag");
    EXPECT_EQ(d.BefOk->text(), "&Drucken");
    EXPECT_EQ(d.BefAbbruch->text(), "&Zurück");
    EXPECT_EQ(d.BefVorschau->text(), "&Vorschau");
    EXPECT_EQ(d.Rahmen2->title(), "Druckbereich");
    EXPECT_EQ(d.Rahmen1->title(), "Druckoptionen");
    EXPECT_EQ(d.mnuSetupSave->text(), "Jetzt &sichern");
    // The timer fires every 10 s while the dialog is open; the period tests call its slot directly
    // instead of waiting.
    EXPECT_EQ(d.Zeit->interval(), 10000);
    EXPECT_TRUE(d.Zeit->isActive());
    EXPECT_FALSE(d.Text->isVisible());
    // The note-lines control is a QScrollBar reachable by its object name, so code looking it up
    // by name finds the same widget.
    EXPECT_EQ(d.findChild<QScrollBar*>("TDruckenLeerzeilen"), d.TDruckenLeerzeilen);
    // Nothing was written by opening.
    EXPECT_EQ(ini("DruckenBis"), "<fehlt>");
}

TEST_F(DruckenTest, StoredSettingsAreShownAndSavedWithTheirBlank)
{
    // The leading blank in " 3" still parses as 3; on saving, numbers are written with a blank
    // before them, as "DruckenMaxSeiten= 5" below shows.
    setze("DruckenMaxSeiten", " 3");
    setze("DruckenAlleTage", "0");
    setze("DruckenLeerzeilen", "2");
    setze("DruckenBis", "2M");
    starten();
    {
        Drucken d(f());
        EXPECT_EQ(d.TDruckenMaxSeiten->value(), 3);
        EXPECT_EQ(d.BezDruckenMaxSeiten->text(), "oder max. 3 Seiten");
        EXPECT_FALSE(d.ODruckenAlleTage->isChecked());
        EXPECT_EQ(d.TDruckenLeerzeilen->value(), 2);
        EXPECT_EQ(d.BezDruckenLeerzeilen->text(), "2 Leerzeilen für Notizen pro Tag");
        EXPECT_EQ(d.BDruckenBis->text(), "14.02.2027");

        d.TDruckenMaxSeiten->setValue(5);
        d.TDruckenLeerzeilen->setValue(0);
        d.ODruckenAlleTage->setChecked(true);
        // An edited period is saved as typed; on reopening, "10T" gives 14.12.2026 + 10 days =
        // 24.12.2026.
        d.KDruckenBis->setEditText("10T");
        d.mnuSetupSave->trigger();
    }
    const QStringList datei = leseDatei(iniPfad());
    EXPECT_TRUE(datei.contains("DruckenMaxSeiten= 5"));
    EXPECT_TRUE(datei.contains("DruckenAlleTage=1"));
    EXPECT_TRUE(datei.contains("DruckenLeerzeilen= 0"));
    EXPECT_TRUE(datei.contains("DruckenBis=10T"));
    Drucken wieder(f());
    EXPECT_EQ(wieder.TDruckenMaxSeiten->value(), 5);
    EXPECT_EQ(wieder.BDruckenBis->text(), "24.12.2026");
}

TEST_F(DruckenTest, AStoredValueOutsideItsRangeIsReportedAndTheRestLoads)
{
    setze("DruckenMaxSeiten", "9");
    setze("DruckenBis", "1W");
    starten();
    // The answer to the coming error box must be queued before the constructor runs, since loading
    // the settings shows it. 9 is out of range for the page count, so that field keeps 1 while
    // "1W" still loads.
    dialoge->knopf(platform::vbNo);
    Drucken d(f());
    ASSERT_EQ(gezeigtMit("Es ist ein Fehler aufgetreten."), 1);
    EXPECT_EQ(d.TDruckenMaxSeiten->value(), 1);
    EXPECT_EQ(d.BDruckenBis->text(), "21.12.2026");
}

TEST_F(DruckenTest, AnyStoredBoxStateButZeroTicksTheDaysWithoutAppointments)
{
    starten();
    const struct {
        const char* wert;
        bool angekreuzt;
    } faelle[] = {{"2", true}, {"-1", true}, {" 1", true}, {"0", false}, {"nein", false}};
    for (const auto& fall : faelle) {
        setze("DruckenAlleTage", fall.wert);
        Drucken d(f());
        EXPECT_EQ(d.ODruckenAlleTage->isChecked(), fall.angekreuzt) << fall.wert;
        EXPECT_EQ(d.TDruckenLeerzeilen->isEnabled(), fall.angekreuzt) << fall.wert;
    }
    EXPECT_EQ(gezeigtMit("Es ist ein Fehler aufgetreten."), 0);
}

TEST_F(DruckenTest, TheEndDayFollowsThePeriod)
{
    starten();
    Drucken d(f());
    const struct {
        const char* periode;
        const char* bis;
    } faelle[] = {
        {"1W", "21.12.2026"},  {"2m", "14.02.2027"}, {"1Q", "14.03.2027"}, {"1J", "14.12.2027"},
        {"10T", "24.12.2026"}, {"-3T", "11.12.2026"}, {"abc", "14.12.2026"},
        // Beyond the years that a date can take: the last end day stays.
        {"99999J", "14.12.2026"},
    };
    // All cases run on one dialog in order, so each starts from the previous case's end day; the
    // "99999J" case relies on that.
    for (const auto& f : faelle) {
        d.KDruckenBis->setEditText(f.periode);
        // Calling the timer slot directly recomputes the end day from the edited period.
        d.Zeit_Timer();
        EXPECT_EQ(d.BDruckenBis->text(), f.bis) << f.periode;
    }
}

TEST_F(DruckenTest, APickedEndDayBecomesAPeriodInDays)
{
    starten();
    Drucken d(f());
    const auto waehlen = [](const char* tag) {
        // The handler is registered before the click that opens the Monatsblatt. It types the date
        // and confirms, so the click returns with that day chosen.
        imNaechstenDialog<library::Monatsblatt>([tag](library::Monatsblatt* b) {
            b->Datum->setText(tag);
            b->befOk->click();
        });
    };
    waehlen("24.12.2026");
    d.BDruckenBis_Click();
    // The end day 24.12.2026 lies 10 days after the start day 14.12.2026, so the period becomes
    // "10T".
    EXPECT_EQ(d.KDruckenBis->currentText(), "10T");
    EXPECT_EQ(d.BDruckenBis->text(), "24.12.2026");
    // A new start day takes the end day along.
    waehlen("01.01.2027");
    d.TDruckenAb_Click();
    EXPECT_EQ(d.TDruckenAb->text(), "01.01.2027");
    // The period stays "10T", so the new start 01.01.2027 moves the end to 11.01.2027.
    EXPECT_EQ(d.BDruckenBis->text(), "11.01.2027");
    // An end day before the start day: the start day alone is listed.
    waehlen("30.12.2026");
    d.BDruckenBis_Click();
    // 30.12.2026 is two days before the start 01.01.2027, giving a negative period "-2T".
    EXPECT_EQ(d.KDruckenBis->currentText(), "-2T");
    termineSchreiben({});
    d.FillDruckListe();
    ASSERT_FALSE(d.Liste.isEmpty());
    EXPECT_TRUE(d.Liste[0].startsWith("01.01.2027 (Fr) "));
    // Lines starting with two digits and a dot are day headings. Exactly one means only the start
    // day is listed despite the negative period.
    EXPECT_EQ(d.Liste.filter(QRegularExpression("^\\d\\d\\.")).size(), 1);
}

TEST_F(DruckenTest, NoteLinesNeedTheDaysWithoutAppointments)
{
    termineSchreiben({satz("14.12.2026", "Zahnarzt")});
    starten();
    Drucken d(f());
    // "0T" limits the list to the start day, 14.12.2026, which has the one appointment.
    d.KDruckenBis->setEditText("0T");
    d.TDruckenLeerzeilen->setValue(2);
    const struct {
        bool alleTage;
        bool aktiv;
        int grau;
        int zeilen;  // the appointment, two pairs of note lines or none, the separator
    } faelle[] = {{false, false, 128, 2}, {true, true, 0, 6}};
    for (const auto& f : faelle) {
        d.ODruckenAlleTage->setChecked(f.alleTage);
        EXPECT_EQ(d.TDruckenLeerzeilen->isEnabled(), f.aktiv);
        // The caption is greyed (128,128,128) while the scroll bar is disabled and black when it
        // is enabled.
        EXPECT_EQ(d.BezDruckenLeerzeilen->palette().color(QPalette::WindowText), QColor(f.grau, f.grau, f.grau));
        // Disabling the scroll bar keeps its value of 2; that value only counts again when empty
        // days are ticked.
        EXPECT_EQ(d.TDruckenLeerzeilen->value(), 2);
        d.FillDruckListe();
        EXPECT_EQ(d.Liste.size(), f.zeilen) << f.alleTage;
    }
}

TEST_F(DruckenTest, ThePreviewWidensTheDialogOnceAndShowsTheList)
{
    termineSchreiben({satz("15.12.2026", "Besprechung°°Raum 3"), satz("16.12.2026", "#versteckt")});
    auto& w = starten();
    QFont gross = w.ListeAnzeige->font();
    gross.setPointSizeF(12);
    // The list font is set to 12 pt to show the preview caps the size at 9 pt while keeping the
    // family.
    w.ListeAnzeige->setFont(gross);
    Drucken d(w);
    d.ODruckenAlleTage->setChecked(false);
    d.show();
    const int schmal = d.width();
    d.BefVorschau->click();
    // The first preview doubles the width; the text box then sits in the added right half and ends
    // level with the bottom of the Zurück button.
    EXPECT_EQ(d.width(), 2 * schmal);
    ASSERT_TRUE(d.Text->isVisible());
    const QRect box(d.Text->mapTo(&d, QPoint(0, 0)), d.Text->size());
    EXPECT_GE(box.left(), schmal);
    EXPECT_LT(box.right(), d.width());
    EXPECT_EQ(box.bottom(), d.BefAbbruch->mapTo(&d, QPoint(0, d.BefAbbruch->height() - 1)).y());
    // "°°" starts a continuation line indented by 16 blanks, the width of "15.12.2026 (Di) ". The
    // "#versteckt" appointment does not appear. Each day ends with a line of 99 blanks.
    EXPECT_EQ(d.Text->toPlainText(), "15.12.2026 (Di) Besprechung\n" + QString(16, ' ') + "Raum 3\n"
                                         + QString(99, ' ') + "\n");
    EXPECT_EQ(d.Text->font().pointSizeF(), 9);
    EXPECT_EQ(d.Text->font().family(), gross.family());

    // A second press keeps the size and refreshes the text.
    d.ODruckenAlleTage->setChecked(true);
    // Changing an option clears the preview until Vorschau is pressed again.
    EXPECT_TRUE(d.Text->toPlainText().isEmpty());
    d.BefVorschau->click();
    EXPECT_EQ(d.width(), 2 * schmal);
    EXPECT_TRUE(d.Text->toPlainText().startsWith("14.12.2026 (Mo) "));

    // Typing changes nothing.
    const QString vorher = d.Text->toPlainText();
    // The preview box ignores typing, so key clicks leave its text unchanged.
    QTest::keyClicks(d.Text, "abc");
    EXPECT_EQ(d.Text->toPlainText(), vorher);

    // A small list font stays as it is.
    QFont klein = w.ListeAnzeige->font();
    klein.setPointSizeF(8);
    w.ListeAnzeige->setFont(klein);
    d.BefVorschau->click();
    // A list font below 9 pt is used as it is: 12 pt became 9, 8 pt stays 8.
    EXPECT_EQ(d.Text->font().pointSizeF(), 8);
}

TEST_F(DruckenTest, ThePreviewEndsAfterThirtyThousandCharacters)
{
    QStringList lang;
    // 400 appointments of about 107 characters each on one day make the list far longer than 30000
    // characters.
    for (int i = 1; i <= 400; ++i)
        lang << satz("14.12.2026", QString("Termin %1 ").arg(i, 3, 10, QLatin1Char('0')) + QString(80, 'x'));
    termineSchreiben(lang);
    starten();
    Drucken d(f());
    d.ODruckenAlleTage->setChecked(false);
    d.BefVorschau_Click();
    ASSERT_GT(d.Liste.join("\r\n").size(), 30000);
    // CR LF stand as one line break in the box.
    const QString erwartet = (d.Liste.join("\r\n") + "\r\n").left(30000);
    EXPECT_EQ(d.Text->toPlainText(), QString(erwartet).replace("\r\n", "\n"));
}

TEST_F(DruckenTest, ThePrintoutHasHeaderLinesAndFooterAndStandsForTheDay)
{
    // "{diff:31.12.2026}" on 24.12.2026 expands to 7 days. "@kalk" lines are not printed, and
    // 05.01.2027 lies after the end day 04.01.2027.
    termineSchreiben({satz("15.12.2026", "Zahnarzt"), satz("24.12.2026", "Noch {diff:31.12.2026} bis Silvester"),
                      satz("18.12.2026", "@kalk"), satz("05.01.2027", "Zu spät")});
    optionen();
    starten();
    Drucken d(f());
    d.ODruckenAlleTage->setChecked(false);
    d.show();
    d.befOk_Click();
    ASSERT_EQ(auftraege->size(), 1);
    EXPECT_EQ(auftraege->at(0).name, "Dorvex_Terminliste");
    EXPECT_EQ(auftraege->at(0).datei, pdfDatei());
    EXPECT_EQ(pdf::zeilen(pdfDatei()),
              QStringList({"Termine vom 14.12.2026 bis 04.01.2027, Seite 1", "15.12.2026 (Di) Zahnarzt",
                           "24.12.2026 (Do) Noch 7 Tage bis Silvester", "Dorvex 99 · Ausdruck vom 14.12.2026"}));
    // A finished printout records the day in AutoPrintZuletzt; the dialog then hides, shows the
    // job counts on its OK button and empties its list.
    EXPECT_EQ(ini("AutoPrintZuletzt"), "14.12.2026");
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.BefOk->text(), "Kopie: 1, Seite: 1");
    EXPECT_TRUE(d.Liste.isEmpty());
}

TEST_F(DruckenTest, PagesAreLimitedAndEachCopyBeginsAtPageOne)
{
    // About two pages of lines.
    termineSchreiben(viele({"14.12.2026", "15.12.2026", "16.12.2026"}, 30));
    const struct {
        int maxSeiten;
        int kopien;
        QStringList koepfe;  // the header of each job in order
    } faelle[] = {
        {1, 1, {"Seite 1"}},
        {3, 1, {"Seite 1", "Seite 2"}},
        {1, 2, {"Seite 1", "Seite 1"}},
    };
    starten();
    for (const auto& fall : faelle) {
        for (const QString& alt : pdfDateien())
            QFile::remove(dataDir() + "/" + alt);
        // The printer and the job list are reset and old PDFs removed, so each case counts only
        // its own jobs and pages.
        platform::gui::druckerNeuStarten();
        auftraege->clear();
        // Anzahl holds the extra copies, so 0 means one copy and 1 means two.
        optionen({QString("Anzahl=%1").arg(fall.kopien - 1)});
        Drucken d(f());
        d.ODruckenAlleTage->setChecked(false);
        d.TDruckenMaxSeiten->setValue(fall.maxSeiten);
        d.befOk_Click();
        // Each printed page is one job: a one-page limit with two copies gives two jobs that both
        // start at "Seite 1".
        ASSERT_EQ(auftraege->size(), fall.koepfe.size()) << fall.maxSeiten << " " << fall.kopien;
        // Every page is a job of its own, and the printout is one file of them all.
        EXPECT_EQ(pdfDateien(), QStringList({"Dorvex_Terminliste.pdf"}));
        EXPECT_EQ(pdf::seiten(pdfDatei()), fall.koepfe.size());
        QStringList gedruckt;
        for (int job = 1; job <= auftraege->size(); ++job) {
            EXPECT_EQ(auftraege->at(job - 1).seiten, 1);
            EXPECT_EQ(auftraege->at(job - 1).datei, pdfDatei());
            QStringList zeilen;
            for (const QString& z : pdf::seitenText(pdfDatei(), job).split('\n')) {
                // Blank lines and form feeds are skipped, and runs of blanks are collapsed so
                // lines compare as plain text.
                if (!z.trimmed().isEmpty() && z.trimmed() != "\f")
                    zeilen << z.trimmed().replace(QRegularExpression(" {2,}"), " ");
            }
            ASSERT_FALSE(zeilen.isEmpty());
            EXPECT_EQ(zeilen.first(), "Termine vom 14.12.2026 bis 04.01.2027, " + fall.koepfe[job - 1]);
            EXPECT_EQ(zeilen.last(), "Dorvex 99 · Ausdruck vom 14.12.2026");
            // The first and last lines of each page, the header and the footer, are dropped to
            // keep only the appointment lines.
            gedruckt << zeilen.mid(1, zeilen.size() - 2);
        }
        if (fall.maxSeiten == 3) {
            // The whole list, once, in order; the date only on the first line of a day.
            QStringList erwartet;
            for (const char* t : {"14.12.2026 (Mo) ", "15.12.2026 (Di) ", "16.12.2026 (Mi) "}) {
                for (int i = 1; i <= 30; ++i) {
                    erwartet << (i == 1 ? QString(t) : QString()) + QString("Termin %1 am ").arg(i, 3, 10, QLatin1Char('0'))
                                    + QString(t).left(5);
                }
            }
            EXPECT_EQ(gedruckt, erwartet);
        }
    }
}

TEST_F(DruckenTest, APageThatEndsWithTheLastLineIsNotFollowedByAnEmptyOne)
{
    termineSchreiben(viele({"14.12.2026"}, 150));
    optionen();
    starten();
    int aufSeiteEins = 0;
    {
        Drucken d(f());
        d.ODruckenAlleTage->setChecked(false);
        d.befOk_Click();
        ASSERT_EQ(auftraege->size(), 1);
        // Counts appointment lines on page one, with or without the leading "dd.mm.yyyy (Mo) "
        // date, so the second pass can size a day to fill exactly one page.
        aufSeiteEins = pdf::zeilen(pdfDatei()).filter(QRegularExpression("^(\\S+ \\(Mo\\) )?Termin \\d+ am")).size();
        ASSERT_GT(aufSeiteEins, 10);
    }
    // A day of one appointment less and its separator fills the first page exactly.
    fenster.reset();
    library::InstanzFreigeben();
    termineSchreiben(viele({"14.12.2026"}, aufSeiteEins - 1));
    starten();
    auftraege->clear();
    Drucken d(f());
    d.ODruckenAlleTage->setChecked(false);
    // With up to 5 pages allowed, a page ending exactly on the last line must not start an empty
    // second page, so exactly one job and one footer are expected.
    d.TDruckenMaxSeiten->setValue(5);
    d.befOk_Click();
    ASSERT_EQ(auftraege->size(), 1);
    const QStringList zeilen = pdf::zeilen(auftraege->at(0).datei);
    EXPECT_EQ(zeilen.filter("Ausdruck vom").size(), 1);
    EXPECT_EQ(zeilen.filter("Termin ").size(), aufSeiteEins - 1);
}

TEST_F(DruckenTest, TheLongestLinesArePrintedWholeInsideThePrintableArea)
{
    // A message part of the 83 characters that a line keeps, ending in "7:45".
    QString meldung = "Abholung der Unterlagen beim Notar, Gebühren ca. 89 € Übergabe 7:45";
    // The 67-character message gets 16 dots and a blank, 84 characters; right(83) drops the first
    // dot so the text fills the 83 characters.
    meldung.prepend(QString(83 - meldung.size(), '.') + " ");
    meldung = meldung.right(83);
    ASSERT_TRUE(meldung.endsWith("Übergabe 7:45"));
    termineSchreiben({satz("15.12.2026", meldung)});
    starten();
    // The list's own font, Courier New 12, takes about 25 cm for 99 characters.
    ASSERT_EQ(f().ListeAnzeige->font().pointSizeF(), 12);
    // RandX is checked at 0 and 30 so the longest line must fit both with no margin and with a
    // wide left margin.
    for (const char* randX : {"0", "30"}) {
        for (const QString& alt : pdfDateien())
            QFile::remove(dataDir() + "/" + alt);
        platform::gui::druckerNeuStarten();
        optionen({QString("RandX=") + randX});
        Drucken d(f());
        // Its day with the appointment and a pair of note lines of 99 characters.
        d.KDruckenBis->setEditText("1T");
        d.ODruckenAlleTage->setChecked(true);
        d.TDruckenLeerzeilen->setValue(1);
        d.befOk_Click();
        ASSERT_EQ(pdfDateien(), QStringList({"Dorvex_Terminliste.pdf"})) << randX;
        const QList<pdf::Wort> woerter = pdf::wortBoxen(pdfDatei());
        const auto wort = [&](const QString& text) {
            for (const pdf::Wort& w : woerter) {
                if (w.text == text)
                    return w;
            }
            return pdf::Wort{};
        };
        EXPECT_EQ(wort("7:45").text, "7:45") << randX;
        EXPECT_EQ(wort(QString(83, '_')).text, QString(83, '_')) << randX;
        EXPECT_EQ(pdf::amRand(pdfDatei()), QStringList()) << randX;
        // Each line starts at the margin, the writing line ends within the width.
        const double links = 0.5 + QString(randX).toDouble() / 10;
        EXPECT_NEAR(wort("15.12.2026").links, links, 0.05) << randX;
        // The 83-underscore note line must end by 20.5 cm, so it fits the page at either margin.
        EXPECT_LE(wort(QString(83, '_')).rechts, 20.5) << randX;
    }
}

TEST_F(DruckenTest, TheMarginsPlaceHeaderAndLines)
{
    termineSchreiben({satz("15.12.2026", "Zahnarzt")});
    optionen({"RandX=25", "RandY=15"});
    starten();
    Drucken d(f());
    d.befOk_Click();
    ASSERT_EQ(auftraege->size(), 1);
    // The margins count from the printable area, 0.5 cm inside the sheet.
    const pdf::Wort kopf = pdf::wortBox(pdfDatei(), "Termine");
    const pdf::Wort zeile = pdf::wortBox(pdfDatei(), "15.12.2026");
    const pdf::Wort fuss = pdf::wortBox(pdfDatei(), "Dorvex");
    // RandX=25 and RandY=15 give 0.5 + 2.5 = 3.0 cm from the left and 0.5 + 1.5 = 2.0 cm from the
    // top.
    EXPECT_NEAR(kopf.links, 3.0, 0.05);
    EXPECT_NEAR(kopf.oben, 2.0, 0.15);
    EXPECT_NEAR(zeile.links, 3.0, 0.05);
    EXPECT_GT(zeile.oben, kopf.oben);
    EXPECT_NEAR(fuss.links, 3.0, 0.05);
}

TEST_F(DruckenTest, ACancelledPrintWritesNothingAndTheDialogStays)
{
    termineSchreiben({satz("15.12.2026", "Zahnarzt")});
    starten();
    Drucken d(f());
    d.show();
    // Without optionen() the PrinterSet dialog comes up; its title combines the program name and
    // the dialog title, and cancelling it must leave everything untouched.
    imNaechstenDialog<library::PrinterSet>([](library::PrinterSet* p) {
        EXPECT_EQ(p->windowTitle(), "Drucken - Dorvex, Termin-Liste drucken");
        p->befAbbrechen->click();
    });
    d.befOk_Click();
    EXPECT_TRUE(auftraege->isEmpty());
    EXPECT_TRUE(pdfDateien().isEmpty());
    EXPECT_EQ(ini("AutoPrintZuletzt"), "<fehlt>");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.BefOk->text(), "&Drucken");
}

TEST_F(DruckenTest, AnEmptyListPrintsNothingButStandsForTheDay)
{
    // The one appointment lies after the end day 04.01.2027, so the list is empty. Nothing is
    // printed, yet the day is recorded and the dialog hides.
    termineSchreiben({satz("24.01.2027", "Viel später")});
    optionen();
    starten();
    Drucken d(f());
    d.ODruckenAlleTage->setChecked(false);
    d.show();
    d.befOk_Click();
    EXPECT_TRUE(auftraege->isEmpty());
    EXPECT_TRUE(pdfDateien().isEmpty());
    EXPECT_EQ(ini("AutoPrintZuletzt"), "14.12.2026");
    EXPECT_FALSE(d.isVisible());
}

TEST_F(DruckenTest, UnderAutoprintOnlyTheFirstShowingPrintsByItself)
{
    termineSchreiben({satz("15.12.2026", "Zahnarzt")});
    optionen();
    starten();
    // The switch is matched regardless of case: "/AutoPrint" here, "/autoprint" in the next test.
    platform::setBefehlsArgumente(QStringList{"/AutoPrint"});
    // The first showing prints and hides itself.
    printing::DruckenZeigen(f());
    ASSERT_EQ(auftraege->size(), 1);
    EXPECT_EQ(ini("AutoPrintZuletzt"), "14.12.2026");
    // A later one waits for the user.
    imNaechstenDialog<Drucken>([](Drucken* d) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(d->isVisible());
        d->BefAbbruch->click();
    });
    printing::DruckenZeigen(f());
    EXPECT_EQ(auftraege->size(), 1);
}

TEST_F(DruckenTest, UnderAutoprintACancelLeavesTheDialogAndTheDayOpen)
{
    termineSchreiben({satz("15.12.2026", "Zahnarzt")});
    // The last autoprint was the day before, so a printout is due. Without optionen() the
    // PrinterSet dialog appears and is cancelled.
    setze("AutoPrintZuletzt", "13.12.2026");
    starten();
    platform::setBefehlsArgumente(QStringList{"/autoprint"});
    bool offen = false;
    imNaechstenDialog<library::PrinterSet>([&offen](library::PrinterSet* p) {
        p->befAbbrechen->click();
        // The handler for the Drucken dialog is registered inside the PrinterSet handler, since
        // the print dialog only shows itself after the cancel.
        imNaechstenDialog<Drucken>([&offen](Drucken* d) {
            offen = d->isVisible();
            d->close();
        });
    });
    printing::DruckenZeigen(f());
    EXPECT_TRUE(offen);
    EXPECT_TRUE(auftraege->isEmpty());
    // A cancelled automatic printout leaves AutoPrintZuletzt at the earlier day, so the printout
    // is still due.
    EXPECT_EQ(ini("AutoPrintZuletzt"), "13.12.2026");
}

TEST_F(DruckenTest, TheWidenedDialogIsCentredOverTheMainWindowAgain)
{
    auto& w = starten();
    // The user moves the window later, when its fitting onto the screen after coming up
    // is over; here that fitting would pull it back while the dialog is placed.
    delete w.findChild<QObject*>(QStringLiteral("Einpasser"), Qt::FindDirectChildrenOnly);
    const QRect schirm = w.screen()->geometry();
    const struct {
        QPoint haupt;      // where the main window stands
        bool zentriert;    // the widened dialog keeps the centred place
    } faelle[] = {
        {{schirm.x() + 100, schirm.y() + 80}, true},
        // Half beside the screen, the dialog reaches beyond its edge as the main window does.
        {{schirm.right() - w.width() / 2, schirm.bottom() - w.height() / 2}, true},
        // Wholly beside the screen, it would open where nobody sees it.
        {{schirm.right() + 2 * w.width(), schirm.y() + 50}, false},
    };
    for (const auto& fall : faelle) {
        w.move(fall.haupt);
        Drucken d(w);
        d.show();
        d.BefVorschau->click();
        const QRect dialog(d.pos(), d.size());
        // Centred means the dialog's offset equals half the difference in width and height between
        // the main window and the widened dialog.
        const QPoint mitte(w.x() + (w.width() - d.width()) / 2, w.y() + (w.height() - d.height()) / 2);
        if (fall.zentriert)
            EXPECT_EQ(d.pos(), mitte) << fall.haupt.x() << "," << fall.haupt.y();
        else
            EXPECT_TRUE(schirm.contains(dialog)) << dialog.x() << "," << dialog.y();
    }
}

TEST_F(DruckenTest, TheMenuEntryAndTheFavouriteButtonOpenTheDialog)
{
    // The menu entry and favourite button are registered before starting; with Lieblingsausdruck
    // "0" the test expects button 55 to be visible.
    printing::FensterEintragen(kalvomir::fenster());
    setze("Lieblingsausdruck", "0");
    auto& w = starten();
    ASSERT_TRUE(w.PulDruckenListe->isVisible());
    EXPECT_EQ(w.PulDruckenListe->text(), "Termin-&Liste...");
    EXPECT_EQ(w.PulDruckenListe->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    ASSERT_TRUE(w.befSymbol[55]->isVisibleTo(&w));
    EXPECT_EQ(w.befSymbol[55]->toolTip(), "Termin-Liste drucken");
    int gezeigt = 0;
    const auto zurueck = [&gezeigt] {
        imNaechstenDialog<Drucken>([&gezeigt](Drucken* d) {
            ++gezeigt;
            d->BefAbbruch->click();
        });
    };
    zurueck();
    w.PulDruckenListe->trigger();
    zurueck();
    w.befSymbol[55]->click();
    EXPECT_EQ(gezeigt, 2);
    // Every showing is a dialog of its own, unloaded when it has hidden itself.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.findChild<Drucken*>(), nullptr);
}

TEST_F(DruckenTest, APrintoutThatCouldNotBeSavedDoesNotStandForTheDay)
{
    termineSchreiben({satz("15.12.2026", "Zahnarzt")});
    optionen();
    // A folder stands where the PDF would go.
    ASSERT_TRUE(QDir().mkpath(pdfDatei() + "/belegt"));
    starten();
    Drucken d(f());
    d.show();
    d.befOk_Click();
    EXPECT_TRUE(auftraege->isEmpty());
    ASSERT_EQ(gezeigtMit("konnte nicht als PDF-Datei"), 1);
    EXPECT_EQ(ini("AutoPrintZuletzt"), "<fehlt>");
    // Nothing half-written stays behind.
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files | QDir::Hidden), QStringList({"Dorvex.DzD"}));
}

TEST_F(DruckenTest, AFailureAbandonedByTheUserPrintsAndWritesNothing)
{
    termineSchreiben({satz("15.12.2026", "Zahnarzt")});
    optionen();
    starten();
    Drucken d(f());
    d.show();
    // A start day that is no date cannot be listed.
    d.TDruckenAb->setText("31.02.2026");
    dialoge->knopf(platform::vbCancel);
    d.befOk_Click();
    ASSERT_EQ(gezeigtMit("Es ist ein Fehler aufgetreten."), 1);
    EXPECT_TRUE(auftraege->isEmpty());
    EXPECT_TRUE(pdfDateien().isEmpty());
    EXPECT_EQ(ini("AutoPrintZuletzt"), "<fehlt>");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.BefOk->text(), "&Drucken");
}
