// The lines of the appointment-list printout, from records, period and options, and
// the pages of a copy.

#include "printing/DruckListe.h"

#include "library/Fehlerfalle.h"
#include "platform/Runtime.h"
#include "platform/gui/Drucker.h"
#include "store/TerminSatz.h"

#include "tests/support/DorvexTest.h"
#include "tests/support/Pdf.h"

#include <QFile>

#include <algorithm>
#include <cmath>

using printing::DruckListeBilden;

namespace {

// Builds the record through store::TerminSatzBilden, with "-" in the four fields after the date
// and the recipient just before the message; most cases use the default recipient "Alle".
QString satz(const QString& datum, const QString& meldung, const QString& adresse = "Alle")
{
    return store::TerminSatzBilden({datum, "-", "-", "-", "-", adresse, meldung});
}

// A record with the message as it stands, past the storage rules of a new record.
QString roh(const QString& datum, const QString& meldung)
{
    // Keeps the first 37 characters of a record built with the message "x" and appends the message
    // unchanged, so texts such as "", blanks or a leading "#" reach DruckListeBilden exactly as
    // written.
    return satz(datum, "x").left(37) + meldung;
}

QDate tag(const char* text)
{
    // Parses a literal "dd.mm.yyyy" text through platform::CDate; every caller here passes a date
    // in that form.
    return platform::CDate(QString::fromLatin1(text)).date();
}

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// A line of the day: its header, or the 16 blanks that stand for it below the first.
const QString kFr13 = "13.12.2024 (Fr) ";
// A day's line is 99 characters: 16 for the header, or for the blanks that stand for it, and 83
// for the message part.
const QString kSa14 = "14.12.2024 (Sa) ";
const QString kOhne = blanks(16);
// The separator that closes each listed day is a whole line of blanks, as wide as a day's line.
const QString kTrenner = blanks(99);

}  // namespace

// Uses DorvexTest's setup unchanged; the list tests call DruckListeBilden and TagesKopf directly.
class DruckListeTest : public DorvexTest {};

TEST_F(DruckListeTest, TheEdgeCasesOfThePeriodAndTheOptions)
{
    // Two appointments with nothing on the 14th between them, so one period can hold a day with an
    // appointment, an empty day, or both.
    const QStringList termine{satz("13.12.2024", "Zahnarzt"), satz("15.12.2024", "Friseur")};
    // Each case names the period from von to bis, whether empty days are listed (alleTage), the
    // number of note lines (leerzeilen) and the exact lines expected.
    const struct {
        const char* fall;
        const char* von;
        const char* bis;
        bool alleTage;
        int leerzeilen;
        QStringList zeilen;
    } faelle[] = {
        {"start after end: the start day only", "14.12.2024", "10.12.2024", true, 0,
         {kSa14 + blanks(83), kTrenner}},
        {"without the empty days: no line, no note lines", "12.12.2024", "14.12.2024", false, 2,
         {kFr13 + "Zahnarzt", kTrenner}},
        {"an empty day with the empty days", "14.12.2024", "14.12.2024", true, 0, {kSa14 + blanks(83), kTrenner}},
        {"note lines under the appointment", "13.12.2024", "13.12.2024", true, 2,
         {kFr13 + "Zahnarzt", kOhne + blanks(83), kOhne + QString(83, '_'), kOhne + blanks(83),
          kOhne + QString(83, '_'), kTrenner}},
        {"note lines on an empty day too", "14.12.2024", "14.12.2024", true, 1,
         {kSa14 + blanks(83), kOhne + QString(83, '_'), kTrenner}},
        {"three days", "13.12.2024", "15.12.2024", true, 0,
         {kFr13 + "Zahnarzt", kTrenner, kSa14 + blanks(83), kTrenner, "15.12.2024 (So) Friseur", kTrenner}},
    };
    // Traced from the cases: with von after bis only the start day is listed. A note line is a
    // blank continuation line followed by a rule of 83 underscores. On an empty day with one note
    // line, the day's own blank line is followed directly by the rule. With alleTage false, no
    // note lines appear.
    for (const auto& f : faelle)
        EXPECT_EQ(DruckListeBilden(termine, tag(f.von), tag(f.bis), f.alleTage, f.leerzeilen), f.zeilen) << f.fall;
}

