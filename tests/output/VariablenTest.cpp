/*
 * Tests placeholder expansion by VariablenErsetzen against a fixed clock. It covers date, time and
 * calendar-week forms, folder and random placeholders, counters and named values kept in the ini
 * section "Variablen", and random file names drawn from a folder pattern. VarioErsetzen,
 * VarioKalenderwoche and ZaehlerErhoehen are also called directly. Invalid input is reported
 * through the fixture's recorded dialogs, which several tests count.
 */
#include "output/Variablen.h"

#include "library/Ini.h"
#include "platform/Clock.h"

#include "tests/support/DorvexTest.h"

#include <QDir>
#include <QStorageInfo>

using namespace dorvex;

class VariablenTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        // 5 March 2001 is a Monday, so every date and time placeholder has exactly one expected
        // text.
        platform::setUhrFest(QDateTime(QDate(2001, 3, 5), QTime(7, 4, 9)));
    }
    // Reads counter n as stored text; this gives "" while the key has never been written.
    static QString zaehler(int n)
    {
        return library::IniLesen("", "Variablen", QStringLiteral("VarioCount%1").arg(n), "");
    }
};

TEST_F(VariablenTest, DateTimeAndYearValues)
{
    // Names match in any case and unknown names stay as written. Doubled braces shrink to one
    // pair, so "{{datum}}" still expands, and text without braces passes unchanged.
    const struct {
        QString variable;
        QString wert;
    } faelle[] = {
        {"{datum}", "5.3.2001"},          {"{datum0}", "05.03.2001"},       {"{tt.mm.jjjj}", "05.03.2001"},
        {"{tt.mm.jj}", "05.03.01"},       {"{tt-mm-jj}", "05-03-01"},       {"{tt-mm-jjjj}", "05-03-2001"},
        {"{jj-mm-tt}", "01-03-05"},       {"{jjjj-mm-tt}", "2001-03-05"},   {"{jjmmtt}", "010305"},
        {"{jjjjmmtt}", "20010305"},       {"{tag}", "5"},                   {"{t}", "5"},
        {"{tag0}", "05"},                 {"{tt}", "05"},                   {"{m}", "3"},
        {"{mm}", "03"},                   {"{monat0}", "03"},               {"{monat}", "März"},
        {"{monatsname}", "März"},         {"{mmmm}", "März"},               {"{monatsname3}", "Mrz"},
        {"{mmm}", "Mrz"},                 {"{wochentag}", "Montag"},        {"{wwww}", "Montag"},
        {"{wochentag2}", "Mo"},           {"{ww}", "Mo"},
        {"{jetzt}", "Montag, 5. März 2001 um 07:04 Uhr"},
        {"{jahr1}", "1"},                 {"{j}", "1"},                     {"{jahr2}", "01"},
        {"{jj}", "01"},                   {"{jahr4}", "2001"},              {"{jjjj}", "2001"},
        {"{jahrzent}", "0"},              {"{jahrzent0}", "00"},            {"{jahrhundert}", "20"},
        {"{jahrhundert+1}", "21"},        {"{jahrtausend}", "2"},           {"{jahrtausend+1}", "3"},
        {"{versionakt0}", "2001.03"},     {"{hh}", "07"},                   {"{stunde0}", "07"},
        {"{stunde}", "7"},                {"{h}", "7"},                     {"{minute}", "4"},
        {"{minute0}", "04"},              {"{s}", "9"},                     {"{sekunde}", "9"},
        {"{ss}", "09"},                   {"{sekunde0}", "09"},             {"{hh:mm}", "07:04"},
        {"{uhrzeit0}", "07:04"},          {"{hh:mm:ss}", "07:04:09"},       {"{hh-mm}", "07-04"},
        {"{hh-mm-ss}", "07-04-09"},       {"{uhrzeit}", "7:4"},             {"{kw}", "10"},
        {"{kw2}", "05"},                  {"{kw3}", "03"},                  {"{kw4}", "03"},
        {"{kw5}", "02"},                  {"{kwj}", "10"},                  {"{kwj2}", "10"},
        {"{kwj3}", "09"},                 {"{kwj4}", "12"},                 {"{kwj5}", "10"},
        {"{K07}", "09"},                  {"{K10}", "06"},                  {"{DATUM}", "5.3.2001"},
        {"{Datum}", "5.3.2001"},          {"{xyz}", "{xyz}"},               {"{{xyz}}", "{xyz}"},
        {"{{datum}}", "5.3.2001"},        {"am {tag0}.{mm}. um {hh:mm}", "am 05.03. um 07:04"},
        {"ohne Klammer", "ohne Klammer"}, {"", ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(VariablenErsetzen(f.variable), f.wert) << f.variable.toStdString();
}

TEST_F(VariablenTest, FoldersAndRandomNumbers)
{
    EXPECT_EQ(VariablenErsetzen("{pfad}|{ordner_cur}"), curDir() + "|" + curDir());
    EXPECT_EQ(VariablenErsetzen("{ordner_app}|{ordner_win}|{ordner_sys}"), appDir() + "|" + winDir() + "|" + sysDir());
    EXPECT_EQ(VariablenErsetzen("{laufwerk}"), QStorageInfo(curDir()).rootPath());
    EXPECT_FALSE(VariablenErsetzen("{label}").contains('{'));

    // Both {zufall2} placeholders in one text get the same number, so the value is drawn once per
    // expansion. It is written with two digits, and "100" is the only three-digit result.
    for (int i = 0; i < 50; ++i) {
        const QString z = VariablenErsetzen("{zufall2} {zufall2}");
        const QStringList teile = z.split(' ');
        ASSERT_EQ(teile.size(), 2);
        EXPECT_EQ(teile[0], teile[1]);
        EXPECT_EQ(teile[0].size(), teile[0] == "100" ? 3 : 2) << z.toStdString();
    }
    EXPECT_EQ(VariablenErsetzen("{zufall8}").size(), 8);
}

TEST_F(VariablenTest, CalendarWeekAroundTheTurnOfTheYear)
{
    platform::setUhrFest(QDateTime(QDate(2008, 12, 30), QTime(12, 0)));
    // Near the turn of the year the two week forms part: on 30.12.2008 {kw} gives 01 while {kwj}
    // gives 52.
    EXPECT_EQ(VariablenErsetzen("{kw}/{kwj}"), "01/52");
    // The date overload puts 28.12.2004 in week 1 and 1.1.2005 in week 52, and valid dates show no
    // dialog.
    EXPECT_EQ(VarioKalenderwoche(QDate(2004, 12, 28)), 1);
    EXPECT_EQ(VarioKalenderwoche(QDate(2005, 1, 1)), 52);
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());

    // The string overload answers an impossible date with 0 and one dialog that names the date.
    EXPECT_EQ(VarioKalenderwoche(QStringLiteral("31.02.2005")), 0);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, "31.02.2005 is kein gültiges Datum.");
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Ungültiges Datum");
}

