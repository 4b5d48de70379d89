/*
 * Tests message evaluation. MeldungFormelnAuswerten replaces {…} placeholders with values measured
 * from a reference date, expands abbreviations read from Kuerzel.lst, and then runs
 * [expression;format] calculations, which MeldungBerechnen also does on its own. Each test builds
 * its setting through the DorvexTest helpers: holiday and abbreviation files are written with
 * schreibeDatei, the Berechnungen switch is written with IniSchreiben, and dialog answers are set
 * on dialoge before a calculation fails. The reference date is passed by reference because the
 * evaluator writes the normalised date back into it.
 */
#include "library/Ini.h"
#include "store/DatenPfade.h"
#include "store/MeldungFormeln.h"
#include "tests/support/DorvexTest.h"

using namespace store;

class MeldungFormelnTest : public DorvexTest {
protected:
    // Works on a copy of bezug, so the date written back is dropped here. ersatz is the date a
    // placeholder uses when its own date is empty or unreadable: {diff:} with 10.12.1999 gives the
    // 14 days to 24.12.1999.
    QString auswerten(const QString& text, const QString& bezug, const QString& ersatz = "24.12.1999")
    {
        QString r = bezug;
        return MeldungFormelnAuswerten(text, r, ersatz);
    }
};

TEST_F(MeldungFormelnTest, PlaceholdersRelativeToTheReferenceDate)
{
    // Each case holds the reference date, the message and the expected text. The unit's ending
    // follows the word before the placeholder: seit, vor and a mid-sentence in give Tagen, a
    // leading in gives Tage, and noch gives the singular Woche for 23 days, shown as 3,3 weeks.
    const struct {
        // An unreadable bezug such as abc turns the whole result into an error text.
        const char* bezug;
        // {mt} gives 12,75 on the 24th and 12,375 on the 12th, both the month plus day/32.
        // {diffja} subtracts only the year numbers, so 31.12.1999 to 01.01.2000 is 1 Jahr and
        // 15.06.1950 to 15.03.2000 is 50.
        const char* meldung;
        const char* ergebnis;
    } faelle[] = {
        {"10.12.1999", "Noch {diff:24.12.1999} bis Weihnachten", "Noch 14 Tage bis Weihnachten"},
        {"01.12.1999", "noch {diff:24.12.1999}", "noch 3,3 Woche"},
        {"01.12.1999", "Ab in {diff:24.12.1999}", "Ab in 3,3 Wochen"},
        {"10.12.1999", "Termin seit {diff:05.12.1999}", "Termin seit 5 Tagen"},
        {"10.12.1999", "Das war vor {diff:05.12.1999}", "Das war vor 5 Tagen"},
        {"10.12.1999", "Er wird {diff:05.12.1999} alt", "Er wird 5 Tage alt"},
        {"10.12.1999", "Es wird in {diff:15.12.1999}", "Es wird in 5 Tagen"},
        {"10.12.1999", "in {diff:15.12.1999}", "in 5 Tage"},
        {"10.12.1999", "seit {diff:11.12.1999}", "seit 1 Tag"},
        {"10.12.1999", "heute {diff:10.12.1999}", "heute 0 Tage"},
        {"10.12.1999", "{diff:} bis zum Termin", "14 Tage bis zum Termin"},
        {"10.12.1999", "{DIFF:  kein Datum  }", "14 Tage"},
        {"24.12.1999", "{Test} {M} {mt} {j}", "ok 12 12,75 1999"},
        {"12.12.1999", "{mt}", "12,375"},
        {"06.12.1999", "{diffwt:10.12.1999} / {diffat:10.12.1999}", "4 Werktagen / 4 Arbeitstagen"},
        {"06.12.1999", "{diffwt:03.12.1999} / {diffat:03.12.1999}", "2 Werktagen / 1 Arbeitstag"},
        {"06.12.1999", "{diffwt:06.12.1999}", "0 Werktagen"},
        {"06.12.1999", "{diffta:06.12.1999} / {diffta:07.12.1999} / {diffta:01.12.1999}", "0 Tage / 1 Tag / 5 Tage"},
        {"15.03.2000", "{diffja:15.06.1950} / {DiffJa2:15.06.1950}", "50 Jahre / 50"},
        {"31.12.1999", "{diffja:01.01.2000}", "1 Jahr"},
        {"24.12.1999", "{zykluszähler:7}. Treffen", "7. Treffen"},
        {"24.12.1999", "{Zykluszähler:12} {zykluszähler:x} {zykluszähler:12345}", "12 0 1234"},
        {"24.12.1999", "a} {m}", "a} {m}"},
        {"24.12.1999", "{Foo} und {}", "???foo??? und ??????"},
        {"24.12.1999", "ohne Formel  ", "ohne Formel  "},
        {"abc", "{m}", "abc ist kein gültiges Datum!"},
    };
    // fromUtf8 is needed because the cases hold umlauts. The message is streamed so that a failing
    // case names itself.
    for (const auto& f : faelle)
        EXPECT_EQ(auswerten(QString::fromUtf8(f.meldung), QString::fromUtf8(f.bezug)), QString::fromUtf8(f.ergebnis))
            << f.meldung;
}

