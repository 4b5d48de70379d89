#include "library/Ini.h"
#include "library/NurLesen.h"
#include "platform/Codepage.h"
#include "platform/Errors.h"
#include "platform/FileLock.h"
#include "platform/Runtime.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "store/DatenPfade.h"
#include "store/TerminListe.h"
#include "tests/support/DorvexTest.h"
#include "tests/support/KleinerDatentraeger.h"

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QMap>

#include <optional>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace store;

namespace {

const QString kKopf = "..Kalvomir 99.090388";
const QString kLadeFehler = "Es ist ein Fehler beim Laden der Termine aufgetreten.";
const QString kSpeicherFehler = "Es ist ein Fehler beim Speichern der Termine aufgetreten.";

QString satz(const QString& schluessel, const QString& meldung, const QString& zyklus = "-",
             const QString& adresse = "Alle")
{
    return TerminSatzBilden({schluessel.mid(6, 2) + "." + schluessel.mid(4, 2) + "." + schluessel.left(4), "-", "-",
                             "-", zyklus, adresse, meldung});
}

// A line of the older fixed layout.
QString alteZeile(const QString& datum, const QString& von, const QString& bis, const QString& zyklus,
                  const QString& filter, const QString& adresse, const QString& meldung)
{
    return datum.leftJustified(10) + " " + von.leftJustified(10) + " " + bis.leftJustified(10)
           + zyklus.leftJustified(2) + QString(11, ' ') + filter.leftJustified(8) + adresse.leftJustified(5)
           + QString(11, ' ') + meldung;
}

}  // namespace

// Gives the tests a way to put the two lists out of step and to mark changes
// without making them.
class OffeneTerminListe : public TerminListe {
public:
    using TerminListe::m_aenderungOffen;
    using TerminListe::m_anzeige;
};

class TerminListeTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        DatenPfadeSetzen();
        dialoge->leeren();
        library::NurLesenSetzen(false);
        neueListe();
    }
    void TearDown() override
    {
        library::NurLesenSetzen(false);
        liste.reset();
        DorvexTest::TearDown();
    }

    void neueListe()
    {
        liste = std::make_unique<OffeneTerminListe>();
        status.clear();
        gezeigt.clear();
        geklickt.clear();
        liste->haken.panelSetzen = [this](const QString& panel, const QString& text) {
            panels[panel] = text;
            if (panel == "Status")
                status.append(text);
        };
        liste->haken.felderZeigen = [this](const TerminFelder& f) { gezeigt.append(f); };
        liste->haken.anzeigeGewaehlt = [this](int i) { geklickt.append(i); };
        liste->haken.listenUngleich = [this](qsizetype anzeige, qsizetype termine) {
            ungleich.append({anzeige, termine});
        };
    }
    // Both steps of the load, the second one only when the first went on (on a file
    // of the old DOS version as after the answer to start an empty list).
    LeseErgebnis laden()
    {
        const LeseErgebnis gelesen = liste->TermineLesen();
        if (gelesen.weiter)
            liste->LadenAbschliessen();
        return gelesen;
    }

    QString datei() const { return dataDir() + "/Dorvex.DzD"; }
    QString sicherung() const { return dataDir() + "/Dorvex.BAK"; }
    QString archiv() const { return dataDir() + "/Dorvex.Old"; }
    void termineSchreiben(const QStringList& saetze, const QString& kopf = kKopf)
    {
        schreibeDatei(datei(), QStringList{kopf} + saetze);
    }
    // How many dialogs so far showed a text that contains this.
    int gezeigtMit(const QString& text) const
    {
        int n = 0;
        for (const auto& d : dialoge->gezeigt)
            n += d.text.contains(text) ? 1 : 0;
        return n;
    }
    TerminFelder felderVon(const QString& s) const { return TerminSatzLesen(s); }

    std::unique_ptr<OffeneTerminListe> liste;
    QMap<QString, QString> panels;
    QStringList status;
    QList<TerminFelder> gezeigt;
    QList<int> geklickt;
    QList<std::pair<qsizetype, qsizetype>> ungleich;
};

