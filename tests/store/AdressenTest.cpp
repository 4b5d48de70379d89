/*
 * Checks the address-book functions of store. Tab-separated records are split into trimmed fields,
 * and from those fields come a display name, a birthday line and a phone line. Whole .dat files
 * are read into birthday and phone lists, and a folder's address lists are found by the .dat
 * extension. The helper satz builds records with only the fields these lines read.
 */
#include "platform/Errors.h"
#include "store/Adressen.h"
#include "tests/support/DorvexTest.h"

#include <QDir>
#include <QFile>

using namespace store;

namespace {

// A record of 21 fields with the names, the two phone numbers and the birthday.
QString satz(const QString& name1, const QString& name2, const QString& tel, const QString& tel2,
             const QString& geburtstag)
{
    // The 21 empty strings keep every unset field as an empty slot between tabs. Name, phones and
    // birthday then land at indices 1, 2, 7, 12 and 20.
    QStringList f(21);
    f[0] = "17";
    f[1] = name1;
    f[2] = name2;
    f[3] = "Birkenallee 9";
    f[7] = tel;
    f[12] = tel2;
    f[20] = geburtstag;
    return f.join('\t');
}

}  // namespace

class AdressenTest : public DorvexTest {};

TEST_F(AdressenTest, FieldsAreSplitAtTabsTrimmedAndPaddedWithEmptyOnes)
{
    // AdressFelder returns exactly n + 1 fields. With n = 2, "a", "b" and the empty field are kept
    // and "c" and "d" are dropped. With n = 3, "nur" is padded with three empty fields.
    EXPECT_EQ(AdressFelder("a\t  b  \t\tc\td", 2), (QStringList{"a", "b", ""}));
    EXPECT_EQ(AdressFelder("nur", 3), (QStringList{"nur", "", "", ""}));
    // Field 0 is ignored. A second name is appended after ", " only when it is not empty.
    EXPECT_EQ(AdressName({"", "Ost", ""}), "Ost");
    EXPECT_EQ(AdressName({"", "Ost", "Ina"}), "Ost, Ina");
}

TEST_F(AdressenTest, BirthdayLineFromFieldTwenty)
{
    const struct {
        const char* geburtstag;
        const char* name2;
        const char* zeile;
    } faelle[] = {
        {"1.2.1965", "Ina", "01.02.1965 Ost, Ina"},
        {"  24.12.1960 ", "", "24.12.1960 Ost"},
        {"5.7.", "Ina", "05.07.???? Ost, Ina"},
        {"05.07.", "Ina", "05.07.???? Ost, Ina"},
        {"29.02.1964", "Ina", "29.02.1964 Ost, Ina"},
        {"1.2.65", "Ina", "01.02.1965 Ost, Ina"},
        {"29.02.", "Ina", ""},  // 1900 had no 29 February
        {"31.02.1970", "Ina", ""},
        {"??.??.????", "Ina", ""},
        {"", "Ina", ""},
        {"Ostern", "Ina", ""},
    };
    for (const auto& f : faelle) {
        // Every case uses the surname "Ost"; only the second name and the birthday vary.
        EXPECT_EQ(GeburtstagsZeile(satz("Ost", f.name2, "", "", f.geburtstag)), QString::fromUtf8(f.zeile))
            << f.geburtstag;
    }
    // No name at all leaves the date and one blank.
    EXPECT_EQ(GeburtstagsZeile(satz("", "", "", "", "3.3.1933")), "03.03.1933 ");
    // A line without a tab is not read as a record and yields nothing.
    EXPECT_EQ(GeburtstagsZeile("ohne Tabulator 01.01.1990"), "");
}