TEST_F(DruckListeTest, TheMessagesThatAreListedAndHow)
{
    // Ninety characters, seven more than the 83 a message part keeps.
    const QString lang = QString(90, QLatin1Char('x'));
    const struct {
        const char* meldung;
        QStringList zeilen;  // without the day separator
    } faelle[] = {
        {"Besprechung°°Raum 3", {kFr13 + "Besprechung", kOhne + "Raum 3"}},
        {"Ende mit Umbruch°°", {kFr13 + "Ende mit Umbruch", kOhne}},
        {"#Geheimnis", {}},
        {"@kcalc", {}},
        {"x----------", {}},
        {"-----------", {}},
        {"----------", {kFr13 + "----------"}},
        {"?", {kFr13 + "?"}},
        {"", {}},
        {"   ", {}},
        {"Preis [2*3;0] Euro", {kFr13 + "Preis 6 Euro"}},
        {"Noch {diff:24.12.2024} bis Weihnachten", {kFr13 + "Noch 11 Tage bis Weihnachten"}},
    };
    for (const auto& f : faelle) {
        QStringList erwartet = f.zeilen;
        // With empty days left out, a day whose message is not listed yields no lines at all, so
        // the separator is expected only after a listed message.
        if (!erwartet.isEmpty())
            erwartet << kTrenner;
        // The cases show that "°°" splits the message into a continuation line, and that a
        // trailing "°°" leaves a continuation line of bare blanks. Messages starting with # or @
        // are left out, as are the two 11-character dash texts, while the 10-dash one is listed.
        // Empty or blank messages are dropped. Bracketed and braced terms are replaced by their
        // results: 2*3 gives 6, and 13.12 to 24.12.2024 gives 11 days.
        EXPECT_EQ(DruckListeBilden({roh("13.12.2024", f.meldung)}, tag("13.12.2024"), tag("13.12.2024"), false, 0),
                  erwartet)
            << f.meldung;
    }
    // A message part keeps 83 characters of the line's 99.
    EXPECT_EQ(DruckListeBilden({satz("13.12.2024", lang)}, tag("13.12.2024"), tag("13.12.2024"), false, 0).value(0),
              kFr13 + lang.left(83));
}

TEST_F(DruckListeTest, AppointmentsOnTheirStoredDateInListOrderForEveryRecipient)
{
    // The records are out of date order. The one for Hans shows that every recipient is listed.
    // The one whose date field holds no date, and the one before the period, are left out.
    const QStringList termine{
        satz("14.12.2024", "Markt"),
        satz("13.12.2024", "Zahnarzt", "Hans"),
        "2024x213-   -   -         -   Alle   Kein Datum",
        satz("12.12.2024", "Gestern"),
        satz("13.12.2024", "Apotheke"),
    };
    // Days follow in date order, while records of one day keep the list's order: Zahnarzt comes
    // before Apotheke, and Markt, first in the list, lands on the 14th.
    EXPECT_EQ(DruckListeBilden(termine, tag("13.12.2024"), tag("14.12.2024"), false, 0),
              QStringList({kFr13 + "Zahnarzt", kOhne + "Apotheke", kTrenner, kSa14 + "Markt", kTrenner}));
}