TEST_F(TerminListeTest, NewStartAndHeaderOnlyGiveTheSampleRecord)
{
    for (const bool mitKopf : {false, true}) {
        QFile::remove(datei());
        QFile::remove(archiv());
        if (mitKopf)
            termineSchreiben({});
        for (int lauf = 0; lauf < 2; ++lauf) {
            neueListe();
            laden();
            EXPECT_EQ(liste->ListeTermine(), QStringList{BeispielSatz});
            EXPECT_EQ(liste->ListeAnzeige(), QStringList{"31.12.1999 Silvester"});
            EXPECT_EQ(liste->AktuellerIndex(), 0);
            EXPECT_EQ(liste->anzeigeAuswahl(), 0);
            EXPECT_FALSE(liste->AenderungOffen());
            ASSERT_FALSE(gezeigt.isEmpty());
            EXPECT_EQ(gezeigt.last(), felderVon(BeispielSatz));
            EXPECT_EQ(status.first(), "Termine laden...");
            EXPECT_EQ(status.last(), "Bereit");
            EXPECT_EQ(panels["Position"], " Termin 1 von 1 ");
            // The sample is archived, and its line stands in the archive once only.
            EXPECT_EQ(leseDatei(archiv()), QStringList{"31.12.1999 Silvester"});
        }
    }
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

// The appointment file is missing beside its backup, which may hold the only copy of the
// appointments. It is kept aside before the question; "yes" loads its appointments, and
// without an answer, or after "no" where no copy could be made, no save replaces it.
TEST_F(TerminListeTest, ABackupWithoutItsFileStaysUntilTheUserChose)
{
    const QString eins = satz("20270105", "Zahnarzt");
    const QString zwei = satz("20270210", "Steuer");
    const QString kopie = sicherung() + ".alt";
    struct Fall {
        const char* name;
        std::optional<bool> antwort;  // none: nobody answers
        bool kopieMoeglich;
        QStringList termine;
        bool sicherungBleibt;
    } const faelle[] = {
        {"nobody answers", std::nullopt, true, {BeispielSatz}, true},
        {"no", false, true, {BeispielSatz}, false},
        {"no, and no copy can be made", false, false, {BeispielSatz}, true},
        {"yes", true, true, {eins, zwei}, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        for (const QString& alt : {datei(), archiv(), sicherung()})
            QFile::remove(alt);
        QFile::remove(kopie);
        schreibeDatei(sicherung(), {kKopf, eins, zwei});
        const QByteArray gesichert = leseBytes(sicherung());
        platform::setSchreibFehler([&f, kopie](const QString& pfad) {
            return !f.kopieMoeglich && pfad == kopie ? int(platform::ErrZugriffVerweigert) : 0;
        });
        neueListe();
        QStringList gefragt;
        if (f.antwort) {
            liste->haken.sicherungLaden = [&](const QString& s, const QString& k) {
                gefragt << s << k;
                return *f.antwort;
            };
        }
        laden();
        EXPECT_EQ(liste->ListeTermine(), f.termine);
        if (f.antwort)
            EXPECT_EQ(gefragt, (QStringList{sicherung(), f.kopieMoeglich ? kopie : QString()}));
        if (f.kopieMoeglich)
            EXPECT_EQ(leseBytes(kopie), gesichert);

        // The first save makes the file: there is nothing to back up yet.
        ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
        EXPECT_EQ(leseBytes(sicherung()), gesichert);
        const QByteArray erste = leseBytes(datei());
        liste->satzAnfuegen(satz("20270301", "neu"));
        ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
        EXPECT_EQ(leseBytes(sicherung()), f.sicherungBleibt ? gesichert : erste);
        EXPECT_TRUE(leseDatei(datei()).contains(satz("20270301", "neu")));
    }
    platform::setSchreibFehler({});
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());

    // A link in the backup's place is none: nothing is offered, read or copied of what it names.
    for (const QString& alt : {datei(), sicherung(), kopie})
        QFile::remove(alt);
    const QString privat = root() + "/privat";
    schreibeDatei(privat, {kKopf, eins});
    ASSERT_TRUE(QFile::link(privat, sicherung()));
    neueListe();
    bool gefragt = false;
    liste->haken.sicherungLaden = [&](const QString&, const QString&) { return gefragt = true; };
    laden();
    EXPECT_FALSE(gefragt);
    EXPECT_EQ(liste->ListeTermine(), QStringList{BeispielSatz});
    EXPECT_FALSE(QFileInfo::exists(kopie));
}

TEST_F(TerminListeTest, FirstLineIsAlwaysTheHeader)
{
    const QString a = satz("20270105", "erster"), b = satz("20270106", "zweiter");
    schreibeDatei(datei(), {a, b});
    laden();
    EXPECT_EQ(liste->ListeTermine(), QStringList{b});
}

TEST_F(TerminListeTest, EmptyOrUnreadableFileIsReportedOnceAndKeptBeforeTheSave)
{
    for (const bool leer : {true, false}) {
        QDir(datei()).removeRecursively();
        QFile::remove(datei());
        QFile::remove(datei() + ".alt");
        if (leer)
            schreibeDatei(datei(), {});
        else
            QDir().mkpath(datei());  // exists, but cannot be read as a file
        dialoge->leeren();
        dialoge->knopf(platform::vbNo);
        neueListe();
        laden();
        EXPECT_EQ(gezeigtMit(kLadeFehler), 1);
        EXPECT_EQ(liste->ListeTermine(), QStringList{BeispielSatz});
        EXPECT_FALSE(liste->AenderungOffen());

        dialoge->leeren();
        dialoge->knopf(platform::vbNo);
        const SpeicherErgebnis gespeichert = liste->TermineSpeichern();
        if (leer) {
            EXPECT_TRUE(gespeichert.gespeichert);
            EXPECT_TRUE(QFile::exists(datei() + ".alt"));
            EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, BeispielSatz}));
        } else {
            // What could not be read cannot be kept: the save stops.
            EXPECT_FALSE(gespeichert.gespeichert);
            EXPECT_NE(gespeichert.schreibFehler, 0);
            EXPECT_TRUE(QFileInfo(datei()).isDir());
            EXPECT_EQ(gezeigtMit(kSpeicherFehler), 1);
        }
    }

    // Cancel abandons the load with the lists as far as they were filled.
    QDir(datei()).removeRecursively();
    schreibeDatei(datei(), {});
    dialoge->leeren();
    dialoge->knopf(platform::vbCancel);
    neueListe();
    EXPECT_FALSE(laden().weiter);
    EXPECT_TRUE(liste->ListeTermine().isEmpty());
    EXPECT_EQ(liste->AktuellerIndex(), -1);
}

TEST_F(TerminListeTest, VersionGates)
{
    const QString termin = satz("20270105", "Termin");
    struct Fall {
        QString kopf;
        bool geladen;
        bool frage;  // the old DOS version question
    } const faelle[] = {
        {"..Kalvomir 99.090388", true, false},   {"..Kalvomir 99.09.0388", true, false},
        {"..Kalvomir 4.00.0001", true, false},   {"Terminliste", true, false},
        {"..Kalvomir 3.485", false, false},      {"..Kalvomir 3.995", false, false},
        {"..Kalvomir 2.10.0000", false, true},   {"..Kalvomir 1", false, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.kopf.toStdString());
        QFile::remove(datei() + ".alt");
        termineSchreiben({termin}, f.kopf);
        const QByteArray vorher = leseBytes(datei());
        dialoge->leeren();
        neueListe();
        const LeseErgebnis gelesen = laden();
        EXPECT_EQ(liste->ListeTermine(), QStringList{f.geladen ? termin : BeispielSatz});
        EXPECT_EQ(gelesen.dosVersion, f.frage);
        if (f.frage) {
            EXPECT_EQ(gelesen.version, platform::Val(f.kopf.mid(11)));
        }
        EXPECT_TRUE(dialoge->gezeigt.isEmpty());
        // A file whose records were not loaded is kept before the first save replaces it.
        ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
        EXPECT_EQ(QFile::exists(datei() + ".alt"), !f.geladen);
        if (!f.geladen) {
            EXPECT_EQ(leseBytes(datei() + ".alt"), vorher);
        }
    }
}