TEST_F(MeldungFormelnTest, FormulaDateFallsBackAndReportsWhenBothAreBad)
{
    // 31.02.2000 is no date, so the ersatz 24.12.1999 stands in, which is 4 Tage from 20.12.1999.
    EXPECT_EQ(auswerten("{diffta:31.02.2000}", "20.12.1999", "24.12.1999"), "4 Tage");
    // When the ersatz is bad as well, the placeholder becomes an error text that names the ersatz,
    // and the rest of the message stays.
    EXPECT_EQ(auswerten("x {diffta:zz} y", "20.12.1999", "kaputt"), "x {Formeldatum: kaputt ist fehlerhaft} y");
    // An empty ersatz fails the same way, while {m} still reads the month of the reference date.
    EXPECT_EQ(auswerten("{diff:} {m}", "20.12.1999", ""), "{Formeldatum:  ist fehlerhaft} 12");
}

TEST_F(MeldungFormelnTest, ReferenceDateIsWrittenBack)
{
    // 1.5.2026 is read and written back as 01.05.2026. A QDate in a QVariant comes back as a
    // QString. An invalid date is left as it was, and the result is the error text.
    QString text = "1.5.2026";
    EXPECT_EQ(MeldungFormelnAuswerten("{j}", text, "24.12.1999"), "2026");
    EXPECT_EQ(text, "01.05.2026");
    QVariant wert = QDate(2026, 12, 14);
    EXPECT_EQ(MeldungFormelnAuswerten("{m}", wert, QVariant("24.12.1999")), "12");
    EXPECT_EQ(wert.typeId(), QMetaType::QString);
    EXPECT_EQ(wert.toString(), "14.12.2026");
    QString falsch = "32.12.2026";
    EXPECT_EQ(MeldungFormelnAuswerten("{m}", falsch, "24.12.1999"), "32.12.2026 ist kein gültiges Datum!");
    EXPECT_EQ(falsch, "32.12.2026");
}

TEST_F(MeldungFormelnTest, WorkingDaysSkipHolidays)
{
    // The yearly holiday falls on Wednesday 08.12, which drops one day from both counts: 4 becomes
    // 3.
    schreibeDatei(appDir() + "/Feiertag.dci", {"[Zyklisch]", "08.12=Testfeiertag"});
    EXPECT_EQ(auswerten("{diffwt:10.12.1999} / {diffat:10.12.1999}", "06.12.1999"), "3 Werktagen / 3 Arbeitstagen");
}

TEST_F(MeldungFormelnTest, WorkingDaysStopAt3999)
{
    // A hundred years of working days stops at the cap of 3999.
    EXPECT_EQ(auswerten("{diffwt:01.01.2099}", "01.01.1999"), "3999 Werktagen");
}