TEST_F(DruckListeTest, ALongListEndsAfterTheDayThatPassedTwoHundredAndOneLines)
{
    // 150 records on each of three days, in a period running to 31.12 with empty days listed.
    QStringList termine;
    for (const char* datum : {"13.12.2024", "14.12.2024", "15.12.2024"}) {
        for (int i = 0; i < 150; ++i)
            termine << satz(datum, QString("Termin %1").arg(i));
    }
    // Traced: after the first day the list holds 151 lines, not past 201, so the second day
    // begins. That day ends at 302, past 201, so the list stops; neither the 15th nor the empty
    // days after it begin.
    const QStringList zeilen = DruckListeBilden(termine, tag("13.12.2024"), tag("31.12.2024"), true, 0);
    // Two whole days of 150 lines and a separator each; the third is not begun.
    ASSERT_EQ(zeilen.size(), 302);
    // Index 151 is the second day's first line; the first day's 150 appointments and its separator
    // fill 0 to 150.
    EXPECT_EQ(zeilen[151], kSa14 + "Termin 0");
    EXPECT_EQ(zeilen[300], kOhne + "Termin 149");
    EXPECT_EQ(zeilen[301], kTrenner);
}

TEST_F(DruckListeTest, AHeaderIsAlwaysSixteenCharacters)
{
    // The dates include a Sunday, a leap day and year 9999, so no weekday or date changes the
    // length.
    for (const char* datum : {"01.01.2024", "07.01.2024", "31.12.9999", "29.02.2000"}) {
        const QString kopf = printing::TagesKopf(tag(datum));
        EXPECT_EQ(kopf.size(), 16) << datum;
        EXPECT_TRUE(kopf.startsWith(QString::fromLatin1(datum) + " (")) << datum;
    }
    // 10 date characters, a blank, four for the bracketed weekday and a trailing blank make 16.
    EXPECT_EQ(printing::TagesKopf(tag("07.01.2024")), "07.01.2024 (So) ");
}

TEST_F(DruckListeTest, ACopyPrintsFromTheMarginsPageByPageUpToItsLastAllowedPage)
{
    QStringList zeilen;
    // Numbered with three zero-padded digits, so the printed lines can be compared one by one with
    // the input.
    for (int i = 1; i <= 150; ++i)
        zeilen << QString("Zeile %1").arg(i, 3, 10, QLatin1Char('0'));
    // With 2 as the third value, only pages 1 and 2 print, though the 150 lines need more.
    const printing::ListenEinstellungen e{"14.12.2026", "04.01.2027", 2, QFont("DejaVu Sans Mono", 10)};
    platform::gui::Drucker& p = platform::gui::Printer();
    p.setJobName("Liste");
    library::Fehlerfalle falle("Es ist ein Fehler aufgetreten.");
    QList<int> seiten;
    // Records the page number each time a page begins.
    const auto seiteBeginnt = [&seiten](int seite) { seiten << seite; };

    // Margins in centimetres: left 2.0, top 1.5.
    p.zentimeterSkala(2.0, 1.5);
    // An empty list starts no page and leaves no print job.
    printing::DruckListeKopieDrucken(falle, {}, e, seiteBeginnt);
    EXPECT_TRUE(seiten.isEmpty());
    EXPECT_TRUE(auftraege->isEmpty());

    // Each page comes out as its own job with its own file.
    printing::DruckListeKopieDrucken(falle, zeilen, e, seiteBeginnt);
    EXPECT_EQ(seiten, QList<int>({1, 2}));
    ASSERT_EQ(auftraege->size(), 2);
    QStringList gedruckt;
    for (int seite = 1; seite <= 2; ++seite) {
        const QString datei = auftraege->at(seite - 1).datei;
        const QStringList z = pdf::zeilen(datei);
        ASSERT_GT(z.size(), 2);
        // Each page opens with the period and its page number and closes with the footer; mid(1,
        // size - 2) keeps the lines between.
        EXPECT_EQ(z.first(), "Termine vom 14.12.2026 bis 04.01.2027, Seite " + QString::number(seite));
        EXPECT_EQ(z.last(), "Dorvex 99 · Ausdruck vom 14.12.2026");
        gedruckt << z.mid(1, z.size() - 2);
        // The margins count from the printable area, 0.5 cm inside the sheet.
        const pdf::Wort kopf = pdf::wortBox(datei, "Termine");
        // The 2.0 cm left margin plus the 0.5 cm to the printable area gives 2.5, and the top 1.5
        // plus 0.5 gives 2.0.
        EXPECT_NEAR(kopf.links, 2.5, 0.05);
        EXPECT_NEAR(kopf.oben, 2.0, 0.15);
        EXPECT_NEAR(pdf::wortBox(datei, "Dorvex").links, 2.5, 0.05);
    }
    // The second page goes on with the line after the first; the rest is left out.
    ASSERT_GT(gedruckt.size(), 60);
    ASSERT_LT(gedruckt.size(), 150);
    // The printed lines equal the leading lines in order, so page 2 neither repeats nor skips a
    // line.
    EXPECT_EQ(gedruckt, zeilen.mid(0, gedruckt.size()));
}

