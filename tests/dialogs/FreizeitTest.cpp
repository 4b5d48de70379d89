/*
 * Tests the appointment search dialog Freizeit and the two functions it uses. TermineAmTag keeps
 * the records whose reporting window covers a given day and formats each as "date (from-to)
 * message". TagesAbstand words a day's weekday and its distance from today. The dialog starts on
 * today, steps the date with the befDatum buttons, beeps on an invalid date, previews formulas and
 * hands a date back through BezUebergabe. Through the main window, that date becomes a new
 * appointment.
 */
#include "dialogs/Freizeit.h"

#include "dialogs/Eintragen.h"
#include "library/NurLesen.h"
#include "library/forms/Monatsblatt.h"
#include "platform/Clock.h"
#include "store/TerminSatz.h"

#include "tests/mainwin/MainFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace dialogs;

namespace {

// Collects all item texts so whole lists can be compared in one expectation.
QStringList texte(const QListWidget* liste)
{
    QStringList r;
    for (int i = 0; i < liste->count(); ++i)
        r << liste->item(i)->text();
    return r;
}

}  // namespace

class FreizeitTest : public MainFixture {};

TEST_F(FreizeitTest, ReportingWindowDecidesWhichAppointmentsAreListed)
{
    // The fields after the message set how long before and after the date an appointment is
    // reported. For example, "1W","-" gives 17.12.–24.12.2024 and "1M","1Q" gives
    // 20.11.2024–20.03.2025. The "@" record and the separator record show up in none of the
    // expected lists, even inside their windows.
    const QStringList saetze{
        satz("24.12.2024", "Heiligabend", "1W", "-"),
        satz("10.03.2025", "Nur am Tag"),
        satz("10.03.2025", "Zwei Tage nach", "-", "2T"),
        satz("05.01.2025", "Jede Woche Sport", "-", "-", "1W"),
        satz("24.12.2024", "@/usr/bin/true", "1W", "-"),
        satz("24.12.2024", "Trenner --------- Linie", "1W", "-"),
        satz("20.12.2024", "Zwei Zeilen°°zweite", "1M", "1Q"),
    };
    const struct {
        QDate tag;
        QStringList meldungen;
    } faelle[] = {
        {{2024, 12, 16}, {"Zwei Zeilen°°zweite"}},
        {{2024, 12, 17}, {"Heiligabend", "Zwei Zeilen°°zweite"}},
        {{2024, 12, 24}, {"Heiligabend", "Zwei Zeilen°°zweite"}},
        {{2024, 12, 25}, {"Zwei Zeilen°°zweite"}},
        {{2025, 3, 9}, {"Zwei Zeilen°°zweite"}},
        {{2025, 3, 10}, {"Nur am Tag", "Zwei Tage nach", "Zwei Zeilen°°zweite"}},
        {{2025, 3, 12}, {"Zwei Tage nach", "Zwei Zeilen°°zweite"}},
        {{2025, 3, 13}, {"Zwei Zeilen°°zweite"}},
        {{2025, 3, 21}, {}},
        // A repeating appointment only around its stored date.
        {{2025, 1, 5}, {"Jede Woche Sport", "Zwei Zeilen°°zweite"}},
        {{2025, 1, 12}, {"Zwei Zeilen°°zweite"}},
    };
    for (const auto& f : faelle) {
        QStringList meldungen;
        for (const QString& z : TermineAmTag(saetze, f.tag))
            meldungen << z.mid(35);
        EXPECT_EQ(meldungen, f.meldungen) << f.tag.toString().toStdString();
    }
    // The full form, in record order. 21.03.2025 is empty because the widest window ends on
    // 20.03.2025.
    EXPECT_EQ(TermineAmTag(saetze, {2024, 12, 20}),
              QStringList({"24.12.2024 (17.12.2024-24.12.2024) Heiligabend",
                           "20.12.2024 (20.11.2024-20.03.2025) Zwei Zeilen°°zweite"}));
    EXPECT_TRUE(TermineAmTag({}, {2024, 12, 20}).isEmpty());
}

TEST_F(FreizeitTest, BrokenRecordsAndWindowsAtTheEndOfTimeAreNoCrash)
{
    // Records that are too short or carry the invalid date "2024133" are skipped. The windows
    // reaching beyond 31.12.9999 or before 01.01.0100 are cut at those bounds, as the expected
    // lines show.
    const QStringList saetze{
        "kaputt",
        "2024133" + QString(30, ' ') + "Kein Datum",
        satz("31.12.9999", "Letzter Tag", "1T", "1J"),
        satz("02.01.0100", "Erster Tag", "1J", "-"),
    };
    EXPECT_EQ(TermineAmTag(saetze, {9999, 12, 31}),
              QStringList({"31.12.9999 (30.12.9999-31.12.9999) Letzter Tag"}));
    EXPECT_EQ(TermineAmTag(saetze, {100, 1, 1}), QStringList({"02.01.0100 (01.01.0100-02.01.0100) Erster Tag"}));
}