TEST_F(TerminListeTest, OlderLayoutIsConverted)
{
    const QDate spaeter(2030, 3, 1);
    const QString vorlauf = platform::Format(spaeter.addDays(-1200), "dd.mm.yyyy");
    termineSchreiben(
        {
            alteZeile("01.03.2030", vorlauf, "kein Tag", "1J", "Mo,Di", "alle",
                      QString("@notepad B") + QChar(0x201E) + "r"),  // DOS code 132 is "ä"
            alteZeile("31.02.2027", "", "", "", "", "", "falsch"),
            alteZeile("01.03.2027", "25.02.2027", "01.03.2027", "", "%3", "meier", "Geburtstag ..XX 01.03.1950 Tante"),
        },
        "..Kalvomir 3.50.0000");
    const LeseErgebnis gelesen = laden();
    EXPECT_EQ(liste->ListeTermine(),
              (QStringList{
                  "202703014T  -   30%       -   Meier  Geburtstag {Diff:01.03.1950} Tante",
                  "2030030139M -   Mo;Di     1J  Alle   ???@notepad Bär",
              }));
    EXPECT_EQ(gelesen.abgewiesen, QStringList{alteZeile("31.02.2027", "", "", "", "", "", "falsch")});
    EXPECT_EQ(gelesen.version, 3.5);
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
    EXPECT_FALSE(liste->AenderungOffen());
    EXPECT_EQ(liste->ListeAnzeige()[0], "01.03.2027 Mo: Geburtstag {Diff:01.03.1950} Tante");
}

TEST_F(TerminListeTest, RecordsWithoutDateAreKeptAndReportedOnce)
{
    const QString gut = satz("20270105", "gut");
    const QString ohneDatum = "20261331-   -   -         -   Alle   kein Datum";
    termineSchreiben({gut, ohneDatum, ""});
    laden();
    EXPECT_EQ(liste->ListeTermine().size(), 3);
    EXPECT_TRUE(liste->ListeTermine().contains(ohneDatum));
    EXPECT_TRUE(liste->ListeTermine().contains(""));
    EXPECT_EQ(liste->ListeAnzeige().size(), 3);
    EXPECT_EQ(liste->ungueltigeTermine(), (QStringList{ohneDatum, ""}));
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
    EXPECT_FALSE(QFile::exists(archiv()));

    ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
    EXPECT_TRUE(leseDatei(datei()).contains(ohneDatum));
}

TEST_F(TerminListeTest, SaveWritesHeaderSortedRecordsBackupAndSignal)
{
    const QString spaet = satz("20270301", "Arzt°°9 Uhr");
    const QString frueh = satz("20261220", "Zahnarzt");
    const QString abgelaufen = satz("20261201", "vorbei");
    termineSchreiben({spaet, frueh});
    laden();
    liste->satzAnfuegen(abgelaufen);
    liste->m_aenderungOffen = true;
    library::IniSchreiben("", "", "OLneu", "0");

    ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
    const QByteArray erste = leseBytes(datei());
    EXPECT_EQ(erste, platform::nachCp1252(kKopf + "\r\n" + frueh + "\r\n" + spaet + "\r\n"));
    EXPECT_TRUE(erste.contains("Arzt\xB0\xB0" "9 Uhr"));
    EXPECT_EQ(library::IniLesen("", "", "OLneu", ""), "1");
    EXPECT_FALSE(liste->AenderungOffen());
    EXPECT_EQ(leseDatei(archiv()), QStringList{"01.12.2026 vorbei"});
    EXPECT_EQ(status.last(), "Bereit");
    EXPECT_TRUE(status.contains("Termine speichern..."));

    // The second save keeps the first one's file as its backup.
    liste->setAktuellerIndex(0);
    liste->TerminUebernehmen(felderVon(satz("20261220", "Zahnarzt 10 Uhr")));
    EXPECT_TRUE(liste->AenderungOffen());
    ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
    EXPECT_EQ(leseBytes(sicherung()), erste);
    EXPECT_EQ(leseDatei(datei())[1], satz("20261220", "Zahnarzt 10 Uhr"));

    // A sort by message lasts until the next save.
    liste->NachMeldungOrdnen();
    EXPECT_EQ(liste->ListeTermine()[0], spaet);
    ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
    EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, satz("20261220", "Zahnarzt 10 Uhr"), spaet}));
}

TEST_F(TerminListeTest, SavingTheSampleRecordArchivesItOnce)
{
    laden();
    ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
    ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
    EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, BeispielSatz}));
    EXPECT_EQ(leseDatei(archiv()), QStringList{"31.12.1999 Silvester"});
}