class DruckListeSchriftTest : public DorvexTest {
protected:
    // Takes the font by value, so the caller's font keeps its size.
    static QFont groesse(QFont schrift, double punkte)
    {
        schrift.setPointSizeF(punkte);
        return schrift;
    }
};

TEST_F(DruckListeSchriftTest, ALongLineGoesOnIndentedAndLeavesTheOthersReadable)
{
    // At 12 pt and a 2 cm margin, 20 characters fit as they are, 90 fit after the list shrinks,
    // and from 112 on the line also wraps. At 6 pt, 762 characters wrap without shrinking. An 8 cm
    // margin at 16 pt makes even 83 characters shrink and wrap.
    const struct {
        int zeichen;
        double punkte;  // the list font's size
        double rand;    // the left margin
        bool schmaler;  // the list takes a smaller size
        bool umbrochen; // the line goes on below
    } faelle[] = {
        {20, 12, 2, false, false},  {90, 12, 2, true, false},  {112, 12, 2, true, true}, {300, 12, 2, true, true},
        {762, 12, 2, true, true},   {762, 6, 2, false, true},  {83, 16, 8, true, true},
    };
    for (const auto& f : faelle) {
        const QString fall = QString("%1 Zeichen, %2 pt").arg(f.zeichen).arg(f.punkte);
        // A fresh printer and an empty job list for each case, so margins do not carry over and
        // job 0 is this case's.
        platform::gui::druckerNeuStarten();
        auftraege->clear();
        const QFont schrift = groesse(QFont("Arial"), f.punkte);
        const QString meldung = pdf::langerText(f.zeichen);
        const printing::ListenEinstellungen e{"13.12.2024", "13.12.2024", 1, schrift};
        platform::gui::Drucker& p = platform::gui::Printer();
        p.setJobName("Liste");
        p.zentimeterSkala(f.rand, 1);
        library::Fehlerfalle falle("Es ist ein Fehler aufgetreten.");
        // The header line, the long message as a continuation line, and the separator; no page
        // callback is given.
        printing::DruckListeKopieDrucken(falle, {kFr13 + "Zahnarzt", kOhne + meldung, kTrenner}, e, {});
        ASSERT_EQ(auftraege->size(), 1) << fall.toStdString();
        const QString datei = auftraege->at(0).datei;

        EXPECT_EQ(pdf::amRand(datei), QStringList()) << fall.toStdString();
        // Every word of the long line, in order.
        const QStringList woerter = pdf::woerter(datei);
        const QStringList erwartet = meldung.split(' ');
        // Finds the message's first word among all printed words; the header and Zahnarzt come
        // before it.
        const qsizetype anfang = woerter.indexOf(erwartet.first());
        ASSERT_GE(anfang, 0) << fall.toStdString();
        // The message's words must follow one another unchanged, so wrapping neither drops nor
        // splits a word.
        EXPECT_EQ(woerter.mid(anfang, erwartet.size()), erwartet) << fall.toStdString();

        // The other lines at the chosen size, or at a size still readable.
        const pdf::Wort zahnarzt = pdf::wortBox(datei, "Zahnarzt");
        // The height of the Zahnarzt box stands for the size at which the list's other lines
        // print.
        const double gedruckt = zahnarzt.unten - zahnarzt.oben;
        const double gewaehlt = gedruckteHoehe(schrift);
        // The list must print smaller than chosen, within 0.01, exactly in the cases that expect
        // it to shrink.
        EXPECT_EQ(gedruckt < gewaehlt - 0.01, f.schmaler) << fall.toStdString();
        // The floor is the lower of the chosen size and 8 pt: at 12 pt shrinking stops at 8 pt's
        // height, and at 6 pt the chosen 6 pt stays.
        EXPECT_GT(gedruckt, std::min(gewaehlt, gedruckteHoehe(groesse(schrift, 8))) - 0.01) << fall.toStdString();
        // As the PDF keeps it, no text is set below 8 pt but in a font chosen smaller.
        ASSERT_FALSE(pdf::schriftGroessen(datei).isEmpty()) << fall.toStdString();
        // The PDF must hold no size below min(punkte, 8): 8 for the 12 and 16 pt cases, 6 for the
        // 6 pt one.
        EXPECT_EQ(pdf::kleinereSchrift(datei, std::min(f.punkte, 8.0)), QList<double>()) << fall.toStdString();

        // The lines below begin where the message begins on its first line.
        const QList<pdf::Wort> boxen = pdf::wortBoxen(datei);
        const qsizetype erstes = std::find_if(boxen.cbegin(), boxen.cend(),
                                              [&](const pdf::Wort& w) { return w.text == erwartet.first(); })
                                 - boxen.cbegin();
        ASSERT_LT(erstes, boxen.size()) << fall.toStdString();
        int weitere = 0;
        // Walks the boxes of the message's words. A box whose top lies more than 0.05 below the
        // one before starts a new printed line, and that box's left edge must match the first
        // word's.
        for (qsizetype i = erstes + 1; i < erstes + erwartet.size() && i < boxen.size(); ++i) {
            if (boxen[i].oben > boxen[i - 1].oben + 0.05) {
                ++weitere;
                EXPECT_NEAR(boxen[i].links, boxen[erstes].links, 0.05) << fall.toStdString();
            }
        }
        // Wrapped lines must appear exactly in the cases marked umbrochen.
        EXPECT_EQ(weitere > 0, f.umbrochen) << fall.toStdString();
    }
}