TEST_F(FreizeitTest, WeekdayAndDistanceFromToday)
{
    const QDate heute(2026, 12, 14);  // a Monday
    const struct {
        int tage;
        const char* text;
    } faelle[] = {{0, "Montag, heute"},          {1, "Dienstag, in 1 Tag"},    {-1, "Sonntag, vor 1 Tag"},
                  {-3, "Freitag, vor 3 Tagen"}, {10, "Donnerstag, in 10 Tagen"}, {400, "Dienstag, in 400 Tagen"}};
    for (const auto& f : faelle)
        EXPECT_EQ(TagesAbstand(heute.addDays(f.tage), heute), QString::fromUtf8(f.text)) << f.tage;
}

TEST_F(FreizeitTest, StartsWithTodayStepsAndSearches)
{
    const QStringList saetze{satz("14.12.2026", "Heute fällig", "-", "-"), satz("24.12.2024", "Heiligabend", "1W")};
    // Building the dialog already runs a search for today.
    Freizeit d(saetze);
    EXPECT_EQ(d.windowTitle(), "Terminsuche");
    EXPECT_EQ(d.txtDatum->text(), "14.12.2026");
    EXPECT_EQ(d.bezInfoDate->text(), "Montag, heute");
    EXPECT_EQ(texte(d.Liste), QStringList({"14.12.2026 (14.12.2026-14.12.2026) Heute fällig"}));
    EXPECT_EQ(d.panel("Status"), "1 Termine für den 14.12.2026 gefunden.");
    EXPECT_TRUE(d.befSuchen->isDefault());
    // BezUebergabe stays empty until a date is handed back.
    EXPECT_EQ(d.BezUebergabe->text(), "");

    const struct {
        const char* start;
        int knopf;
        const char* ziel;
        int treffer;
    } schritte[] = {
        {"31.12.2024", 1, "01.01.2025", 0}, {"03.01.2025", 3, "27.12.2024", 0}, {"25.12.2024", 0, "24.12.2024", 1},
        {"10.12.2024", 4, "17.12.2024", 1}, {"1.1.2020", 2, "14.12.2026", 1},
    };
    // The buttons step as follows: 0 one day back, 1 one day forward, 2 to today, 3 a week back, 4
    // a week forward. For example, 03.01.2025 minus 7 days gives 27.12.2024.
    for (const auto& s : schritte) {
        d.txtDatum->setText(s.start);
        d.befDatum[size_t(s.knopf)]->click();
        EXPECT_EQ(d.txtDatum->text(), s.ziel) << s.start;
        // Zero hits show a placeholder line rather than an empty list.
        if (s.treffer == 0)
            EXPECT_EQ(texte(d.Liste), QStringList({"*** keine Termine gefunden ***"})) << s.start;
        else
            EXPECT_EQ(d.Liste->count(), s.treffer) << s.start;
    }
    EXPECT_EQ(d.panel("Status"), "1 Termine für den 14.12.2026 gefunden.");

    // Typing clears the list; the status stays until the next search.
    d.txtDatum->selectAll();
    // Typing clears the list and the weekday label, but not the status.
    QTest::keyClicks(d.txtDatum, "x");
    EXPECT_EQ(d.Liste->count(), 0);
    EXPECT_EQ(d.bezInfoDate->text(), "");
    EXPECT_EQ(d.panel("Status"), "1 Termine für den 14.12.2026 gefunden.");
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(FreizeitTest, NoDateIsToldAndNothingIsHandedBack)
{
    Freizeit d({satz("01.02.2025", "Lichtmess")});
    d.show();
    d.txtDatum->setText("31.02.2025");
    // Clearing the sounds first means only this loop's beeps are counted: one "piep:48" per
    // button. Button 5 opens no sheet either, and the text stays as it was.
    klaenge->clear();
    for (int k = 0; k < 6; ++k)
        d.befDatum[size_t(k)]->click();
    EXPECT_EQ(d.txtDatum->text(), "31.02.2025");
    EXPECT_EQ(klaenge->count("piep:48"), 6) << klaenge->join(" ").toStdString();
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());

    d.befSuchen->click();
    d.befTerminNeu->click();
    // Both search and new appointment report the invalid date with an exclamation box titled
    // "Terminsuche", and the dialog stays open.
    EXPECT_EQ(dialoge->meldungen(),
              QStringList({"»31.02.2025« ist kein gültiges Datum.", "»31.02.2025« ist kein gültiges Datum."}));
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Terminsuche");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbExclamation);
    EXPECT_EQ(d.Liste->count(), 0);
    EXPECT_EQ(d.BezUebergabe->text(), "");
    EXPECT_TRUE(d.isVisible());

    // A date typed short is searched and handed back in full.
    d.txtDatum->setText("1.2.2025");
    // Return triggers befSuchen, the default button. The short date is searched and its hit listed
    // under "01.02.2025".
    QTest::keyClick(d.txtDatum, Qt::Key_Return);
    EXPECT_EQ(texte(d.Liste), QStringList({"01.02.2025 (01.02.2025-01.02.2025) Lichtmess"}));
    d.befTerminNeu->click();
    // The date is handed back in full followed by " ?", and the dialog closes.
    EXPECT_EQ(d.BezUebergabe->text(), "01.02.2025 ?");
    EXPECT_FALSE(d.isVisible());
}