TEST_F(TerminListeTest, ReadOnlyRunWritesNothing)
{
    const QString abgelaufen = satz("20261201", "vorbei");
    const QString bleibt = satz("20270101", "bleibt");
    termineSchreiben({abgelaufen, bleibt});
    const QByteArray vorher = leseBytes(datei());
    library::NurLesenSetzen(true);
    laden();
    EXPECT_EQ(liste->ListeTermine(), QStringList{bleibt});
    liste->m_aenderungOffen = true;
    EXPECT_TRUE(liste->TermineSpeichern().gespeichert);
    EXPECT_EQ(leseBytes(datei()), vorher);
    EXPECT_FALSE(QFile::exists(archiv()));
    EXPECT_FALSE(QFile::exists(sicherung()));
    EXPECT_EQ(library::IniLesen("", "", "OLneu", "leer"), "leer");
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(TerminListeTest, FailedSaveLeavesFileAndBackupAndSaysWhy)
{
    struct Fall {
        const char* endung;  // the path whose write fails
        int fehler;          // with this failure
        int antwort;         // to the error report
        int schreibFehler;   // what the save reports for the window to tell
    } const faelle[] = {
        {"Dorvex.DzD", 61, platform::vbNo, 61},
        // A backup that cannot be made keeps the file from being replaced.
        {"Dorvex.BAK", 61, platform::vbNo, 61},
        {"Dorvex.DzD", 70, platform::vbNo, 70},
        // Abandoned at the error report: nothing more to tell.
        {"Dorvex.DzD", 61, platform::vbCancel, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.endung) + " " + std::to_string(f.fehler) + " " + std::to_string(f.antwort));
        QFile::remove(sicherung());
        termineSchreiben({satz("20270101", "alt")});
        neueListe();
        laden();
        ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
        schreibeDatei(sicherung(), {"ältere Sicherung"});
        const QByteArray sicherungVorher = leseBytes(sicherung());
        const QByteArray dateiVorher = leseBytes(datei());
        library::IniSchreiben("", "", "OLneu", "0");

        liste->TerminUebernehmen(felderVon(satz("20270101", "neu")));
        ASSERT_TRUE(liste->AenderungOffen());
        const QString endung = f.endung;
        const int fehler = f.fehler;
        platform::setSchreibFehler([endung, fehler](const QString& p) { return p.endsWith(endung) ? fehler : 0; });
        dialoge->leeren();
        dialoge->knopf(f.antwort);
        const SpeicherErgebnis ergebnis = liste->TermineSpeichern();
        platform::setSchreibFehler({});

        EXPECT_FALSE(ergebnis.gespeichert);
        EXPECT_EQ(ergebnis.schreibFehler, f.schreibFehler);
        EXPECT_EQ(leseBytes(datei()), dateiVorher);
        // The backup is renewed only for a file that is replaced.
        EXPECT_EQ(leseBytes(sicherung()), sicherungVorher);
        EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files | QDir::Hidden).filter(".neu"), QStringList{});
        EXPECT_TRUE(liste->AenderungOffen());
        EXPECT_EQ(library::IniLesen("", "", "OLneu", ""), "0");
        EXPECT_EQ(gezeigtMit(kSpeicherFehler), 1);
        EXPECT_EQ(dialoge->gezeigt.size(), 1);
        EXPECT_EQ(status.last(), "Bereit");

        // The next save goes through.
        EXPECT_TRUE(liste->TermineSpeichern().gespeichert);
        EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, satz("20270101", "neu")}));
    }
}

TEST_F(TerminListeTest, ForeignFileIsLeftAloneAndTheRunIsReadOnly)
{
    const QByteArray fremd("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0\r\nkein Termin\r\n\xff\xfe 20261224");
    for (int lauf = 0; lauf < 2; ++lauf) {
        QFile f(datei());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(fremd);
        f.close();
        library::NurLesenSetzen(false);
        dialoge->leeren();
        neueListe();
        const LeseErgebnis gelesen = laden();
        EXPECT_TRUE(library::NurLesen());
        EXPECT_EQ(liste->ListeTermine(), QStringList{BeispielSatz});
        EXPECT_TRUE(gelesen.fremd);
        // The second run finds its copy already there.
        EXPECT_EQ(gelesen.kopie, datei() + ".alt");
        EXPECT_FALSE(gelesen.dosVersion);
        EXPECT_TRUE(dialoge->gezeigt.isEmpty());

        liste->m_aenderungOffen = true;
        EXPECT_TRUE(liste->TermineSpeichern().gespeichert);
        EXPECT_EQ(leseBytes(datei()), fremd);
        EXPECT_EQ(leseBytes(datei() + ".alt"), fremd);
        EXPECT_FALSE(QFile::exists(sicherung()));
        EXPECT_FALSE(QFile::exists(archiv()));
    }
    EXPECT_FALSE(QFile::exists(datei() + ".alt2"));
}