TEST_F(DruckListeSchriftTest, TheRuleOfANoteLineIsCutAtTheWidthOfItsLineAtEveryMargin)
{
    // Three days, each with a pair of note lines; the list's own font, Courier New 12.
    const QStringList zeilen =
        DruckListeBilden({satz("13.12.2024", "Zahnarzt")}, tag("13.12.2024"), tag("15.12.2024"), true, 1);
    // Lines containing 20 underscores are the rules: one per day, with one note line each.
    const qsizetype regeln = zeilen.filter(QString(20, '_')).size();
    ASSERT_EQ(regeln, 3);
    QFont courier("Courier New");
    // The TypeWriter hint asks Qt's font matching for a fixed-pitch family if Courier New is
    // absent.
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(12);
    const printing::ListenEinstellungen e{"13.12.2024", "15.12.2024", 1, courier};
    // Margins from none to 5 cm, so the rule must fit each printable width.
    for (const double rand : {0.0, 1.0, 2.0, 3.3, 4.0, 5.0}) {
        platform::gui::druckerNeuStarten();
        auftraege->clear();
        platform::gui::Drucker& p = platform::gui::Printer();
        p.setJobName("Liste");
        p.zentimeterSkala(rand, 1);
        library::Fehlerfalle falle("Es ist ein Fehler aufgetreten.");
        printing::DruckListeKopieDrucken(falle, zeilen, e, {});
        ASSERT_EQ(auftraege->size(), 1) << rand;
        const QString datei = auftraege->at(0).datei;
        EXPECT_EQ(pdf::amRand(datei), QStringList()) << rand;
        // One rule for each note line, none wrapped: each reaches the right edge of the
        // printable area, 0.5 cm inside the sheet, within two of its strokes.
        QList<pdf::Wort> striche;
        for (const pdf::Wort& w : pdf::wortBoxen(datei)) {
            if (pdf::istStrich(w.text))
                striche << w;
        }
        ASSERT_EQ(striche.size(), regeln) << rand;
        for (const pdf::Wort& s : std::as_const(striche)) {
            // The width of one underscore: the box width over its character count.
            const double strich = (s.rechts - s.links) / s.text.size();
            // The rule must not pass the printable area's right edge, with a 0.02 cm tolerance; on
            // a sheet 21 cm wide, for example, not past 20.52.
            EXPECT_LE(s.rechts, s.blattBreite - 0.5 + 0.02) << rand;
            // It must also stop less than two strokes short of that edge, so each rule ends near
            // the edge at every margin.
            EXPECT_GT(s.rechts, s.blattBreite - 0.5 - 2 * strich) << rand;
        }
    }
}

