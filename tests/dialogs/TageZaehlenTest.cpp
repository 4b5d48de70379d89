/*
 * Tests the day counter. TageAuszaehlen counts the days after a start date up to and including an
 * end date, using two rows of eight ticks: the seven weekdays from Sunday plus a holiday box. It
 * asks a holiday callback and reports progress. ZaehlErgebnis turns the numbers and ticks into the
 * result text, and the TageZaehlen dialog feeds both from its date combo boxes and check boxes.
 * The fixture builds on MainFixture, installs the gui layer and sends PDF printouts to the data
 * folder, and TearDown undoes that source before the base fixture ends. Dialog tests click widgets
 * directly and read the result pane, the caption "counted / length", recorded message boxes and
 * the print jobs with their PDF text.
 */
#include "dialogs/TageZaehlen.h"

#include "dialogs/Eintragen.h"
#include "library/forms/PrinterSet.h"
#include "library/gui/Gui.h"
#include "tests/support/Pdf.h"

#include "tests/mainwin/MainFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSet>

using namespace dialogs;

namespace {

// Ticks written as two strings of eight characters, boxes 0 (So) to 7 (Feiertage).
Zaehlregeln regeln(const char* zaehlen, const char* nicht)
{
    Zaehlregeln r;
    for (size_t i = 0; i < 8; ++i) {
        // Only 'x' sets a box, so '-' or any other character leaves it false. Both strings are
        // read for exactly eight characters with no length check, so each must hold at least
        // eight.
        r.zaehlen[i] = zaehlen[i] == 'x';
        r.nichtZaehlen[i] = nicht[i] == 'x';
    }
    return r;
}

}  // namespace

class TageZaehlenTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        library::gui::installieren();
        // Printouts go to the data folder, as under the main window.
        QDir().mkpath(dataDir());
        // The lambda captures the fixture, so it stays valid only while the fixture lives. The
        // folder is made before anything can ask for it.
        platform::gui::setPdfOrdnerQuelle([this] { return dataDir(); });
    }
    void TearDown() override
    {
        // The source is cleared before the base TearDown, so no later test can reach this
        // fixture's folder through a dangling capture.
        platform::gui::setPdfOrdnerQuelle({});
        MainFixture::TearDown();
    }
    // This is the widget form of regeln: checkDay1 is the "Zählen" row and checkDay0 the "Nicht
    // zählen" row, with the same index order and 'x' convention.
    void ankreuzen(TageZaehlen& d, const char* zaehlen, const char* nicht)
    {
        for (size_t i = 0; i < 8; ++i) {
            d.checkDay1[i]->setChecked(zaehlen[i] == 'x');
            d.checkDay0[i]->setChecked(nicht[i] == 'x');
        }
    }
    // Counts the working days of the week from Monday 5 January 2026 and prints them.
    static void werktageDerWocheDrucken(TageZaehlen& d)
    {
        d.txtDate1->setEditText("05.01.2026");
        d.txtDate2->setEditText("11.01.2026");
        // Unticking boxes 0 and 6 (So and Sa) from the default of all seven weekdays leaves Mo to
        // Fr. The first day of the span is not counted, so six days remain and four of them are
        // counted.
        d.checkDay1[0]->setChecked(false);
        d.checkDay1[6]->setChecked(false);
        d.befOk->click();
        d.befPrint->click();
    }
    static QString pdf(int job)
    {
        // Job 1 maps to the bare file name and job n above 1 appends "-n", so 2 gives "...-2.pdf".
        return "/Dorvex_Tageszaehler" + (job > 1 ? QString("-%1").arg(job) : QString()) + ".pdf";
    }
};

