/*
 * Covers the text helpers: case-insensitive replacing, title casing with small words taken from
 * the ini file, DOS umlaut conversion, boolean reading, version text, the e-mail check, and
 * splitting text into words. ListeZerlegen returns its count and also fills the globals WortListe
 * and WortAnzahl, which later calls overwrite only in part. The fixture presets ProgrammVersion,
 * which the version test reads without setting it.
 */
#include "library/Ini.h"
#include "library/Text.h"
#include "library/Version.h"
#include "platform/Codepage.h"
#include "platform/Runtime.h"
#include "tests/support/DorvexTest.h"

using namespace library;

class TextTest : public DorvexTest {};

TEST_F(TextTest, TextErsetzen)
{
    struct Fall {
        QString text, suche, ersatz, erwartet;
    };
    // Matching ignores case, umlauts included, and scans left to right past each match. In
    // "aaaabaaab" the first "aaab" starts at the second letter and is replaced ("a-"), and the
    // rest "aaab" is replaced as well, giving "a--". In "abababca" the pattern "ABABC" first
    // matches at the third letter, giving "abxa".
    const Fall faelle[] = {
        {"TAG tag Tag", "tag", "x", "x x x"},
        {"aaa", "a", "aa", "aaaaaa"},  // the inserted text is not searched again
        {"a", "A", "Aa", "Aa"},
        {"~", "~", "\r\n", "\r\n"},
        {"Zeile1~Zeile2~", "~", "\r\n", "Zeile1\r\nZeile2\r\n"},
        {"", "a", "b", ""},
        {"\u00C4PFEL \u00E4pfel", "\u00E4pfel", "Birnen", "Birnen Birnen"},
        {"Hallo Welt", "xyz", "-", "Hallo Welt"},
        {"Hallo Welt", "HALLO ", "", "Welt"},
        {"abab", "ab", "AB", "ABAB"},
        {"aA", "a", "A", "AA"},
        {"\u00DCBER \u00FCber", "\u00FCBER", "x", "x x"},
        {"x~~y", "~", "~~", "x~~~~y"},
        {"abababca", "ABABC", "x", "abxa"},
        {"aaaabaaab", "AAAB", "-", "a--"},
        {"\u00C4\u00C4\u00C4\u00D6 \u00E4\u00E4\u00F6", "\u00E4\u00E4\u00F6", "x", "\u00C4x x"},
        // An empty search text inserts the replacement at the start, once per character.
        {"ab", "", "x", "xxab"},
        {"abc", "", "-=", "-=-=-=abc"},
        {"ab", "", "", "ab"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(TextErsetzen(f.text, f.suche, f.ersatz), f.erwartet) << f.text.toStdString();
}

// Long texts: every occurrence is replaced, however many there are.
TEST_F(TextTest, TextErsetzenLangerText)
{
    // 50000 lines check that no occurrence is left out. An empty search over 3000 characters must
    // insert exactly 3000 replacements.
    const QString zeile = QStringLiteral("Termin am Tag~");
    const QString text = zeile.repeated(50000);
    const QString ergebnis = TextErsetzen(text, QStringLiteral("~"), QStringLiteral("\r\n"));
    EXPECT_EQ(ergebnis, QStringLiteral("Termin am Tag\r\n").repeated(50000));
    EXPECT_EQ(TextErsetzen(text, QStringLiteral("TAG~"), QStringLiteral("Tag")), QStringLiteral("Termin am Tag").repeated(50000));
    EXPECT_EQ(TextErsetzen(QStringLiteral("abc").repeated(1000), QString(), QStringLiteral("-")),
              QStringLiteral("-").repeated(3000) + QStringLiteral("abc").repeated(1000));
}

TEST_F(TextTest, GrossKleinSchreibung)
{
    // Text is lowered first, then each word is capitalized after a space, slash, backslash,
    // hyphen, quote mark or parenthesis. An apostrophe does not start a word ("O'neil"). Small
    // words such as "am" or "für" stay lower case unless they are the first or last word.
    const std::pair<QString, QString> faelle[] = {
        {"hans meier", "Hans Meier"},
        {"HANS MEIER", "Hans Meier"},
        {"haus am see", "Haus am See"},
        {"am see", "Am See"},
        {"haus am", "Haus Am"},
        {"x der der y", "X der Der Y"},
        {"peter f\u00FCr paul", "Peter f\u00FCr Paul"},
        {"c:\\programme\\dorvex\\dorvex.exe", "C:\\Programme\\Dorvex\\Dorvex.exe"},
        {"/home/hans/dorvex/kalvomir.exe", "/Home/Hans/Dorvex/Kalvomir.exe"},
        {"liesmich.txt", "Liesmich.txt"},
        {"a.bcde", "A.Bcde"},
        {"m\u00FCller-l\u00FCdenscheidt", "M\u00FCller-L\u00FCdenscheidt"},
        {"o'neil \"bob\" (x)", "O'neil \"Bob\" (X)"},
        {"x", "X"},
        {"\u00DF", "\u00DF"},
        {"", ""},
    };
    for (const auto& [text, erwartet] : faelle)
        EXPECT_EQ(GrossKleinSchreibung(text), erwartet) << text.toStdString();
}

TEST_F(TextTest, GrossKleinSchreibung2BehaeltGrossbuchstaben)
{
    // Existing capitals are kept and only first letters are raised, so "HANS" stays and "mcDonald"
    // becomes "McDonald". Small words are still lowered, even when written in capitals.
    const std::pair<QString, QString> faelle[] = {
        {"HANS meier", "HANS Meier"},
        {"haus am see", "Haus am See"},
        {"HAUS AM SEE", "HAUS am SEE"},
        {"mcDonald", "McDonald"},
        {"x", "X"},
    };
    for (const auto& [text, erwartet] : faelle)
        EXPECT_EQ(GrossKleinSchreibung2(text), erwartet) << text.toStdString();
}

TEST_F(TextTest, KleineWorteAusDerIni)
{
    // The ini list is split at commas, each entry is trimmed and matched without regard to case.
    // The built-in small words still apply, as "und" shows.
    IniSchreiben("", "Quelbor", "ImmerKlein", "zu,  VOM ");
    EXPECT_EQ(GrossKleinSchreibung("Haus Zu Vom Berg"), "Haus zu vom Berg");
    EXPECT_EQ(GrossKleinSchreibung2("Haus Zu Vom Berg und Tal"), "Haus zu vom Berg und Tal");
}

TEST_F(TextTest, DosUmlaute)
{
    using platform::Chr;
    // DOS code-page characters become their Unicode letters, and text that is already Unicode is
    // left alone.
    EXPECT_EQ(DosUmlaute("Stra" + Chr(225) + "e"), "Stra\u00DFe");
    EXPECT_EQ(DosUmlaute(Chr(132) + Chr(148) + Chr(129) + Chr(142) + Chr(153) + Chr(154) + Chr(132)),
              "\u00E4\u00F6\u00FC\u00C4\u00D6\u00DC\u00E4");
    EXPECT_EQ(DosUmlaute("\u00E4 bleibt"), "\u00E4 bleibt");
}

TEST_F(TextTest, AlsBoolean)
{
    struct Fall {
        QVariant wert;
        bool erwartet;
    };
    // Numbers count only after rounding (1.4 is true, 0.5 is false). Text with spaces and a
    // decimal comma, such as " 1,4 ", is read like the number. "Richtig" and "True" are accepted
    // as words.
    const Fall faelle[] = {
        {0, false},          {QString("0"), false}, {QString("falsch"), false}, {QString("FALSE"), false},
        {QString(), false},  {QString("abc"), false}, {2, false},  {0.5, false},
        {QString("2"), false}, {32767, false},     {false, false},
        {-1, true},          {1, true},             {QString("1"), true},   {QString("-1"), true},
        {QString("Richtig"), true}, {QString("True"), true}, {1.4, true}, {QString(" 1,4 "), true},
        {true, true},
        {100000, true},      {-32769, true},        {QString("100000"), true},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(AlsBoolean(f.wert), f.erwartet) << f.wert.toString().toStdString();
}

TEST_F(TextTest, VersionText)
{
    EXPECT_EQ(ProgrammVersion, "99.090388");
    // Major and minor are followed by the third part padded to four digits: "3." + "49" + "0012".
    EXPECT_EQ(VersionText(3, 49, 12), "3.490012");
    // Called without arguments it returns the preset version and leaves ProgrammVersion as it was.
    EXPECT_EQ(VersionText(), "99.090388");
    EXPECT_EQ(ProgrammVersion, "99.090388");
    EXPECT_DOUBLE_EQ(platform::Val(ProgrammVersion), 99.090388);
}

TEST_F(TextTest, EMailAdressePruefen)
{
    // An address needs text before the @ and a dot in the domain. Spaces, ";", ",", "/", ":", "*",
    // umlauts and ß are rejected, as is a URL scheme in any case.
    const std::pair<QString, bool> faelle[] = {
        {"a@b.de", true},
        {"vor.name@firma.example.com", true},
        {"a@b", false},
        {"a.b@c", false},
        {"@.", false},
        {"a@", false},
        {"a b@c.de", false},
        {"a;b@c.de", false},
        {"a,b@c.de", false},
        {"a/b@c.de", false},
        {"a:b@c.de", false},
        {"a*b@c.de", false},
        {"j\u00F6rg@c.de", false},
        {"ma\u00DF@c.de", false},
        {"HTTP://a@b.de", false},
        {"ftp://a@b.de", false},
    };
    for (const auto& [text, erwartet] : faelle)
        EXPECT_EQ(EMailAdressePruefen(text), erwartet) << text.toStdString();
}

TEST_F(TextTest, ListeZerlegen)
{
    struct Fall {
        QString text, trenner;
        QStringList woerter;
    };
    // With no separator given, the text is split at spaces, commas, semicolons, tabs, line breaks,
    // "/" and "|". A given separator splits only there, and empty pieces are dropped either way.
    const Fall faelle[] = {
        {"Mo, Di;;Mi", "", {"Mo", "Di", "Mi"}},
        {"-|1T|2T", "|", {"-", "1T", "2T"}},
        {"a\tb\r\nc/d|e", "", {"a", "b", "c", "d", "e"}},
        {"  eins  ", "", {"eins"}},
        {"", "", {}},
        {",,,", ",", {}},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(ListeZerlegen(f.text, f.trenner), f.woerter.size()) << f.text.toStdString();
        EXPECT_EQ(WortAnzahl, f.woerter.size());
        // WortListe is filled from index 1, and index 0 stays unused.
        for (int i = 1; i <= WortAnzahl; ++i)
            EXPECT_EQ(WortListe[i], f.woerter[i - 1]);
    }
}

TEST_F(TextTest, ListeZerlegenHaeltHoechstens99Worte)
{
    QStringList woerter;
    for (int i = 1; i <= 120; ++i)
        woerter << QString("w%1").arg(i);
    // At most 99 words are kept, and each word past the 98th overwrites slot 99, so w120 ends
    // there.
    EXPECT_EQ(ListeZerlegen(woerter.join(' ')), 99);
    EXPECT_EQ(WortListe[98], "w98");
    EXPECT_EQ(WortListe[99], "w120");
    EXPECT_EQ(WortListe[0], "");

    // A shorter split clears entries 1 to 50 only.
    EXPECT_EQ(ListeZerlegen("a b"), 2);
    EXPECT_EQ(WortListe[2], "b");
    EXPECT_EQ(WortListe[3], "");
    // Slot 60 still holds the earlier split's word.
    EXPECT_EQ(WortListe[60], "w60");
}