TEST_F(DruckListeSchriftTest, LinesThatGoOnBelowCountForTheirPagesUpToTheLastAllowedOne)
{
    // Each line takes two printed lines.
    QStringList zeilen;
    // A three-digit number and a blank, then 150 characters; at Arial 10 each line needs two
    // printed lines.
    for (int i = 1; i <= 80; ++i)
        zeilen << QString("%1 ").arg(i, 3, 10, QLatin1Char('0')) + pdf::langerText(150);
    // A one-day period, with 2 as the third value and Arial at 10 pt.
    const printing::ListenEinstellungen e{"13.12.2024", "13.12.2024", 2, groesse(QFont("Arial"), 10)};
    platform::gui::Drucker& p = platform::gui::Printer();
    p.setJobName("Liste");
    p.zentimeterSkala(2, 1);
    library::Fehlerfalle falle("Es ist ein Fehler aufgetreten.");
    QList<int> seiten;
    printing::DruckListeKopieDrucken(falle, zeilen, e, [&seiten](int seite) { seiten << seite; });
    EXPECT_EQ(seiten, QList<int>({1, 2}));
    ASSERT_EQ(auftraege->size(), 2);
    QStringList gedruckt;
    for (int seite = 1; seite <= 2; ++seite) {
        const QString datei = auftraege->at(seite - 1).datei;
        EXPECT_EQ(pdf::amRand(datei), QStringList()) << seite;
        QStringList woerter = pdf::woerter(datei);
        // Without the header and the footer.
        ASSERT_EQ(woerter.mid(0, 2), QStringList({"Termine", "vom"}));
        // The last "Dorvex" starts the footer; the words from it on are dropped.
        const qsizetype fuss = woerter.lastIndexOf("Dorvex");
        ASSERT_GT(fuss, 0);
        gedruckt << woerter.mid(7, fuss - 7);
        // Nothing reaches the footer's line.
        const pdf::Wort dorvex = pdf::wortBox(datei, "Dorvex");
        for (const pdf::Wort& w : pdf::wortBoxen(datei)) {
            // Words on the footer's own line are skipped; every other word must end above the
            // footer's top.
            if (std::abs(w.oben - dorvex.oben) > 0.05) {
                EXPECT_LT(w.unten, dorvex.oben) << w.text.toStdString();
            }
        }
    }
    // The second page goes on where the first stopped, a line that began on the first
    // one included; what is past the last allowed page is left out.
    const QStringList alle = zeilen.join(' ').split(' ');
    // More than a quarter printed, fewer than all, and a prefix of them: page 2 resumes even
    // within a wrapped line, and the rest is cut.
    ASSERT_GT(gedruckt.size(), alle.size() / 4);
    ASSERT_LT(gedruckt.size(), alle.size());
    EXPECT_EQ(gedruckt, alle.mid(0, gedruckt.size()));
}