TEST_F(TageZaehlenTest, CountRule)
{
    // Holidays on a Sunday, a Wednesday and a Saturday.
    const QSet<QDate> feiertage{{2026, 3, 1}, {2026, 3, 4}, {2026, 3, 7}};
    const struct {
        QDate von, bis;
        const char* zaehlen;
        const char* nicht;
        qint64 laenge, gezaehlt;
    } faelle[] = {
        {{2026, 1, 1}, {2026, 12, 31}, "xxxxxxx-", "--------", 364, 364},
        {{2026, 1, 1}, {2026, 12, 31}, "-xxxxx--", "--------", 364, 260},
        {{2026, 1, 5}, {2026, 1, 11}, "-xxxxx--", "--------", 6, 4},
        {{2026, 1, 5}, {2026, 1, 5}, "xxxxxxx-", "--------", 0, 0},
        {{2026, 1, 5}, {2026, 1, 6}, "xxxxxxx-", "--------", 1, 1},
        {{2026, 1, 5}, {2026, 1, 6}, "--------", "--------", 1, 0},
        {{1995, 1, 1}, {2039, 12, 31}, "xxxxxxx-", "--------", 16435, 16435},
        // Sunday the 1st: So not counted, holidays counted.
        {{2026, 2, 28}, {2026, 3, 1}, "-------x", "x-------", 1, 0},
        {{2026, 2, 28}, {2026, 3, 1}, "-------x", "--------", 1, 1},
        // Wednesday the 4th: Mi counted, holidays not.
        {{2026, 3, 3}, {2026, 3, 4}, "---x----", "-------x", 1, 0},
        {{2026, 3, 3}, {2026, 3, 4}, "---x----", "--------", 1, 1},
        // Saturday the 7th: Sa under neither column, holidays counted.
        {{2026, 3, 6}, {2026, 3, 7}, "-------x", "--------", 1, 1},
        {{2026, 3, 1}, {2026, 3, 8}, "-xxxxx-x", "-------x", 7, 4},
        {{9999, 12, 30}, {9999, 12, 31}, "xxxxxxx-", "--------", 1, 1},
    };
    // A day counts when its weekday box, or for a holiday the holiday box, is under "Zählen" and
    // neither of them is under "Nicht zählen". In the one-week holiday row, Wednesday is a holiday
    // under "Nicht" and Saturday's holiday box is ticked in both rows, so only Mo, Di, Do and Fr
    // count: 4 of 7. For the year rows the excluded first day is a Thursday, which leaves 364 days
    // and 260 weekdays.
    for (const auto& f : faelle) {
        const Zaehlung z = TageAuszaehlen(f.von, f.bis, regeln(f.zaehlen, f.nicht),
                                          [&](const QDate& d) { return feiertage.contains(d); });
        EXPECT_EQ(z.laenge, f.laenge) << f.von.toString().toStdString() << " " << f.zaehlen << " " << f.nicht;
        EXPECT_EQ(z.gezaehlt, f.gezaehlt) << f.von.toString().toStdString() << " " << f.zaehlen << " " << f.nicht;
    }

    // Without a holiday box the holidays are never looked up; the share done ends at 100.
    int gefragt = 0;
    QList<int> anteile;
    // The holiday box is in neither row, so a holiday answer cannot change any day's outcome. The
    // lookup counter must therefore stay zero even though the callback would answer true for every
    // day.
    TageAuszaehlen({2026, 1, 1}, {2026, 12, 31}, regeln("-xxxxx--", "x-----x-"),
                   [&](const QDate&) { return ++gefragt, true; }, [&](int a) { anteile << a; });
    EXPECT_EQ(gefragt, 0);
    ASSERT_FALSE(anteile.isEmpty());
    EXPECT_EQ(anteile.back(), 100);
    // The shares may repeat but must never fall back.
    EXPECT_TRUE(std::is_sorted(anteile.begin(), anteile.end()));
}

TEST_F(TageZaehlenTest, ResultText)
{
    EXPECT_EQ(ZaehlErgebnis("01.01.2026", "31.12.2026", {364, 364}, regeln("xxxxxxx-", "--------")),
              "Der Zeitraum\nvom 01.01.2026 bis zum 31.12.2026\numfasst insgesamt 364 Tage\nund 364 gezählte Tage.\n\n"
              "Gezählt wurden: So, Mo, Di, Mi, Do, Fr, Sa\n\nNicht gezählt wurden: -");
    // A count of 1 takes the singular "Tag" in the first line, while "gezählte Tag." keeps its
    // form. Ticked boxes are listed by their short names in box order.
    EXPECT_EQ(ZaehlErgebnis("05.01.2026", "06.01.2026", {1, 1}, regeln("-------x", "x-----x-")),
              "Der Zeitraum\nvom 05.01.2026 bis zum 06.01.2026\numfasst insgesamt 1 Tag\nund 1 gezählte Tag.\n\n"
              "Gezählt wurden: Feiertage\n\nNicht gezählt wurden: So, Sa");
    // The date texts are passed through unchecked. Large counts get a dot as thousands separator,
    // and default rules list no boxes in either row.
    EXPECT_TRUE(ZaehlErgebnis("a", "b", {16435, 0}, {}).contains("insgesamt 16.435 Tage\nund 0 gezählte Tage."));
}