// Yearly and one-time holidays, an entry whose text is empty once its "~" is gone, a key
// with blanks around it, leap days, ranges over many years in both directions and the
// bound of 3999 (reached on Monday 03.12.2012 counting from 02.01.2000).
TEST_F(MeldungFormelnTest, WorkingDaysOverHolidaysAndLongRanges)
{
    schreibeDatei(appDir() + "/Feiertag.dci",
                  {"[Zyklisch]", "01.01=Neujahr", "08.12=Testfeiertag", "25.12=Weihnachten", "29.02=Schalttag",
                   " 01.05 =Maifeiertag", "1.6=nie nachgeschlagen", "[Einmalig]", "07.12.1999=Einmal",
                   "11.12.1999=Samstagsfest", "13.12.1999=~", "24.12.2001=Heiligabend"});
    // 20.12.2001 to 03.01.2002 gives 9 Werktage, leaving out the Sundays and 24.12, 25.12 and
    // 01.01. It gives 7 Arbeitstage once the two Saturdays are also gone. From 06.12.1999 to
    // 13.12.1999 only 09, 10 and 13.12 count: 07 and 08 are holidays, 11 is a holiday Saturday,
    // and the ~ entry is no holiday.
    const struct {
        const char* bezug;
        const char* bis;
        int werktage, arbeitstage;
    } faelle[] = {
        {"06.12.1999", "13.12.1999", 3, 3},       {"06.12.1999", "12.12.1999", 2, 2},
        {"13.12.1999", "06.12.1999", 3, 3},       {"20.12.2001", "03.01.2002", 9, 7},
        {"15.06.2026", "15.06.2026", 0, 0},       {"01.01.2000", "01.01.2010", 3092, 2576},
        {"29.02.2004", "01.03.2000", 1236, 1028}, {"01.01.2000", "01.12.2012", 3998, 3332},
        {"01.01.2000", "03.12.2012", 3999, 3333}, {"01.01.2000", "31.12.2030", 3999, 3999},
        {"14.12.2026", "01.01.1990", 3999, 3999}, {"31.12.2015", "01.01.2000", 3999, 3999},
    };
    for (const auto& f : faelle) {
        const QString bis = QString::fromLatin1(f.bis);
        // Only a count of 1 takes the singular unit.
        EXPECT_EQ(auswerten("{diffwt:" + bis + "}|{diffat:" + bis + "}", f.bezug),
                  QString::number(f.werktage) + (f.werktage == 1 ? " Werktag|" : " Werktagen|")
                      + QString::number(f.arbeitstage) + (f.arbeitstage == 1 ? " Arbeitstag" : " Arbeitstagen"))
            << f.bezug << " bis " << f.bis;
    }
}

TEST_F(MeldungFormelnTest, AbbreviationsFromKuerzelLst)
{
    // Each line is a name, a TAB and a text. mfgx does not answer to mfg, and a line without a TAB
    // gives no entry. Names match whatever their letter case, so of mfg and MFG the first line
    // wins.
    schreibeDatei(curDir() + "/kuerzel.LST", {"mfgx\tfalsch", "ohne Tab", "", "mfg\tMit freundlichen Grüßen",
                                             "MFG\tzweiter Eintrag", "tab\ta\tb", "tage\tnoch {diff:} bis {Heute}",
                                             "heute\t{m}/{j}"});
    EXPECT_EQ(auswerten("{MFG}", "10.12.1999"), "Mit freundlichen Grüßen");
    EXPECT_EQ(auswerten("{tab}", "10.12.1999"), "a\tb");
    // An expansion is evaluated again: {diff:} gives 14 Tage, and {Heute} expands to {m}/{j},
    // which is 12/1999.
    EXPECT_EQ(auswerten("{Tage}!", "10.12.1999"), "noch 14 Tage bis 12/1999!");
    // ohne exists only as the start of a line without a TAB, so it is unknown.
    EXPECT_EQ(auswerten("{ohne}", "10.12.1999"), "???ohne???");
    // A name with a TAB of its own reaches past the line's first TAB.
    EXPECT_EQ(auswerten("{TAB\ta}", "10.12.1999"), "b");
}

