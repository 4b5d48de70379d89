/*
 * Tests the automatic print: which days a print-day list selects, and when the check starts the
 * main program with "/autoprint". Settings live in the default INI file and are reached through
 * setze and ini, and every program start lands in the fixture's recorded starts. The check itself
 * never records the day. It keeps starting the program until AutoPrintZuletzt holds today, or
 * until AutoPrintGescheitert holds today.
 */
#include "output/AutoDruck.h"

#include "library/Ini.h"
#include "platform/Clock.h"
#include "platform/Folders.h"

#include "tests/support/DorvexTest.h"

using namespace dorvex;

class AutoDruckTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        platform::setAppName(QStringLiteral("Dorvex"));
    }
    // The empty file and section arguments address the default INI; ini returns "<fehlt>" for an
    // absent key so that absence can be told from an empty value.
    static void setze(const char* schluessel, const QString& wert) { library::IniSchreiben("", "", schluessel, wert); }
    static QString ini(const char* schluessel) { return library::IniLesen("", "", schluessel, "<fehlt>"); }
};

TEST_F(AutoDruckTest, PrintDays)
{
    // The day text is the two-digit day followed by the German weekday name.
    EXPECT_EQ(AutoDruckTagText(QDate(2024, 2, 5)), "05 Montag");
    // Entries are separated by commas and match day numbers or weekday names. "5" and "05" both
    // select the 5th but not the 15th, while "0" selects the 10th and 20th. Weekday matching
    // ignores case ("TAG" hits Montag) yet needs the name to contain the entry, so "tag" misses
    // Mittwoch. "-", ",," and empty text select nothing.
    const struct {
        QString liste;
        QDate tag;
        bool druck;
    } faelle[] = {
        {"1, 15, Freitag", QDate(2026, 12, 1), true},
        {"1, 15, Freitag", QDate(2026, 12, 15), true},
        {"1, 15, Freitag", QDate(2026, 12, 18), true},   // a Friday
        {"1, 15, Freitag", QDate(2026, 12, 14), false},
        {"5", QDate(2026, 12, 5), true},
        {"05", QDate(2026, 12, 5), true},
        {"5", QDate(2026, 12, 15), false},
        {"0", QDate(2026, 12, 10), true},                // "0" is no day: a piece of "10"
        {"0", QDate(2026, 12, 20), true},
        {"0", QDate(2026, 12, 11), false},
        {"Mo", QDate(2026, 12, 14), true},
        {"TAG", QDate(2026, 12, 14), true},
        {"tag", QDate(2026, 12, 16), false},             // Mittwoch
        {"-", QDate(2026, 12, 14), false},
        {",,", QDate(2026, 12, 14), false},
        {"", QDate(2026, 12, 14), false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(AutoDruckTag(f.liste, f.tag), f.druck) << f.liste.toStdString() << " " << f.tag.toString(Qt::ISODate).toStdString();
}

TEST_F(AutoDruckTest, StartsTheMainProgramUntilItsPrintoutNotedTheDay)
{
    // Monday, 14.12.2026.
    setze("TerminAutoPrint2", "Mo");
    QStringList status;
    // The status callback is told once before the start, and the call returns true because a start
    // was made.
    EXPECT_TRUE(AutoDruckPruefen([&](const QString& s) { status << s; }));
    EXPECT_EQ(status, QStringList({"Auto-Print läuft..."}));
    ASSERT_EQ(starts.size(), 1);
    // The program is started from the application folder, with that folder as the working
    // directory.
    EXPECT_EQ(starts[0].programm, appDir() + "/kalvomir");
    EXPECT_EQ(starts[0].argumente, QStringList({"/autoprint"}));
    EXPECT_EQ(starts[0].ordner, appDir());
    // Nobody asked for it: its windows leave the keyboard with the user.
    EXPECT_TRUE(starts[0].vonSelbst);
    // Nothing is printed yet: the printout notes the day once it has printed.
    EXPECT_EQ(ini("AutoPrintZuletzt"), "<fehlt>");

    // A later start of the day before the printout noted it tries again.
    EXPECT_TRUE(AutoDruckPruefen());
    EXPECT_EQ(starts.size(), 2);
    setze("AutoPrintZuletzt", "14.12.2026");
    // Once today's date is stored, no further start happens.
    EXPECT_FALSE(AutoDruckPruefen());
    EXPECT_EQ(starts.size(), 2);

    // A printout that was refused today is not tried again before tomorrow.
    setze("AutoPrintZuletzt", "01.01.2000");
    // AutoPrintZuletzt is set to an old date so that only the failure mark for today holds the
    // check back.
    setze("AutoPrintGescheitert", "14.12.2026");
    EXPECT_FALSE(AutoDruckPruefen());
    EXPECT_EQ(starts.size(), 2);
    // A week later the failure mark is no longer today, so the start happens again; the clock is
    // then set back to 14.12.2026 for the rest of the test.
    platform::setUhrFest(QDateTime(QDate(2026, 12, 21), QTime(9, 0)));
    EXPECT_TRUE(AutoDruckPruefen());
    EXPECT_EQ(starts.size(), 3);
    platform::setUhrFest(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));

    // Not a print day.
    setze("TerminAutoPrint2", "Di");
    EXPECT_FALSE(AutoDruckPruefen());
    EXPECT_EQ(starts.size(), 3);
    // A day that is not a print day leaves the stored date untouched.
    EXPECT_EQ(ini("AutoPrintZuletzt"), "01.01.2000");
}

TEST_F(AutoDruckTest, StoredDateDecides)
{
    setze("TerminAutoPrint2", "14");
    const struct {
        QString zuletzt;
        bool druck;
    } faelle[] = {{"<fehlt>", true}, {"1.1.2000", true}, {"kein Datum", false}, {"14.12.2026", false}};
    for (const auto& f : faelle) {
        starts.clear();
        // The first case finds no key: the default 01.01.1970 is no print of today.
        if (f.zuletzt != "<fehlt>")
            setze("AutoPrintZuletzt", f.zuletzt);
        EXPECT_EQ(AutoDruckPruefen(), f.druck) << f.zuletzt.toStdString();
        EXPECT_EQ(starts.size(), f.druck ? 1 : 0);
        // In every row the stored value stays as it was, because only the printout writes it.
        EXPECT_EQ(ini("AutoPrintZuletzt"), f.zuletzt);
    }
}

TEST_F(AutoDruckTest, AFailedStartLeavesTheDayToTheNextStart)
{
    setze("TerminAutoPrint2", "Montag");
    // The starter records the start but reports failure: the check still returns true, notes
    // nothing, and the next call starts again.
    platform::setStarter([this](const platform::ProgrammStart& s) {
        starts.append(s);
        return false;
    });
    EXPECT_TRUE(AutoDruckPruefen());
    EXPECT_EQ(ini("AutoPrintZuletzt"), "<fehlt>");
    EXPECT_TRUE(AutoDruckPruefen());
    EXPECT_EQ(starts.size(), 2);
}