TEST_F(VariablenTest, CountersGoUpOncePerExpansion)
{
    // An unclosed brace, or the upper-case form on its own, leaves both the text and the stored
    // counter untouched.
    EXPECT_EQ(VariablenErsetzen("ohne Klammer {counter1"), "ohne Klammer {counter1");
    EXPECT_EQ(zaehler(1), "");
    EXPECT_EQ(VariablenErsetzen("{COUNTER1}"), "{COUNTER1}");
    EXPECT_EQ(zaehler(1), "");
    // Once the lower-case form is present, every spelling gets the same value, and the counter
    // rises by one per call, not per occurrence.
    EXPECT_EQ(VariablenErsetzen("{counter1} {COUNTER1} {counter1}"), "1 1 1");
    EXPECT_EQ(VariablenErsetzen("Nr. {counter1}, {counter9}"), "Nr. 2, 1");
    EXPECT_EQ(zaehler(1), "2");
    EXPECT_EQ(zaehler(9), "1");
    // A stored 41.6 expands to 43, so it is taken as 42 before the increment.
    library::IniSchreiben("", "Variablen", "VarioCount3", "41.6");
    EXPECT_EQ(VariablenErsetzen("{counter3}"), "43");
    // On an unset key the call returns 5, the number passed in.
    EXPECT_EQ(ZaehlerErhoehen("", "Variablen", "VarioCount4", 5), 5);
}