TEST_F(FreizeitTest, CancelAndCloseHandNothingBackReadOnlyCannotTakeOver)
{
    for (const int weg : {0, 1, 2}) {
        Freizeit d({});
        d.show();
        if (weg == 0)
            d.befAbbrechen->click();
        else if (weg == 1)
            d.close();
        else
            QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible()) << weg;
        EXPECT_EQ(d.BezUebergabe->text(), "") << weg;
    }
    // Read-only mode disables only the new-appointment button; searching stays possible.
    library::NurLesenSetzen(true);
    Freizeit d({});
    EXPECT_FALSE(d.befTerminNeu->isEnabled());
    EXPECT_TRUE(d.befSuchen->isEnabled());
}

TEST_F(FreizeitTest, PreviewExpandsFormulasAndKeepsTheLineMark)
{
    // Two weeks before 24.12.2026 is 10.12.2026, so today falls in the window. {Diff:} becomes "10
    // Tage" (24.12 minus 14.12), and "°°" stays as it is.
    Freizeit d({satz("24.12.2026", "Noch {Diff:} bis°°Weihnachten", "2W")});
    ASSERT_EQ(d.Liste->count(), 1);
    d.Liste->setCurrentRow(0);
    d.Liste_DblClick();
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Dorvex-Terminvorschau 24.12.2026");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbInformation);
    EXPECT_EQ(dialoge->gezeigt[0].text, "Noch 10 Tage bis°°Weihnachten");
}

TEST_F(FreizeitTest, TheMainWindowMakesTheNewAppointment)
{
    termineSchreiben({satz("20.12.2026", "Weihnachtsmarkt", "1W")});
    dialogs::FensterEintragen(kalvomir::fenster());
    auto& w = starten();
    ASSERT_TRUE(w.mnuFreizeit->isVisible());
    EXPECT_EQ(w.mnuFreizeit->shortcut(), QKeySequence(Qt::Key_F4));
    // 20.12.2026 with "1W" covers today, so the list starts with one hit.
    imNaechstenDialog<Freizeit>([](Freizeit* d) {
        EXPECT_EQ(d->Liste->count(), 1);
        d->txtDatum->setText("22.12.2026");
        d->befTerminNeu->click();
    });
    const qsizetype vorher = w.ListeTermine().size();
    // F4 opens the dialog modally; the handler above runs inside this key press.
    QTest::keyClick(&w, Qt::Key_F4);
    ASSERT_EQ(w.ListeTermine().size(), vorher + 1);
    EXPECT_EQ(w.STDatum->text(), "22.12.2026");
    // The main window adds a record with the handed-back date and the message "?".
    EXPECT_EQ(w.STMeldung->toPlainText(), "?");

    // Cancelled: nothing new.
    imNaechstenDialog<Freizeit>([](Freizeit* d) { d->befAbbrechen->click(); });
    w.mnuFreizeit->trigger();
    EXPECT_EQ(w.ListeTermine().size(), vorher + 1);
    // No Freizeit instance is left as a child of the main window once it is closed.
    EXPECT_EQ(w.findChild<Freizeit*>(), nullptr);
}

TEST_F(FreizeitTest, CalendarButtonAndDoubleClickPickTheDate)
{
    Freizeit d({satz("24.12.2026", "Heiligabend", "1W")});
    d.show();
    // The first pass opens the sheet through befDatum[5], starting on today. It leaves 24.12.2026
    // in the field, so the double click's sheet starts there. 01.01.2027 lies outside
    // Heiligabend's 17.12.–24.12. window, so that pass finds nothing.
    for (const bool doppelklick : {false, true}) {
        QString titel, start;
        imNaechstenDialog<library::Monatsblatt>([&titel, &start, doppelklick](library::Monatsblatt* b) {
            titel = b->windowTitle();
            start = b->Datum->text();
            b->Datum->setText(doppelklick ? "01.01.2027" : "24.12.2026");
            b->befOk->click();
        });
        if (doppelklick)
            QTest::mouseDClick(d.txtDatum, Qt::LeftButton);
        else
            d.befDatum[5]->click();
        EXPECT_EQ(titel, "Datum Terminsuche");
        EXPECT_EQ(start, doppelklick ? "24.12.2026" : "14.12.2026");
        EXPECT_EQ(d.txtDatum->text(), doppelklick ? "01.01.2027" : "24.12.2026");
        EXPECT_EQ(d.Liste->item(0)->text(), doppelklick ? "*** keine Termine gefunden ***"
                                                        : "24.12.2026 (17.12.2026-24.12.2026) Heiligabend");
    }
}