TEST_F(TerminListeTest, ListCheck)
{
    liste->ListenPruefen();
    EXPECT_EQ(liste->ListeTermine(), QStringList{BeispielSatz});
    EXPECT_EQ(liste->ListeAnzeige(), QStringList{"31.12.1999 Silvester"});
    EXPECT_EQ(liste->AktuellerIndex(), 0);

    liste->termineSetzen({satz("20270101", "a"), satz("20270102", "b"), satz("20270103", "c")});
    liste->setAktuellerIndex(5);
    liste->ListenPruefen();
    EXPECT_EQ(liste->AktuellerIndex(), 2);
    liste->setAktuellerIndex(-1);
    liste->ListenPruefen();
    EXPECT_EQ(liste->AktuellerIndex(), 0);
    EXPECT_TRUE(ungleich.isEmpty());

    // Lists out of step are reported at every check, with the display list's count first.
    liste->m_anzeige.removeLast();
    liste->ListenPruefen();
    liste->TerminAnzeigen();
    EXPECT_EQ(ungleich, (QList<std::pair<qsizetype, qsizetype>>{{2, 3}, {2, 3}}));
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(TerminListeTest, SortsKeepTheCurrentRecord)
{
    const QString spaet = satz("20270301", "gleich");
    const QString frueh = satz("20270101", "gleich");
    for (const int aktuell : {0, 1}) {
        liste->termineSetzen({spaet, frueh});
        liste->anzeigeAuswahlSetzen(aktuell);
        ASSERT_EQ(liste->AktuellerIndex(), aktuell);
        status.clear();
        liste->NachDatumOrdnen();
        EXPECT_EQ(liste->ListeTermine(), (QStringList{frueh, spaet}));
        // Both match the current record's columns 9 on: the later one wins.
        EXPECT_EQ(liste->AktuellerIndex(), 1);
        EXPECT_EQ(liste->anzeigeAuswahl(), 1);
        EXPECT_EQ(gezeigt.last(), felderVon(spaet));
        EXPECT_EQ(status, (QStringList{"Termine nach Datum ordnen", "Termine nach Datum ordnen #2", "Bereit"}));
    }

    const QString b = satz("20270101", "b"), a = satz("20270102", "a");
    liste->termineSetzen({b, a, b});
    liste->anzeigeAuswahlSetzen(0);
    liste->NachMeldungOrdnen();
    EXPECT_EQ(liste->ListeTermine(), (QStringList{a, b, b}));
    EXPECT_EQ(liste->AktuellerIndex(), 2);
    EXPECT_EQ(liste->ListeAnzeige(), (QStringList{"02.01.2027 Sa: a", "01.01.2027 Fr: b", "01.01.2027 Fr: b"}));

    liste->termineSetzen({a});
    liste->NachDatumOrdnen();
    EXPECT_EQ(liste->ListeTermine(), QStringList{a});
    EXPECT_EQ(liste->AktuellerIndex(), 0);

    liste->termineSetzen({});
    status.clear();
    liste->NachDatumOrdnen();
    liste->NachMeldungOrdnen();
    EXPECT_TRUE(liste->ListeTermine().isEmpty());
    EXPECT_TRUE(liste->ListeAnzeige().isEmpty());
    EXPECT_EQ(liste->anzeigeAuswahl(), -1);
    EXPECT_EQ(liste->AktuellerIndex(), 0);
    EXPECT_EQ(status.last(), "Bereit");
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(TerminListeTest, DisplayLinesFollowRollForwardAndSorts)
{
    termineSchreiben({satz("20270301", "b"), satz("20261201", "weg"), satz("20261130", "Woche", "1W"),
                      satz("20261130", "Monat", "1M"), satz("20261215", "a"), satz("20261201", "auch weg")});
    laden();
    const auto zeilenWieNeu = [this] {
        QStringList r;
        for (const QString& s : liste->ListeTermine())
            r.append(AnzeigeZeile(s));
        return r;
    };
    EXPECT_EQ(liste->ListeAnzeige(), zeilenWieNeu());
    EXPECT_EQ(liste->ListeAnzeige(), (QStringList{"14.12.2026 Mo: Woche", "15.12.2026 Di: a", "30.12.2026 Mi: Monat",
                                                  "01.03.2027 Mo: b"}));
    liste->NachMeldungOrdnen();
    EXPECT_EQ(liste->ListeAnzeige(), zeilenWieNeu());
    liste->NachDatumOrdnen();
    EXPECT_EQ(liste->ListeAnzeige(), zeilenWieNeu());
    EXPECT_EQ(liste->rowCount(), 4);
}

TEST_F(TerminListeTest, TakingOverFieldsChangesOnlyWhatDiffers)
{
    const QString s = satz("20270101", "Arzt");
    liste->termineSetzen({s});
    liste->setAktuellerIndex(-1);
    liste->TerminUebernehmen(felderVon(satz("20270101", "anders")));
    EXPECT_EQ(liste->ListeTermine(), QStringList{s});
    liste->setAktuellerIndex(0);
    TerminFelder f = felderVon(s);
    f.von = " 0t ";
    liste->TerminUebernehmen(f);
    EXPECT_FALSE(liste->AenderungOffen());
    f.meldung = "Arzt\r\nmit Karte";
    liste->TerminUebernehmen(f);
    EXPECT_TRUE(liste->AenderungOffen());
    EXPECT_EQ(liste->ListeAnzeige(), QStringList{"01.01.2027 Fr: Arzt°°mit Karte"});
    EXPECT_EQ(liste->rowCount(), 1);
    EXPECT_EQ(liste->data(liste->index(0)).toString(), "01.01.2027 Fr: Arzt°°mit Karte");

    liste->satzAnfuegen(satz("20270102", "zwei"));
    liste->anzeigeAuswahlSetzen(1);
    liste->satzEntfernen(0);
    EXPECT_EQ(liste->ListeTermine(), QStringList{satz("20270102", "zwei")});
    EXPECT_EQ(liste->ListeAnzeige(), QStringList{"02.01.2027 Sa: zwei"});
    EXPECT_EQ(liste->anzeigeAuswahl(), 0);
}

TEST_F(TerminListeTest, ARecordOfTheListItselfCanBeAppendedAgain)
{
    liste->termineSetzen({TerminSatzBilden({"24.12.2026", "-", "-", "-", "1J", "Alle", "Heiligabend"})});
    // Appends until the list's storage has had to move at least once.
    for (int n = 1; n < 40; ++n) {
        liste->satzAnfuegen(liste->ListeTermine()[0]);
        ASSERT_EQ(liste->ListeAnzeige().size(), n + 1);
        EXPECT_EQ(liste->ListeAnzeige().last(), liste->ListeAnzeige().first());
        EXPECT_EQ(liste->ListeTermine().last(), liste->ListeTermine().first());
    }
}

TEST_F(TerminListeTest, AppendingMakesTheLastRecordCurrentAndSelectsIt)
{
    const QString a = satz("20270101", "a"), b = satz("20270102", "b"), c = satz("20270103", "c");
    QList<int> ausgewaehlt;
    liste->haken.anzeigeAuswahlGeaendert = [&](int i) { ausgewaehlt.append(i); };
    liste->termineSetzen({a});
    liste->anzeigeAuswahlSetzen(0);
    ausgewaehlt.clear();
    geklickt.clear();

    liste->anfuegenUndWaehlen({});
    EXPECT_EQ(liste->ListeTermine(), QStringList{a});
    EXPECT_EQ(liste->AktuellerIndex(), 0);
    EXPECT_TRUE(ausgewaehlt.isEmpty());

    liste->anfuegenUndWaehlen({b, c});
    EXPECT_EQ(liste->ListeTermine(), (QStringList{a, b, c}));
    EXPECT_EQ(liste->ListeAnzeige().size(), 3);
    EXPECT_EQ(liste->AktuellerIndex(), 2);
    EXPECT_EQ(liste->anzeigeAuswahl(), 2);
    EXPECT_EQ(ausgewaehlt, QList<int>{2});
    EXPECT_EQ(geklickt, QList<int>{2});
    EXPECT_EQ(gezeigt.last(), felderVon(c));
    EXPECT_EQ(panels["Position"], " Termin 3 von 3 ");
    EXPECT_FALSE(liste->AenderungOffen());

    // A copy of a record of the list itself, as the copy command appends it.
    liste->anfuegenUndWaehlen(liste->ListeTermine());
    EXPECT_EQ(liste->ListeTermine(), (QStringList{a, b, c, a, b, c}));
    EXPECT_EQ(liste->AktuellerIndex(), 5);

    // A new record from the fields is a change, shown as one by the click handling.
    const QString d = satz("20270104", "neu");
    liste->felderAnfuegenUndWaehlen(felderVon(d));
    EXPECT_EQ(liste->ListeTermine().last(), d);
    EXPECT_EQ(liste->ListeAnzeige().last(), "04.01.2027 Mo: neu");
    EXPECT_EQ(liste->AktuellerIndex(), 6);
    EXPECT_EQ(liste->anzeigeAuswahl(), 6);
    EXPECT_TRUE(liste->AenderungOffen());
    EXPECT_EQ(panels["Unsaved"], "*");
    EXPECT_EQ(gezeigt.last(), felderVon(d));
}

// Two stations on one data folder: a save does not silently replace what the other
// one saved since this list loaded or saved the file.
// A file that the load could not read (another station held it for the whole wait):
// the save replaces it only when the user says so, and keeps it aside first.
TEST_F(TerminListeTest, AFileTheLoadCouldNotReadIsReplacedOnlyWhenTheUserSaysSo)
{
    termineSchreiben({satz("20270105", "unbekannt")});
    const QByteArray vorher = leseBytes(datei());
    QList<bool> gefragt;
    std::optional<bool> antwort;
    const QString inhalt = platform::vorhandeneDatei(datei());
    {
        // The load fails as one does that waited in vain for another station's rewrite.
        QFile gehalten(inhalt);
        ASSERT_TRUE(gehalten.open(QIODevice::ReadWrite));
        ASSERT_TRUE(inhaltHalten(gehalten.handle(), true));
        platform::DateiSperre::setWartezeit(0);
        dialoge->knopf(platform::vbNo);
        neueListe();
        laden();
        platform::DateiSperre::setWartezeit(-1);
    }
    EXPECT_EQ(gezeigtMit(kLadeFehler), 1);
    liste->haken.fremdeFassungErsetzen = [&](const TerminDateiStand&, const TerminDateiStand&, bool) {
        gefragt.append(true);
        return *antwort;
    };
    liste->satzAnfuegen(satz("20270106", "neu"));
    liste->m_aenderungOffen = true;
    antwort = false;
    EXPECT_FALSE(liste->TermineSpeichern().gespeichert);
    EXPECT_EQ(leseBytes(datei()), vorher);
    antwort = true;
    EXPECT_TRUE(liste->TermineSpeichern().gespeichert);
    EXPECT_EQ(gefragt.size(), 2);
    EXPECT_EQ(leseBytes(datei() + ".alt"), vorher);
}

TEST_F(TerminListeTest, FileWrittenElsewhereIsReplacedOnlyWhenTheUserSaysSo)
{
    const QString a = satz("20270105", "geladen"), meins = satz("20270106", "meins"),
                  fremd = satz("20270107", "von der anderen Station"), vorbei = satz("20261201", "vorbei");
    struct Frage {
        TerminDateiStand bekannt, jetzt;
        bool gespeichert;
    };
    QList<Frage> fragen;
    std::optional<bool> antwort;
    const auto haken = [&](const TerminDateiStand& bekannt, const TerminDateiStand& jetzt, bool gespeichert) {
        fragen.append({bekannt, jetzt, gespeichert});
        return *antwort;
    };
    termineSchreiben({a});
    laden();
    liste->satzAnfuegen(meins);
    liste->satzAnfuegen(vorbei);
    liste->m_aenderungOffen = true;
    library::IniSchreiben("", "", "OLneu", "0");
    termineSchreiben({a, fremd});
    const QByteArray anderer = leseBytes(datei());

    // Without anyone to ask and with the answer "no", nothing is written at all.
    for (const bool mitHaken : {false, true}) {
        SCOPED_TRACE(mitHaken);
        antwort = false;
        if (mitHaken)
            liste->haken.fremdeFassungErsetzen = haken;
        const SpeicherErgebnis ergebnis = liste->TermineSpeichern();
        EXPECT_FALSE(ergebnis.gespeichert);
        EXPECT_EQ(ergebnis.schreibFehler, 0);
        EXPECT_EQ(leseBytes(datei()), anderer);
        EXPECT_FALSE(QFile::exists(sicherung()));
        EXPECT_FALSE(QFile::exists(archiv()));
        EXPECT_TRUE(liste->ListeTermine().contains(vorbei));
        EXPECT_TRUE(liste->AenderungOffen());
        EXPECT_EQ(library::IniLesen("", "", "OLneu", ""), "0");
        EXPECT_EQ(status.last(), "Bereit");
        EXPECT_TRUE(dialoge->gezeigt.isEmpty());
    }
    ASSERT_EQ(fragen.size(), 1);
    EXPECT_FALSE(fragen[0].gespeichert);
    EXPECT_TRUE(fragen[0].bekannt.vorhanden);
    EXPECT_EQ(fragen[0].jetzt.groesse, anderer.size());

    // "Yes" saves, and the other station's version is the backup.
    antwort = true;
    ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
    EXPECT_EQ(fragen.size(), 2);
    EXPECT_EQ(leseBytes(sicherung()), anderer);
    EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, a, meins}));
    EXPECT_FALSE(liste->AenderungOffen());
    EXPECT_EQ(library::IniLesen("", "", "OLneu", ""), "1");

    // The file as saved is the one known now: no question for the next save, nor for
    // a file with the same content and another time.
    ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
    {
        QFile f(datei());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime);
    }
    ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
    EXPECT_EQ(fragen.size(), 2);

    // Written elsewhere after this list's save: asked again, as changed since the save.
    termineSchreiben({a, meins, fremd});
    antwort = false;
    EXPECT_FALSE(liste->TermineSpeichern().gespeichert);
    ASSERT_EQ(fragen.size(), 3);
    EXPECT_TRUE(fragen[2].gespeichert);

    // A file that was missing at the load and is there at the save is another's too;
    // a file deleted since the load replaces nothing.
    QFile::remove(datei());
    neueListe();
    laden();
    liste->haken.fremdeFassungErsetzen = haken;
    termineSchreiben({fremd});
    EXPECT_FALSE(liste->TermineSpeichern().gespeichert);
    ASSERT_EQ(fragen.size(), 4);
    EXPECT_FALSE(fragen[3].bekannt.vorhanden);
    QFile::remove(datei());
    EXPECT_TRUE(liste->TermineSpeichern().gespeichert);
    EXPECT_EQ(fragen.size(), 4);
}