// Matching ignores case. Text that a replacement forms together with its neighbours is searched
// again: "aabb" becomes "aab" and then "aa", and "{x{x}}" becomes "{x}" and then "". The "{X}"
// inside each inserted "<{X}>" is still left alone.
TEST(VarioErsetzenTest, EveryOccurrenceAlsoThoseAReplacementBuilds)
{
    const struct {
        const char* text;
        const char* suche;
        const char* ersatz;
        const char* ergebnis;
    } faelle[] = {
        {"{DATUM} und {Datum}", "{datum}", "5.3.", "5.3. und 5.3."},
        {"{{{datum}}", "{{", "{", "{datum}}"},
        {"aabb", "ab", "a", "aa"},
        {"{x{x}}", "{x}", "", ""},
        {"a{x}b{x}", "{x}", "<{X}>", "a<{X}>b<{X}>"},
        {"ohne", "{x}", "y", "ohne"},
        {"{x", "{x}", "y", "{x"},
    };
    for (const auto& f : faelle) {
        QString text = QString::fromUtf8(f.text);
        VarioErsetzen(text, QString::fromUtf8(f.suche), QString::fromUtf8(f.ersatz));
        EXPECT_EQ(text, QString::fromUtf8(f.ergebnis)) << f.text << " / " << f.suche;
    }
}

TEST_F(VariablenTest, NamedValues)
{
    // An unset name expands to the name itself. A stored value is cut at ';' and its trailing
    // spaces are dropped, so "Hallo ; Anrede" gives "Hallo".
    EXPECT_EQ(VariablenErsetzen("{variable:Gruss}"), "Gruss");
    library::IniSchreiben("", "Variablen", "Gruss", "Hallo ; Anrede");
    library::IniSchreiben("", "Variablen", "B", "Bvalue");
    EXPECT_EQ(VariablenErsetzen("{VARIABLE:Gruss}, {variable:Gruss}!"), "Hallo, Hallo!");
    // In this call the placeholder for B stays as written, although B has a stored value.
    EXPECT_EQ(VariablenErsetzen("{variable:Gruss} {variable:B}"), "Hallo {variable:B}");

    // A value that holds its own placeholder is inserted once.
    library::IniSchreiben("", "Variablen", "Selbst", "vor {variable:Selbst} nach");
    EXPECT_EQ(VariablenErsetzen("{variable:Selbst}"), "vor {variable:Selbst} nach");

    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
    // An empty name expands to nothing and shows one dialog.
    EXPECT_EQ(VariablenErsetzen("[{variable:}]"), "[]");
    EXPECT_EQ(dialoge->gezeigt.size(), 1);
}

TEST_F(VariablenTest, RandomFileName)
{
    const QString ordner = root() + "/bilder";
    // A hidden .jpg file and a folder named ordner.jpg lie beside the matches. The expected set
    // leaves both out and takes b.JPG in, so the extension matches in any case.
    for (const char* name : {"a.jpg", "b.JPG", "c.png", ".versteckt.jpg"})
        schreibeDatei(ordner + "/" + name, {"x"});
    QDir().mkpath(ordner + "/ordner.jpg");

    QSet<QString> gesehen;
    for (int i = 0; i < 200; ++i)
        gesehen.insert(VariablenErsetzen("{$" + ordner + "/*.jpg}|{$" + ordner + "/*.jpg}").section('|', 0, 0));
    // Every matching file can come, and only those.
    EXPECT_EQ(gesehen, QSet<QString>({"a.jpg", "b.JPG"}));

    // When nothing matches, the expansion is the fixed name KeinName.Txt.
    EXPECT_EQ(VariablenErsetzen("{$" + ordner + "/*.gif}"), "KeinName.Txt");
    // A pattern without a folder is looked up in the current folder, where c.png is the only
    // match.
    QDir::setCurrent(ordner);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(VariablenErsetzen("Bild: {$*.png}"), "Bild: c.png");
}