TEST_F(MeldungFormelnTest, KuerzelLstIsFoundInDataThenProgramFolder)
{
    // With no file yet, the name comes back as unknown. Each call reads the files anew, and the
    // asserts show the order: the current folder wins over the data folder, and that wins over the
    // copied file.
    EXPECT_EQ(auswerten("{mfg}", "10.12.1999"), "???mfg???");
    kopiereDatenDatei("Kuerzel.lst");
    EXPECT_EQ(auswerten("{mfg} {noch}", "10.12.1999"), "Mit freundlichen Grüßen noch 14 Tage bis zum Termin");
    DatenPfadeSetzen();
    schreibeDatei(dataDir() + "/Kuerzel.lst", {"mfg\taus den Daten"});
    EXPECT_EQ(auswerten("{mfg}", "10.12.1999"), "aus den Daten");
    schreibeDatei(curDir() + "/Kuerzel.lst", {"mfg\taus dem aktuellen Ordner"});
    EXPECT_EQ(auswerten("{mfg}", "10.12.1999"), "aus dem aktuellen Ordner");
}

TEST_F(MeldungFormelnTest, SelfReferencingAbbreviationsEndQuickly)
{
    // x names itself, a and b name each other, and z doubles itself at each step.
    schreibeDatei(curDir() + "/Kuerzel.lst", {"x\t{x}", "a\t<{b}>", "b\t{a}", "z\t{z}{z}", "gut\tok"});
    EXPECT_EQ(auswerten("{x} {gut}", "10.12.1999"), "???x??? ok");
    EXPECT_EQ(auswerten("{a}", "10.12.1999"), "<<<<<?" "??a??" "?>>>>>");
    // z doubles at each level, so the test checks only that the run ends and that no brace is
    // left.
    const QString bombe = auswerten("{gut} {z}", "10.12.1999");
    EXPECT_TRUE(bombe.startsWith("ok ???z???")) << bombe.left(40).toStdString();
    EXPECT_FALSE(bombe.contains('{'));
}

// A line that names itself many times over (94 and 184 bytes) once made a message of
// 200,000 characters and more; a text longer than a message may grow stays unexpanded.
TEST_F(MeldungFormelnTest, AbbreviationsAreBoundedInLength)
{
    const struct {
        int mal;
        const char* meldung;
    } faelle[] = {{30, "Vorsicht: {a}"}, {60, "Vorsicht: {a}"}, {30, "{a}{a}{a}{a}{a}{a}{a}{a}{a}{a} Ende"}};
    for (const auto& f : faelle) {
        schreibeDatei(curDir() + "/Kuerzel.lst", {"a\t" + QString("{a}").repeated(f.mal), "gut\tok"});
        const QString ergebnis = auswerten(f.meldung, "10.12.1999");
        // Every run must stay under 30000 characters, keep no brace and show where expansion
        // stopped.
        EXPECT_LT(ergebnis.size(), 30000) << f.mal << " " << f.meldung;
        EXPECT_FALSE(ergebnis.contains('{')) << f.mal << " " << f.meldung;
        EXPECT_TRUE(ergebnis.contains("???a???")) << f.mal << " " << f.meldung;
        EXPECT_EQ(ergebnis.startsWith("Vorsicht: "), QString(f.meldung).startsWith("Vorsicht: "));
    }
    // The file from the last loop run is still in place, and the text after the bounded expansion
    // survives.
    EXPECT_TRUE(auswerten("{a} Ende", "10.12.1999").endsWith(" Ende"));

    schreibeDatei(curDir() + "/Kuerzel.lst", {"lang\t" + QString(20000, 'x'), "kurz\t" + QString(500, 'y')});
    EXPECT_EQ(auswerten("{kurz}{lang}", "10.12.1999"), QString(500, 'y') + "???lang???");
}

TEST_F(MeldungFormelnTest, CalculationsFollowTheSwitch)
{
    // Placeholders are expanded before the calculation runs. With calculations on, trailing blanks
    // are dropped.
    EXPECT_EQ(auswerten("Noch [365-12;0] Tage  ", "10.12.1999"), "Noch 353 Tage");
    EXPECT_EQ(auswerten("{j}: [{j}-1950;0] Jahre", "10.12.1999"), "1999: 49 Jahre");
    // Both 0 and aus switch calculations off, and the text then stays exactly as written; 2
    // switches them back on.
    library::IniSchreiben("", "Dorvex", "Berechnungen", "0");
    EXPECT_EQ(auswerten("Noch [365-12;0] Tage  ", "10.12.1999"), "Noch [365-12;0] Tage  ");
    library::IniSchreiben("", "Dorvex", "Berechnungen", "aus");
    EXPECT_EQ(auswerten("[1+1;0]", "10.12.1999"), "[1+1;0]");
    library::IniSchreiben("", "Dorvex", "Berechnungen", "2");
    EXPECT_EQ(auswerten("[1+1;0]", "10.12.1999"), "2");
}