TEST_F(TageZaehlenTest, OpensWithTheDefaultsAndCounts)
{
    TageZaehlen d;
    // 46 entries: one leading entry, then one per year over 45 years, with year starts in the
    // first box and year ends in the second.
    ASSERT_EQ(d.txtDate1->count(), 46);
    EXPECT_EQ(d.txtDate1->itemText(0), "14.12.2026");
    EXPECT_EQ(d.txtDate1->itemText(1), "01.01.1995");
    EXPECT_EQ(d.txtDate2->itemText(45), "31.12.2039");
    EXPECT_EQ(d.txtDate1->currentText(), "01.01.2026");
    EXPECT_EQ(d.txtDate2->currentText(), "31.12.2026");
    for (size_t i = 0; i < 8; ++i) {
        // Only the seven weekday boxes start ticked. The holiday box and the whole "Nicht zählen"
        // row start empty.
        EXPECT_EQ(d.checkDay1[i]->isChecked(), i < 7) << i;
        EXPECT_FALSE(d.checkDay0[i]->isChecked()) << i;
    }
    EXPECT_EQ(d.checkDay1[1]->text(), "Mo");
    EXPECT_EQ(d.checkDay0[7]->text(), "Feiertage");
    EXPECT_TRUE(d.befOk->isDefault());
    // The progress bar stays hidden before and after a count that finishes within the click.
    EXPECT_FALSE(d.ProgressBar->isVisible());
    // A fixed dialog: no minimise or maximise button, one size.
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());

    // Showing the dialog is needed for the visibility and focus checks below.
    d.show();
    d.befOk->click();
    EXPECT_EQ(d.bezErgebnis->toPlainText().split('\n'),
              QStringList({"Der Zeitraum", "vom 01.01.2026 bis zum 31.12.2026", "umfasst insgesamt 364 Tage",
                           "und 364 gezählte Tage.", "", "Gezählt wurden: So, Mo, Di, Mi, Do, Fr, Sa", "",
                           "Nicht gezählt wurden: -"}));
    EXPECT_EQ(d.windowTitle(), "Tage zählen: 364 / 364");
    // After a count, focus moves to the print button so Enter prints the result.
    EXPECT_EQ(d.focusWidget(), d.befPrint);
    EXPECT_TRUE(d.befOk->isEnabled());
    EXPECT_FALSE(d.ProgressBar->isVisible());

    // Ticking Sa under "Nicht zählen" unticks it under "Zählen"; ticks keep the result.
    d.checkDay0[6]->click();
    EXPECT_FALSE(d.checkDay1[6]->isChecked());
    d.checkDay0[6]->click();
    // A second click unticks "Nicht zählen" but does not re-tick "Zählen", so Sa ends up in
    // neither row.
    EXPECT_FALSE(d.checkDay1[6]->isChecked());
    EXPECT_FALSE(d.checkDay0[6]->isChecked());
    EXPECT_FALSE(d.bezErgebnis->toPlainText().isEmpty());
    d.checkDay1[0]->click();
    EXPECT_FALSE(d.checkDay1[0]->isChecked());
    d.befOk->click();
    // With Sa and So now out, only Mo to Fr remain, so 260 of 364.
    EXPECT_EQ(d.windowTitle(), "Tage zählen: 260 / 364");

    // Typing in a date field empties the result and keeps the caption.
    d.txtDate2->lineEdit()->selectAll();
    QTest::keyClicks(d.txtDate2->lineEdit(), "1.1.2024");
    EXPECT_EQ(d.bezErgebnis->toPlainText(), "");
    // The caption keeps the last count while the result pane is cleared.
    EXPECT_EQ(d.windowTitle(), "Tage zählen: 260 / 364");

    // The later date first: the fields change places.
    d.befOk->click();
    EXPECT_EQ(d.txtDate1->currentText(), "1.1.2024");
    EXPECT_EQ(d.txtDate2->currentText(), "01.01.2026");
    EXPECT_TRUE(d.bezErgebnis->toPlainText().startsWith("Der Zeitraum\nvom 1.1.2024 bis zum 01.01.2026\n"
                                                         "umfasst insgesamt 731 Tage\nund 523 gezählte Tage."))
        << d.bezErgebnis->toPlainText().toStdString();
    // A valid count shows no message box.
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(TageZaehlenTest, NoDateIsTold)
{
    const struct {
        const char* von;
        const char* bis;
        const char* meldung;
    } faelle[] = {{"31.02.2026", "31.12.2026", "»31.02.2026« ist kein gültiges Datum."},
                  {"01.01.2026", "morgen", "»morgen« ist kein gültiges Datum."},
                  {"", "x", "»« ist kein gültiges Datum."}};
    for (const auto& f : faelle) {
        // Recorded messages pile up across dialogs, so each case starts empty.
        dialoge->leeren();
        TageZaehlen d;
        d.txtDate1->setEditText(f.von);
        d.txtDate2->setEditText(f.bis);
        d.befOk->click();
        // Each case expects exactly one message, naming the first bad text between » and «. The
        // start field is checked first, which is why the empty start is reported in the last case
        // even though the end is bad too.
        EXPECT_EQ(dialoge->meldungen(), QStringList({f.meldung}));
        EXPECT_EQ(dialoge->gezeigt[0].titel, "Tage zählen");
        EXPECT_EQ(platform::symbolVon(dialoge->gezeigt[0].stil), platform::vbCritical);
        EXPECT_EQ(d.bezErgebnis->toPlainText(), "");
        EXPECT_EQ(d.windowTitle(), "Tage zählen");
    }
}