TEST_F(AdressenTest, PhoneLineFromFieldsSevenAndTwelve)
{
    // The name is followed by " - ". Two numbers are joined with " oder ", and numbers made only
    // of blanks count as missing.
    const struct {
        const char *tel, *tel2, *zeile;
    } faelle[] = {
        {"0711 1", "", "Ost, Ina - 0711 1"},
        {"", "0170 2", "Ost, Ina - 0170 2"},
        {"0711 1", "0170 2", "Ost, Ina - 0711 1 oder 0170 2"},
        {"", "", ""},
        {"  ", " ", ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(TelefonZeile(satz("Ost", "Ina", f.tel, f.tel2, "")), f.zeile) << f.tel << "|" << f.tel2;
}

TEST_F(AdressenTest, SampleFileGivesValidBirthdaysOnceAndCountsTheRest)
{
    const QString datei = QStringLiteral(DORVEX_TEST_DATA) + "/adressen/Freunde.dat";
    // Birthday lines come once each even though Quandt appears twice in the phone list.
    // uebersprungen counts the five records that give no birthday line.
    const Geburtstage g = GeburtstageLesen(datei);
    EXPECT_EQ(g.zeilen, (QStringList{QString::fromUtf8("01.02.1965 Quandt, Ilsabé"),
                                     QString::fromUtf8("05.07.???? Brösel"),
                                     QString::fromUtf8("29.02.1964 Märzfeld, Oda"), "24.12.1960 Dachsbau, Wim"}));
    // 29.02. without year, 31.02.1970, ??.??.????, a line without TAB, a short record.
    EXPECT_EQ(g.uebersprungen, 5);

    // The phone list is alphabetical and keeps both Quandt lines. It also includes Kurzsatz, whose
    // short record gave no birthday.
    EXPECT_EQ(TelefonlisteLesen(datei),
              (QStringList{QString::fromUtf8("Brösel - 0170 998877"), "Dachsbau, Wim - 040 777",
                           "Kurzsatz, Eva - 089 12", QString::fromUtf8("Märzfeld, Oda - 06221 1234 oder 0151 4455"),
                           QString::fromUtf8("Quandt, Ilsabé - 0711 2233"),
                           QString::fromUtf8("Quandt, Ilsabé - 0711 2233"), "Zettelmann, Rike - 0221 55"}));
}

TEST_F(AdressenTest, FileInUtf8KeepsItsLettersAndWindowsFileItsOwn)
{
    const QString zeile = satz(QString::fromUtf8("Groß"), QString::fromUtf8("Änne"), "", "", "2.3.1980");
    // The same record is written once as UTF-8 bytes and once as Latin-1 bytes, and both files
    // must read back with ß and Ä intact.
    for (const bool utf8 : {true, false}) {
        const QString datei = dataDir() + (utf8 ? "/u.dat" : "/w.dat");
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(utf8 ? zeile.toUtf8() : zeile.toLatin1());
        f.close();
        EXPECT_EQ(GeburtstageLesen(datei).zeilen, QStringList{QString::fromUtf8("02.03.1980 Groß, Änne")}) << utf8;
    }
    // A missing file throws instead of returning an empty list.
    EXPECT_THROW(GeburtstageLesen(dataDir() + "/fehlt.dat"), platform::LaufzeitFehler);
}

TEST_F(AdressenTest, ListsAreTheDatFilesInAnyCaseSorted)
{
    const QString ordner = dataDir() + "/quelbor";
    // A folder named unter.dat must not be listed as an address list.
    QDir().mkpath(ordner + "/unter.dat");
    for (const char* name : {"Verein.DAT", "arbeit.dat", "Familie.Dat", "notiz.txt", "dat", ".dat"})
        schreibeDatei(ordner + "/" + name, {"x"});
    // Only regular files with a name before ".dat", in any case, count. They are sorted without
    // regard to case, and an empty folder path gives an empty list.
    EXPECT_EQ(AdresslistenNamen(ordner), (QStringList{"arbeit", "Familie", "Verein"}));
    EXPECT_EQ(AdresslistenNamen(""), QStringList());
    // The path keeps the extension exactly as it is spelled on disk.
    EXPECT_EQ(AdresslisteDatei(ordner, "Verein"), ordner + "/Verein.DAT");
    EXPECT_EQ(AdresslisteDatei(ordner, "arbeit"), ordner + "/arbeit.dat");
}