TEST_F(MeldungFormelnTest, CalculationsInMessages)
{
    // Without a format the result has two decimals with a decimal comma, and #,##0 groups with a
    // dot. Names such as PI, Exp and SIN match in any letter case. A true comparison gives -1.
    const struct {
        // [abc] and [5/0] give 0,00 without a dialog. An empty [] leaves itself and the following
        // [1+1] as written, and an unclosed [1+1 stays as written too.
        const char* meldung;
        const char* ergebnis;
    } faelle[] = {
        {"Noch [365-12;0] Tage", "Noch 353 Tage"},
        {"Preis [19.5*1.16]", "Preis 22,62"},
        {"[1/3;0.0000]", "0,3333"},
        {"[abc]", "0,00"},
        {"[] [1+1]", "[] [1+1]"},
        {"[1+1", "[1+1"},
        {"a [2*3] b [4*5;0]", "a 6,00 b 20"},
        {"[2,675]", "2,68"},
        {"[2^10;#,##0]", "1.024"},
        {"[5/0]", "0,00"},
        {"[PI;0.0000] [pi;0.0000]", "3,1416 3,1416"},
        {"[exp(1);0.000] [Exp(0)] [sec(0)] [ARCSECH(1)] [2*e;0.00]", "2,718 1,00 1,00 0,00 5,44"},
        {"[@today-@TODAY;0] [@Today;0]", "0 46370"},
        {"[SIN(0)+Cos(0);0]", "1"},
        {"[(1=1) and (2=2);0]", "-1"},
        {"ohne Klammer", "ohne Klammer"},
    };
    for (const auto& f : faelle) {
        QString text = QString::fromUtf8(f.meldung);
        // MeldungBerechnen returns the result and also writes it into text.
        EXPECT_EQ(MeldungBerechnen(text), QString::fromUtf8(f.ergebnis)) << f.meldung;
        EXPECT_EQ(text, QString::fromUtf8(f.ergebnis)) << f.meldung;
    }
    // None of these cases opens a dialog.
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(MeldungFormelnTest, CalculationFailureIsReportedAndContinuesWithZero)
{
    // With vbNo as the dialog answer, the failed bracket becomes 0 in its format and evaluation
    // goes on.
    dialoge->knopf(platform::vbNo);
    QString text = "[5;0] [arcsin(1);0.0] Ende";
    EXPECT_EQ(MeldungBerechnen(text), "5 0,0 Ende");
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_TRUE(dialoge->gezeigt[0].text.contains("Es ist ein Fehler bei der Berechnung von"));
    // The dialog shows the message with the earlier bracket already replaced, so brackets are
    // evaluated from left to right.
    EXPECT_TRUE(dialoge->gezeigt[0].text.contains("5 [arcsin(1);0.0] Ende"));

    dialoge->knopf(platform::vbNo);
    // 10^307 as a percentage overflows. The dialog text says so, and the bracket becomes 0%.
    text = "Anteil [10^307;0%]";
    EXPECT_EQ(MeldungBerechnen(text), "Anteil 0%");
    ASSERT_EQ(dialoge->gezeigt.size(), 2);
    EXPECT_TRUE(dialoge->gezeigt[1].text.contains("berlauf")) << dialoge->gezeigt[1].text.toStdString();

    // vbCancel empties both the whole result and the text passed in, also through
    // MeldungFormelnAuswerten.
    dialoge->knopf(platform::vbCancel);
    text = "[1] [arcsin(1)]";
    EXPECT_EQ(MeldungBerechnen(text), "");
    EXPECT_EQ(text, "");
    dialoge->knopf(platform::vbCancel);
    EXPECT_EQ(auswerten("Test [arcsin(1)]", "10.12.1999"), "");
}