// A really full disk (a small tmpfs as the data folder): the save fails with its
// cause and loses nothing.
TEST_F(TerminListeTest, SaveOnAFullDiskKeepsFileBackupAndUnsavedState)
{
    KleinerDatentraeger platte(dataDir());
    EINHAENGUNG_PRUEFEN(platte);
    termineSchreiben({satz("20270105", "erster")});
    laden();
    ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
    schreibeDatei(sicherung(), {"ältere Sicherung"});
    const QByteArray dateiVorher = leseBytes(datei()), sicherungVorher = leseBytes(sicherung());
    library::IniSchreiben("", "", "OLneu", "0");
    // More than the room left in the second round, so that the write is cut off.
    for (int i = 0; i < 4; ++i)
        liste->satzAnfuegen(satz("20270106", QString(2500, QLatin1Char('x'))));
    liste->m_aenderungOffen = true;

    for (const qint64 frei : {qint64(0), qint64(4096)}) {
        SCOPED_TRACE(frei);
        platte.fuellen(frei);
        dialoge->leeren();
        dialoge->knopf(platform::vbNo);
        const SpeicherErgebnis ergebnis = liste->TermineSpeichern();
        EXPECT_FALSE(ergebnis.gespeichert);
        EXPECT_EQ(ergebnis.schreibFehler, platform::ErrDatentraegerVoll);
        ASSERT_EQ(dialoge->gezeigt.size(), 1);
        EXPECT_TRUE(dialoge->gezeigt[0].text.contains(QString::fromUtf8("Datenträger voll")));
        EXPECT_EQ(leseBytes(datei()), dateiVorher);
        EXPECT_EQ(leseBytes(sicherung()), sicherungVorher);
        EXPECT_TRUE(liste->AenderungOffen());
        EXPECT_EQ(library::IniLesen("", "", "OLneu", ""), "0");
        platte.leeren();
    }
    // With room again the save goes through, and the other version check does not
    // mistake the failed saves for another station's.
    ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
    EXPECT_EQ(leseBytes(sicherung()), dateiVorher);
    EXPECT_FALSE(liste->AenderungOffen());
}