TEST_F(TageZaehlenTest, HolidaysFromTheHolidayFile)
{
    // The holidays come from the copied data file, not from a callback.
    kopiereDatenDatei("Feiertag.dci");
    // 22.12.2026 (Tuesday) to 27.12.2026 (Sunday); 25 and 26 December are holidays.
    const struct {
        const char* zaehlen;
        const char* nicht;
        const char* titel;
    } faelle[] = {{"xxxxxxx-", "-------x", "Tage zählen: 4 / 6"},
                  {"-xxxxx-x", "--------", "Tage zählen: 5 / 6"},
                  {"-xxxxx--", "-------x", "Tage zählen: 3 / 6"}};
    // The span covers Tue, Wed, Thu, Fri (holiday), Sat (holiday) and Sun. All weekdays counted
    // but holidays not gives 6 − 2 = 4. Mo to Fr plus the holiday box counts Tue to Fri and the
    // Saturday holiday, giving 5. Mo to Fr with holidays under "Nicht" gives Tue, Wed and Thu, so
    // 3.
    for (const auto& f : faelle) {
        TageZaehlen d;
        d.txtDate1->setEditText("21.12.2026");
        d.txtDate2->setEditText("27.12.2026");
        ankreuzen(d, f.zaehlen, f.nicht);
        d.befOk->click();
        EXPECT_EQ(d.windowTitle(), f.titel) << f.zaehlen << " " << f.nicht;
    }
}

TEST_F(TageZaehlenTest, PrintsEachCopyAsAJob)
{
    // Automatisch=1 prints without the print options dialog. These settings give two jobs over one
    // file.
    schreibeDatei(winDir() + "/ZedeRod.ini", {"[Dorvex_Tageszaehler]", "Automatisch=1", "Anzahl=1"});
    TageZaehlen d;
    d.show();
    werktageDerWocheDrucken(d);
    // On failure, the shown messages are printed to explain why no job came.
    ASSERT_EQ(auftraege->size(), 2) << dialoge->meldungen().join("|").toStdString();
    // The two jobs are the two pages of the printout's one file.
    for (int job = 1; job <= 2; ++job) {
        EXPECT_EQ(auftraege->at(job - 1).name, "Dorvex_Tageszaehler");
        EXPECT_EQ(auftraege->at(job - 1).datei, dataDir() + pdf(1));
        EXPECT_EQ(pdf::seitenZeilen(auftraege->at(job - 1).datei, job),
                  QStringList({"Dorvex - Tage zählen", "====================", "Der Zeitraum",
                               "vom 05.01.2026 bis zum 11.01.2026", "umfasst insgesamt 6 Tage",
                               "und 4 gezählte Tage.", "Gezählt wurden: Mo, Di, Mi, Do, Fr",
                               "Nicht gezählt wurden: -", "Dorvex 99 · Ausdruck vom 14.12.2026"}));
    }
    // After printing, focus moves to the cancel button.
    EXPECT_EQ(d.focusWidget(), d.befAbbrechen);

    // Cancelled in the print options: nothing printed.
    schreibeDatei(winDir() + "/ZedeRod.ini", {"[Dorvex_Tageszaehler]", "Automatisch=0"});
    imNaechstenDialog<library::PrinterSet>([](library::PrinterSet* p) {
        EXPECT_EQ(p->windowTitle(), "Drucken - Dorvex, Tage zählen: 4 / 6");
        p->befAbbrechen->click();
    });
    d.befPrint->click();
    // Cancelling in that dialog adds no job to the two from before.
    EXPECT_EQ(auftraege->size(), 2);
}