// Between the load and the save the file was moved aside (as a year's file is put away),
// deleted, or another file was put in its place: the save asks before it writes a new file
// there, and "no" writes nothing. A file of the same content put back (a move of the data
// folder) is the same one.
TEST_F(TerminListeTest, AFileMovedAsideOrReplacedSinceTheLoadIsAskedAboutFirst)
{
    const QString geladen = satz("20270105", "geladen"), meins = satz("20270106", "meins"),
                  anderer = satz("20270107", "eine andere Datei");
    const QString ziel = dataDir() + "/2026/Dorvex.DzD";
    const QString beiseite = dataDir() + "/2026/Dorvex.alt";
    struct Fall {
        const char* name;
        bool verknuepft;  // the data file is a link to `ziel`
        std::function<void()> aendern;
        bool fragt;
        bool bleibtFrei;  // after "no" nothing lies at the file's place
    } const faelle[] = {
        {"moved aside", false, [&] { QFile::rename(datei(), beiseite); }, true, true},
        {"deleted", false, [&] { QFile::remove(datei()); }, true, true},
        {"moved aside behind the link", true, [&] { QFile::rename(ziel, beiseite); }, true, true},
        {"another file in its place", false,
         [&] {
             QFile::rename(datei(), beiseite);
             termineSchreiben({anderer});
         },
         true, false},
        {"the same content put back", false,
         [&] {
             QFile::copy(datei(), beiseite);
             QFile::remove(datei());
             QFile::copy(beiseite, datei());
         },
         false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QDir(dataDir()).removeRecursively();
        QDir().mkpath(dataDir() + "/2026");
        if (f.verknuepft) {
            schreibeDatei(ziel, {kKopf, geladen});
            ASSERT_TRUE(QFile::link(ziel, datei()));
        } else {
            termineSchreiben({geladen});
        }
        const QByteArray geladenBytes = leseBytes(datei());
        neueListe();
        QList<TerminDateiStand> gefragt;
        bool antwort = false;
        liste->haken.fremdeFassungErsetzen = [&](const TerminDateiStand& bekannt, const TerminDateiStand& jetzt,
                                                 bool) {
            EXPECT_TRUE(bekannt.vorhanden);
            gefragt.append(jetzt);
            return antwort;
        };
        laden();
        liste->satzAnfuegen(meins);
        liste->m_aenderungOffen = true;
        f.aendern();
        const QByteArray vorher = leseBytes(datei());

        const SpeicherErgebnis nein = liste->TermineSpeichern();
        ASSERT_EQ(gefragt.size(), f.fragt ? 1 : 0);
        if (!f.fragt) {
            EXPECT_TRUE(nein.gespeichert);
            EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, geladen, meins}));
            continue;
        }
        EXPECT_EQ(gefragt[0].vorhanden, !f.bleibtFrei);
        EXPECT_FALSE(nein.gespeichert);
        EXPECT_EQ(nein.schreibFehler, 0);
        EXPECT_TRUE(liste->AenderungOffen());
        EXPECT_EQ(QFileInfo::exists(datei()), !f.bleibtFrei);
        EXPECT_EQ(leseBytes(datei()), vorher);
        EXPECT_FALSE(QFileInfo::exists(ziel) && f.verknuepft);
        if (QFile::exists(beiseite)) {
            EXPECT_EQ(leseBytes(beiseite), geladenBytes);
        }

        // "Yes" writes the window's appointments in its place; what was moved aside stays.
        antwort = true;
        EXPECT_TRUE(liste->TermineSpeichern().gespeichert);
        EXPECT_EQ(gefragt.size(), 2);
        EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, geladen, meins}));
        EXPECT_EQ(QFileInfo(datei()).isSymLink(), f.verknuepft);
        if (QFile::exists(beiseite)) {
            EXPECT_EQ(leseBytes(beiseite), geladenBytes);
        }
        EXPECT_FALSE(liste->AenderungOffen());
        // The new file is the window's own: the next save asks nothing.
        EXPECT_TRUE(liste->TermineSpeichern().gespeichert);
        EXPECT_EQ(gefragt.size(), 2);
    }
    EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join('|').toStdString();

    // After "yes" the place is checked again just before the write: a file that another
    // station made there while the question was open is asked about once more.
    QDir(dataDir()).removeRecursively();
    termineSchreiben({geladen});
    neueListe();
    laden();
    liste->satzAnfuegen(meins);
    liste->m_aenderungOffen = true;
    QFile::remove(datei());
    QList<bool> vorhanden;
    liste->haken.fremdeFassungErsetzen = [&](const TerminDateiStand&, const TerminDateiStand& jetzt, bool) {
        vorhanden.append(jetzt.vorhanden);
        if (vorhanden.size() == 1)
            termineSchreiben({anderer});
        return vorhanden.size() == 1;
    };
    EXPECT_FALSE(liste->TermineSpeichern().gespeichert);
    EXPECT_EQ(vorhanden, (QList<bool>{false, true}));
    EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, anderer}));
}