TEST_F(TageZaehlenTest, ReachedFromTheMainWindowAndClosedLikeZurueck)
{
    // The program's windows are registered before the main window starts, so its menu can open
    // this dialog.
    dialogs::FensterEintragen(kalvomir::fenster());
    auto& w = starten();
    ASSERT_TRUE(w.mnuTageZaehlen->isVisible());
    for (const int weg : {0, 1, 2}) {
        bool gesehen = false;
        // The handler has run by the time trigger returns. Each of the three ways must end the
        // dialog so that no TageZaehlen child is left on the main window.
        imNaechstenDialog<TageZaehlen>([&gesehen, weg](TageZaehlen* d) {
            gesehen = true;
            if (weg == 0)
                d->befAbbrechen->click();
            else if (weg == 1)
                d->close();
            else
                QTest::keyClick(d, Qt::Key_Escape);
        });
        w.mnuTageZaehlen->trigger();
        EXPECT_TRUE(gesehen) << weg;
        EXPECT_EQ(w.findChild<TageZaehlen*>(), nullptr) << weg;
    }
}

TEST_F(TageZaehlenTest, ItsTextKeepsItsSizeAndWrapsInsideThePrintableArea)
{
    schreibeDatei(winDir() + "/ZedeRod.ini", {"[Dorvex_Tageszaehler]", "Automatisch=1", "RandX=50"});
    auto& w = starten();
    QFont gross = w.ListeAnzeige->font();
    gross.setPointSizeF(24);
    w.ListeAnzeige->setFont(gross);
    // The dialog is parented to the main window, whose list font was raised to 24 points. The test
    // expects the printout to use that size.
    TageZaehlen d(&w);
    d.show();
    werktageDerWocheDrucken(d);
    // These settings give a single job.
    ASSERT_EQ(auftraege->size(), 1) << dialoge->meldungen().join("|").toStdString();
    const QString datei = dataDir() + pdf(1);
    // Beside a margin of 5 cm, 24 points wrap the longer lines at their blanks; the
    // printout keeps its size and every word.
    const QStringList ganz = {"Dorvex - Tage zählen", "====================", "Der Zeitraum",
                              "vom 05.01.2026 bis zum 11.01.2026", "umfasst insgesamt 6 Tage",
                              "und 4 gezählte Tage.", "Gezählt wurden: Mo, Di, Mi, Do, Fr",
                              "Nicht gezählt wurden: -", "Dorvex 99 · Ausdruck vom 14.12.2026"};
    // Joining with blanks and splitting again compares words only, so wrapping that moves words to
    // new lines still matches.
    EXPECT_EQ(pdf::woerter(datei), ganz.join(' ').split(' '));
    EXPECT_GT(pdf::zeilen(datei).size(), ganz.size());
    EXPECT_TRUE(pdf::zeilen(datei).contains("vom 05.01.2026 bis zum")) << pdf::zeilen(datei).join("|").toStdString();
    // No word may reach the margin.
    EXPECT_EQ(pdf::amRand(datei), QStringList());
    const pdf::Wort kopf = pdf::wortBox(datei, "Dorvex");
    const pdf::Wort zeitraum = pdf::wortBox(datei, "Zeitraum");
    EXPECT_NEAR(kopf.links, 5.5, 0.05);
    for (const pdf::Wort& wort : {kopf, zeitraum})
        EXPECT_GT(wort.unten - wort.oben, 0.9 * 24 * 2.54 / 72) << wort.text.toStdString();
}