// A load that could not read the file leaves the list without the file's appointments: its
// roll-forward writes nothing to the shared archive (not even the sample record), in the
// load and in the saves of that run, and it drops no record the save could then lose.
TEST_F(TerminListeTest, ALoadThatCouldNotReadTheFileArchivesNothing)
{
    const QString abgelaufen = satz("20261201", "abgelaufen"), kommt = satz("20270105", "kommt");
    const QString anderswo = root() + "/anderswo/Dorvex.DzD";
    std::optional<QFile> gehalten;
    struct Fall {
        const char* name;
        std::function<bool()> anlegen;  // false: the case cannot be made here
        std::function<void()> freigeben;
        bool speichern;  // the saves of the run are tried too
    } const faelle[] = {
        {"held by another station's rewrite for the whole wait",
         [&] {
             termineSchreiben({abgelaufen, kommt});
             gehalten.emplace(datei());
             if (!gehalten->open(QIODevice::ReadWrite) || !inhaltHalten(gehalten->handle(), true))
                 return false;
             platform::DateiSperre::setWartezeit(0);
             return true;
         },
         [&] {
             gehalten.reset();
             platform::DateiSperre::setWartezeit(-1);
         },
         true},
        {"damaged: not even a header", [&] { return QFile(datei()).open(QIODevice::WriteOnly); }, [] {}, true},
        {"a pipe in its place", [&] { return ::mkfifo(QFile::encodeName(datei()).constData(), 0666) == 0; }, [] {},
         false},
        {"a link of another user",
         [&] {
             schreibeDatei(anderswo, {kKopf, abgelaufen, kommt});
             return QFile::link(anderswo, datei())
                    && ::lchown(QFile::encodeName(datei()).constData(), 47990, 47990) == 0;
         },
         [] {}, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QDir(dataDir()).removeRecursively();
        QDir().mkpath(dataDir());
        const bool angelegt = f.anlegen();
        if (!angelegt) {
            f.freigeben();
            // Only root may give a link to another user.
            EXPECT_NE(::geteuid(), 0u);
            continue;
        }
        const QFileInfo vorher(datei());
        const QByteArray bytesVorher = vorher.isFile() ? leseBytes(datei()) : QByteArray();
        dialoge->leeren();
        dialoge->knopf(platform::vbNo);
        neueListe();
        ASSERT_TRUE(laden().weiter);
        f.freigeben();
        EXPECT_EQ(gezeigtMit(kLadeFehler), 1);
        // The window works with the sample record; nothing went to the archive or the file.
        EXPECT_EQ(liste->ListeTermine(), QStringList{BeispielSatz});
        EXPECT_EQ(liste->rowCount(), 1);
        ASSERT_FALSE(gezeigt.isEmpty());
        EXPECT_EQ(gezeigt.last(), felderVon(BeispielSatz));
        EXPECT_FALSE(QFileInfo::exists(archiv()));
        const QFileInfo nachher(datei());
        EXPECT_EQ(nachher.isSymLink(), vorher.isSymLink());
        EXPECT_EQ(nachher.isFile(), vorher.isFile());
        if (vorher.isFile() && !vorher.isSymLink()) {
            EXPECT_EQ(leseBytes(datei()), bytesVorher);
        }
        if (!f.speichern)
            continue;

        liste->haken.fremdeFassungErsetzen = [](const TerminDateiStand&, const TerminDateiStand&, bool) {
            return true;
        };
        liste->satzAnfuegen(kommt);
        liste->m_aenderungOffen = true;
        ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
        ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
        EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, BeispielSatz, kommt}));
        EXPECT_EQ(leseBytes(datei() + ".alt"), bytesVorher);
        EXPECT_FALSE(QFileInfo::exists(archiv()));
    }

    // A load that read the file archives as ever.
    QDir(dataDir()).removeRecursively();
    termineSchreiben({abgelaufen, kommt});
    neueListe();
    laden();
    EXPECT_EQ(liste->ListeTermine(), QStringList{kommt});
    EXPECT_EQ(leseDatei(archiv()), QStringList{"01.12.2026 abgelaufen"});
}
