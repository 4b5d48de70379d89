#include "library/Ini.h"
#include "library/NurLesen.h"
#include "platform/Clock.h"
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

#include <functional>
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
    using TerminListe::m_basis;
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
// appointments; or it holds nothing but blanks and line breaks, as an editor's empty buffer
// or a tool that cut it and died leaves it, which is no version and is met as a missing
// file. The backup is kept aside before the question; "yes" loads its appointments, and
// without an answer, or after "no" where no copy could be made, no save replaces it. The
// empty file never becomes the backup.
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
    const struct {
        const char* name;
        std::optional<QByteArray> bytes;  // none: missing
    } dateien[] = {{"missing", std::nullopt}, {"0 bytes", ""}, {"one line break", "\r\n"}, {"blanks", " \n\t\n  "}};
    for (const auto& d : dateien) {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(d.name) + ", " + f.name);
            for (const QString& alt : {datei(), archiv(), sicherung()})
                QFile::remove(alt);
            QFile::remove(kopie);
            if (d.bytes)
                schreibeBytes(datei(), *d.bytes);
            schreibeDatei(sicherung(), {kKopf, eins, zwei});
            const QByteArray gesichert = leseBytes(sicherung());
            platform::setSchreibFehler([&f, kopie](const QString& pfad) {
                return !f.kopieMoeglich && pfad == kopie ? int(platform::ErrZugriffVerweigert) : 0;
            });
            neueListe();
            QStringList gefragt;
            std::optional<bool> leer;
            if (f.antwort) {
                liste->haken.sicherungLaden = [&](const QString& s, const QString& k, bool l) {
                    gefragt << s << k;
                    leer = l;
                    return *f.antwort;
                };
            }
            EXPECT_FALSE(laden().leer);
            EXPECT_EQ(liste->ListeTermine(), f.termine);
            if (f.antwort) {
                EXPECT_EQ(gefragt, (QStringList{sicherung(), f.kopieMoeglich ? kopie : QString()}));
                EXPECT_EQ(leer, d.bytes.has_value());
            }
            if (f.kopieMoeglich) {
                EXPECT_EQ(leseBytes(kopie), gesichert);
            }
            // The backup's records are the window's own, which no look reloads over.
            EXPECT_EQ(liste->EigeneAenderungen(), f.termine.contains(eins));

            // The first save makes the file: there is nothing to back up yet.
            liste->m_aenderungOffen = true;
            ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
            EXPECT_EQ(leseBytes(sicherung()), gesichert);
            const QByteArray erste = leseBytes(datei());
            liste->satzAnfuegen(satz("20270301", "neu"));
            liste->m_aenderungOffen = true;
            ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
            EXPECT_EQ(leseBytes(sicherung()), f.sicherungBleibt ? gesichert : erste);
            EXPECT_TRUE(leseDatei(datei()).contains(satz("20270301", "neu")));
        }
    }
    platform::setSchreibFehler({});
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());

    // A backup that holds no appointments is not offered: an empty one, one of another program.
    for (const QStringList& gesichert : {QStringList{}, QStringList{"Einkaufsliste", "Milch", "Brot"}}) {
        for (const QString& alt : {datei(), sicherung(), kopie})
            QFile::remove(alt);
        schreibeBytes(datei(), "\r\n");
        schreibeDatei(sicherung(), gesichert);
        neueListe();
        bool angeboten = false;
        liste->haken.sicherungLaden = [&](const QString&, const QString&, bool) { return angeboten = true; };
        EXPECT_TRUE(laden().leer);
        EXPECT_FALSE(angeboten);
        EXPECT_EQ(liste->ListeTermine(), QStringList{BeispielSatz});
    }

    // The backup loaded, another station starts a new file before this window saves: the
    // records of the backup are this window's, and its save keeps them beside the new ones.
    const QString drei = satz("20270315", "Messe");
    for (const QString& alt : {datei(), sicherung(), kopie})
        QFile::remove(alt);
    schreibeDatei(sicherung(), {kKopf, eins, zwei});
    neueListe();
    liste->haken.sicherungLaden = [](const QString&, const QString&, bool) { return true; };
    laden();
    termineSchreiben({drei});
    const SpeicherErgebnis gespeichert = liste->TermineSpeichern();
    ASSERT_TRUE(gespeichert.gespeichert);
    EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, eins, zwei, drei}));
    ASSERT_TRUE(gespeichert.abgleich);
    EXPECT_EQ(gespeichert.abgleich->geloescht, 0);
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());


    // A link in the backup's place is none: nothing is offered, read or copied of what it names.
    for (const QString& alt : {datei(), sicherung(), kopie})
        QFile::remove(alt);
    const QString privat = root() + "/privat";
    schreibeDatei(privat, {kKopf, eins});
    ASSERT_TRUE(QFile::link(privat, sicherung()));
    neueListe();
    bool gefragt = false;
    liste->haken.sicherungLaden = [&](const QString&, const QString&, bool) { return gefragt = true; };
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

// An empty file holds no version: it is told, no fault is reported, and the first save
// writes over it without making it the backup. One that cannot be read is reported once, and
// the save refuses to put a file in the place of the folder there.
TEST_F(TerminListeTest, EmptyOrUnreadableFileIsReportedOnceAndKeptBeforeTheSave)
{
    for (const bool leer : {true, false}) {
        QDir(datei()).removeRecursively();
        QFile::remove(datei());
        QFile::remove(datei() + ".alt");
        QFile::remove(sicherung());
        if (leer)
            schreibeDatei(datei(), {});
        else
            QDir().mkpath(datei());  // exists, but cannot be read as a file
        dialoge->leeren();
        dialoge->knopf(platform::vbNo);
        neueListe();
        EXPECT_EQ(laden().leer, leer);
        EXPECT_EQ(gezeigtMit(kLadeFehler), leer ? 0 : 1);
        EXPECT_EQ(liste->ListeTermine(), QStringList{BeispielSatz});
        EXPECT_FALSE(liste->AenderungOffen());

        dialoge->leeren();
        dialoge->knopf(platform::vbNo);
        liste->m_aenderungOffen = true;
        const SpeicherErgebnis gespeichert = liste->TermineSpeichern();
        if (leer) {
            EXPECT_TRUE(gespeichert.gespeichert);
            EXPECT_FALSE(QFile::exists(sicherung()));
            EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, BeispielSatz}));
        } else {
            // What could not be read cannot be kept: the save stops.
            EXPECT_FALSE(gespeichert.gespeichert);
            ASSERT_TRUE(gespeichert.abgewiesen);
            EXPECT_EQ(gespeichert.abgewiesen->ursache(), platform::Abweisung::Ursache::FremderEintrag);
            EXPECT_TRUE(QFileInfo(datei()).isDir());
            EXPECT_EQ(gezeigtMit("Die Termine wurden nicht gespeichert: »" + datei() + "« wird nicht geschrieben"), 1);
            EXPECT_EQ(gezeigtMit(kSpeicherFehler), 0);
        }
    }

    // Cancel abandons the load with the lists as far as they were filled.
    QDir(datei()).removeRecursively();
    QDir().mkpath(datei());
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
    liste->m_aenderungOffen = true;
    ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
    liste->m_aenderungOffen = true;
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

// Two stations on one data folder, each with a window open since the load: the second
// save merges the first one's version with its own changes, and asks nothing.
TEST_F(TerminListeTest, TwoWindowsThatChangeTheFileKeepEachOthersWork)
{
    const QString a = satz("20270105", "A"), b = satz("20270106", "B"), c = satz("20270107", "C"),
                  d = satz("20270108", "D");
    const QString bDort = satz("20270106", "B, dort geändert"), dNeu = satz("20270118", "D");
    const QString y = satz("20270110", "Y von dort"), x = satz("20270111", "X von hier");
    const QString vorbei = satz("20261201", "vorbei");
    termineSchreiben({a, b, c, d});
    laden();
    auto andere = std::make_unique<OffeneTerminListe>();
    ASSERT_TRUE(andere->TermineLesen().weiter);
    ASSERT_TRUE(andere->LadenAbschliessen());

    // The other station adds, edits and deletes, and saves first.
    andere->satzAnfuegen(y);
    andere->satzSetzen(1, bDort);
    andere->satzEntfernen(2);
    andere->m_aenderungOffen = true;
    ASSERT_TRUE(andere->TermineSpeichern().gespeichert);
    const QByteArray ihreFassung = leseBytes(datei());

    // This window adds (an expired one-time record among them), edits another record
    // (its date only) and deletes a third.
    library::IniSchreiben("", "", "OLneu", "0");
    liste->satzAnfuegen(x);
    liste->satzAnfuegen(vorbei);
    liste->setAktuellerIndex(3);
    liste->TerminUebernehmen(felderVon(dNeu));
    liste->satzEntfernen(0);
    const SpeicherErgebnis ergebnis = liste->TermineSpeichern();
    ASSERT_TRUE(ergebnis.gespeichert);
    EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join('|').toStdString();

    // Every record of both, once; nothing deleted on either side comes back, and the
    // expired record went to the archive, not into the file.
    const QStringList beide{kKopf, bDort, y, x, dNeu};
    EXPECT_EQ(leseDatei(datei()), beide);
    EXPECT_EQ(liste->ListeTermine(), beide.mid(1));
    EXPECT_EQ(liste->rowCount(), 4);
    EXPECT_EQ(liste->ListeAnzeige()[1], AnzeigeZeile(y));
    EXPECT_EQ(leseDatei(archiv()), QStringList{"01.12.2026 vorbei"});
    ASSERT_TRUE(ergebnis.abgleich);
    EXPECT_EQ(ergebnis.abgleich->neu, 1);
    EXPECT_EQ(ergebnis.abgleich->geaendert, 1);
    EXPECT_EQ(ergebnis.abgleich->geloescht, 1);
    EXPECT_TRUE(ergebnis.abgleich->konflikte.empty());
    // The backup holds the version this save replaced; the reminder is told.
    EXPECT_EQ(leseBytes(sicherung()), ihreFassung);
    EXPECT_EQ(library::IniLesen("", "", "OLneu", ""), "1");
    EXPECT_FALSE(liste->AenderungOffen());

    // The other window, still open, merges in turn: its own changes count from the
    // version it saved, so nothing it already wrote is taken for a change again.
    andere->satzAnfuegen(satz("20270112", "Z von dort"));
    andere->m_aenderungOffen = true;
    ASSERT_TRUE(andere->TermineSpeichern().gespeichert);
    EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, bDort, y, x, satz("20270112", "Z von dort"), dNeu}));
}

// Both windows changed one record: both versions stay, and the save says which record.
// A record deleted in one window and changed in the other (moved, its message kept) stays
// in its changed version.
TEST_F(TerminListeTest, ARecordChangedInBothWindowsKeepsBothVersions)
{
    const QString a = satz("20270105", "A"), b = satz("20270106", "B"), c = satz("20270107", "C");
    const QString aHier = satz("20270105", "A von hier"), aDort = satz("20270105", "A von dort");
    const QString bHier = satz("20270116", "B verlegt"), cDort = satz("20270108", "C");
    termineSchreiben({a, b, c});
    laden();
    liste->satzSetzen(0, satz("20270105", "A von"));
    liste->satzSetzen(0, aHier);
    liste->satzSetzen(1, bHier);  // neither its date nor its message stays
    liste->satzEntfernen(2);
    termineSchreiben({aDort, cDort});  // the other station changed A and C, deleted B

    const SpeicherErgebnis ergebnis = liste->TermineSpeichern();
    ASSERT_TRUE(ergebnis.gespeichert);
    EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, aDort, aHier, cDort, bHier}));
    ASSERT_TRUE(ergebnis.abgleich);
    using Art = AbgleichKonflikt::Art;
    const auto& k = ergebnis.abgleich->konflikte;
    ASSERT_EQ(k.size(), 3u);
    EXPECT_EQ(std::tuple(k[0].art, k[0].vorher, k[0].hier, k[0].dort), std::tuple(Art::BeideGeaendert, a, aHier, aDort));
    EXPECT_EQ(std::tuple(k[1].art, k[1].vorher, k[1].hier, k[1].dort), std::tuple(Art::DortGeloescht, b, bHier, QString()));
    EXPECT_EQ(std::tuple(k[2].art, k[2].vorher, k[2].hier, k[2].dort), std::tuple(Art::HierGeloescht, c, QString(), cDort));
}

// A window open since yesterday, and a colleague who loaded today: the weekly record he
// rolled on and the one-time record his load archived are one record each, not two.
TEST_F(TerminListeTest, AMergeAcrossADayChangeDoublesNothingAndBringsNothingBack)
{
    const QDateTime montag(QDate(2027, 3, 1), QTime(17, 0));
    platform::setUhrFest(montag);
    const QString woche = satz("20270301", "Teamrunde", "1w"), einmal = satz("20270301", "Einmal");
    const QString naechsteWoche = satz("20270308", "Teamrunde", "1w");
    const QString hier = satz("20270310", "von hier"), dort = satz("20270311", "von dort");
    termineSchreiben({woche, einmal});
    laden();
    EXPECT_EQ(liste->ListeTermine(), (QStringList{einmal, woche}));

    platform::setUhrFest(montag.addDays(1));
    auto kollege = std::make_unique<OffeneTerminListe>();
    ASSERT_TRUE(kollege->TermineLesen().weiter);
    ASSERT_TRUE(kollege->LadenAbschliessen());
    EXPECT_EQ(kollege->ListeTermine(), QStringList{naechsteWoche});
    kollege->satzAnfuegen(dort);
    kollege->m_aenderungOffen = true;
    ASSERT_TRUE(kollege->TermineSpeichern().gespeichert);

    liste->satzAnfuegen(hier);
    liste->m_aenderungOffen = true;
    const SpeicherErgebnis ergebnis = liste->TermineSpeichern();
    ASSERT_TRUE(ergebnis.gespeichert);
    EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, naechsteWoche, hier, dort}));
    EXPECT_EQ(leseDatei(archiv()), QStringList{"01.03.2027 Einmal"});
    ASSERT_TRUE(ergebnis.abgleich);
    EXPECT_TRUE(ergebnis.abgleich->konflikte.empty());
    platform::setUhr({});
}

// A save writes only what the window changed since its last load or save: a close right
// after a save leaves the file and its backup alone, and so does a second Ctrl+S.
TEST_F(TerminListeTest, ASaveWithoutChangesSinceTheLastWritesNothing)
{
    termineSchreiben({satz("20270105", "erster")});
    laden();
    liste->satzAnfuegen(satz("20270106", "zweiter"));
    liste->m_aenderungOffen = true;
    ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
    const QByteArray datei1 = leseBytes(datei()), sicherung1 = leseBytes(sicherung());
    const QDateTime zeit = QFileInfo(datei()).lastModified();
    library::IniSchreiben("", "", "OLneu", "0");
    for (const SpeicherAnlass anlass : {SpeicherAnlass::Befehl, SpeicherAnlass::Schliessen}) {
        EXPECT_TRUE(liste->TermineSpeichern(anlass).gespeichert);
        EXPECT_EQ(leseBytes(datei()), datei1);
        EXPECT_EQ(leseBytes(sicherung()), sicherung1);
        EXPECT_EQ(QFileInfo(datei()).lastModified(), zeit);
        EXPECT_EQ(library::IniLesen("", "", "OLneu", ""), "0");
    }
    // A load that rolled a record on has changed the list: closing writes it.
    termineSchreiben({satz("20261201", "vorbei"), satz("20270105", "erster")});
    neueListe();
    laden();
    EXPECT_TRUE(liste->TermineSpeichern(SpeicherAnlass::Schliessen).gespeichert);
    EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, satz("20270105", "erster")}));
}

// A window saves change after change, and a colleague saves between its saves: each merge
// measures the window's changes from its last save, whatever that save did to the list
// (a record added in front or behind, one deleted, edited, moved by its new date), so that
// the file holds every record of both once and nothing is told as a conflict.
TEST_F(TerminListeTest, EachMergeMeasuresTheChangesFromTheLastSave)
{
    platform::setUhrFest(QDateTime(QDate(2027, 3, 1), QTime(9, 0)));
    QStringList erwartet{satz("20270310", "Bank"), satz("20270312", "Messe"), satz("20270315", "Zahnarzt")};
    termineSchreiben(erwartet);
    laden();
    const auto stelle = [&](const QString& meldung) {
        const QStringList& l = liste->ListeTermine();
        for (int i = 0; i < l.size(); ++i) {
            if (TerminSatzLesen(l[i]).meldung == meldung)
                return i;
        }
        ADD_FAILURE() << meldung.toStdString();
        return 0;
    };
    const auto ersetzen = [&](const QString& meldung, const QString& neu) {
        erwartet.replace(erwartet.indexOf(liste->ListeTermine()[stelle(meldung)]), neu);
        liste->satzSetzen(stelle(meldung), neu);
    };
    const auto anfuegen = [&](const QString& neu) {
        erwartet.append(neu);
        liste->satzAnfuegen(neu);
    };
    const std::function<void()> schritte[] = {
        [&] { anfuegen(satz("20270302", "vorn")); },
        [&] { anfuegen(satz("20271201", "hinten")); },
        [&] {
            erwartet.removeOne(liste->ListeTermine()[stelle("Messe")]);
            liste->satzEntfernen(stelle("Messe"));
        },
        [&] { ersetzen("Bank", satz("20270310", "Bank 10 Uhr")); },
        [&] { ersetzen("Zahnarzt", satz("20270303", "Zahnarzt")); },
        [&] { ersetzen("vorn", satz("20271202", "vorn")); },
    };
    int n = 0;
    for (const auto& schritt : schritte) {
        SCOPED_TRACE(n);
        schritt();
        liste->m_aenderungOffen = true;
        const SpeicherErgebnis ergebnis = liste->TermineSpeichern();
        ASSERT_TRUE(ergebnis.gespeichert);
        EXPECT_TRUE(!ergebnis.abgleich || ergebnis.abgleich->konflikte.empty());
        QStringList datei = leseDatei(this->datei()).mid(1);
        datei.sort();
        erwartet.sort();
        EXPECT_EQ(datei, erwartet);
        EXPECT_EQ(liste->m_basis, liste->ListeTermine());

        OffeneTerminListe kollege;
        ASSERT_TRUE(kollege.TermineLesen().weiter);
        ASSERT_TRUE(kollege.LadenAbschliessen());
        ++n;
        const QString dort = satz("2027040" + QString::number(n), "Kollege " + QString::number(n));
        kollege.satzAnfuegen(dort);
        kollege.m_aenderungOffen = true;
        ASSERT_TRUE(kollege.TermineSpeichern().gespeichert);
        erwartet.append(dort);
    }
    platform::setUhr({});
}

// A load that could not read the file (another station held it for the whole wait): the
// save takes the file's records in, and never replaces a file it cannot read as one.
TEST_F(TerminListeTest, AfterALoadThatCouldNotReadTheFileTheSaveKeepsItsRecords)
{
    const QString alt = satz("20270105", "in der Datei"), neu = satz("20270106", "neu");
    termineSchreiben({alt});
    const QByteArray vorher = leseBytes(datei());
    {
        QFile gehalten(platform::vorhandeneDatei(datei()));
        ASSERT_TRUE(gehalten.open(QIODevice::ReadWrite));
        ASSERT_TRUE(inhaltHalten(gehalten.handle(), true));
        platform::DateiSperre::setWartezeit(0);
        dialoge->knopf(platform::vbNo);
        laden();
        platform::DateiSperre::setWartezeit(-1);
    }
    EXPECT_EQ(gezeigtMit("Die Termine wurden nicht geladen."), 1);
    EXPECT_EQ(gezeigtMit(kLadeFehler), 0);
    liste->satzAnfuegen(neu);
    liste->m_aenderungOffen = true;

    // Meanwhile no appointment file lies there: nothing is written, and the save says why.
    schreibeDatei(datei(), {"Einkaufsliste", "Brot", "Milch"});
    const QByteArray fremd = leseBytes(datei());
    const SpeicherErgebnis abgewiesen = liste->TermineSpeichern();
    EXPECT_FALSE(abgewiesen.gespeichert);
    ASSERT_TRUE(abgewiesen.abgewiesen);
    EXPECT_EQ(abgewiesen.abgewiesen->ursache(), platform::Abweisung::Ursache::KeineTermindatei);
    EXPECT_TRUE(abgewiesen.abgewiesen->text().contains("keine Termindatei")) << abgewiesen.abgewiesen->text().toStdString();
    EXPECT_EQ(leseBytes(datei()), fremd);
    EXPECT_TRUE(liste->AenderungOffen());

    QFile::remove(datei());
    termineSchreiben({alt});
    dialoge->leeren();
    const SpeicherErgebnis ergebnis = liste->TermineSpeichern();
    ASSERT_TRUE(ergebnis.gespeichert);
    EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join('|').toStdString();
    EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, alt, neu}));
    EXPECT_EQ(leseBytes(datei() + ".alt"), vorher);
}

// Meanwhile another program wrote a file that is no appointment file in the place of the
// appointment file: the save does not write over it and says so in the words for such a
// file; where the backup holds an appointment file, it names the backup as the last whole
// version, and nothing else.
TEST_F(TerminListeTest, ASaveRefusesAFileThatIsNoAppointmentFileAndNamesTheLastWholeVersion)
{
    const QString a = satz("20270105", "a"), b = satz("20270106", "b");
    const QStringList fremd = {"Einkaufsliste", "Brot", "Milch"};
    struct Fall {
        const char* name;
        std::function<void()> sicherung;  // makes the backup as the case has it
        bool genannt;
    } const faelle[] = {
        {"the backup of the last save", [] {}, true},
        {"no backup", [&] { QFile::remove(sicherung()); }, false},
        {"a backup that is no appointment file", [&] { schreibeDatei(sicherung(), fremd); }, false},
        {"an empty backup", [&] { schreibeDatei(sicherung(), {}); }, false},
    };
    const QString keine = "Kalvomir kann die Termindatei »" + datei()
                          + "«, wie sie jetzt ist, nicht als Termindatei lesen und überschreibt sie deshalb "
                            "nicht.\r\n\r\nDie Datei »" + datei()
                          + "« ist keine Termindatei dieser Programmversion: die meisten ihrer Zeilen sind keine "
                            "Termine, oder sie stammt von einer älteren Version. Sie gehört Ihnen.";
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QFile::remove(sicherung());
        termineSchreiben({a});
        neueListe();
        laden();
        liste->anfuegenUndWaehlen({b});
        ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
        ASSERT_EQ(leseDatei(sicherung()), (QStringList{kKopf, a}));
        f.sicherung();
        schreibeDatei(datei(), fremd);
        const QByteArray vorher = leseBytes(datei());

        liste->anfuegenUndWaehlen({satz("20270107", "c")});
        const SpeicherErgebnis e = liste->TermineSpeichern();
        EXPECT_FALSE(e.gespeichert);
        ASSERT_TRUE(e.abgewiesen);
        EXPECT_EQ(e.abgewiesen->ursache(), platform::Abweisung::Ursache::KeineTermindatei);
        EXPECT_EQ(e.abgewiesen->text(), keine + (f.genannt ? " Die letzte ganze Fassung liegt in der Sicherungskopie »"
                                                                 + sicherung() + "«."
                                                           : QString()));
        EXPECT_EQ(leseBytes(datei()), vorher);
    }
}

// A program outside the family (an editor) that takes no lock writes the file again and
// again while the save would replace it: the save merges each version, and after a few it
// gives up and says why, instead of trying for ever.
TEST_F(TerminListeTest, ASaveGivesUpOnAFileThatAnotherProgramKeepsWriting)
{
    const QString a = satz("20270105", "a"), meins = satz("20270106", "meins");
    termineSchreiben({a});
    laden();
    liste->anfuegenUndWaehlen({meins});
    int geschrieben = 0;
    platform::setSchreibFehler([&](const QString& pfad) {
        if (pfad.endsWith("Dorvex.DzD"))
            termineSchreiben({a, satz("20270107", "Editor " + QString::number(++geschrieben))});
        return 0;
    });
    const SpeicherErgebnis ergebnis = liste->TermineSpeichern();
    platform::setSchreibFehler({});
    EXPECT_FALSE(ergebnis.gespeichert);
    ASSERT_TRUE(ergebnis.abgewiesen);
    EXPECT_EQ(ergebnis.abgewiesen->ursache(), platform::Abweisung::Ursache::ImmerGeaendert);
    EXPECT_TRUE(ergebnis.abgewiesen->text().contains("immer wieder von einem Programm geändert"))
        << ergebnis.abgewiesen->text().toStdString();
    EXPECT_EQ(geschrieben, 5);
    EXPECT_TRUE(liste->ListeTermine().contains(meins));
    EXPECT_TRUE(liste->EigeneAenderungen());

    // Once it stops, the next save merges its last version.
    ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
    EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, a, meins, satz("20270107", "Editor 5")}));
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
        // Another station's save puts a new file in its place too: merged, not asked about.
        {"another file in its place", false,
         [&] {
             QFile::rename(datei(), beiseite);
             termineSchreiben({anderer});
         },
         false, false},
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
        QList<bool> gefragt;
        bool antwort = false;
        liste->haken.verschwundeneErsetzen = [&](bool gespeichert) {
            gefragt.append(gespeichert);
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
            // Another file is another version: what it holds instead of the loaded records
            // is taken as the other station's change.
            EXPECT_EQ(leseDatei(datei()), (vorher.contains("andere") ? QStringList{kKopf, meins, anderer}
                                                                     : QStringList{kKopf, geladen, meins}));
            continue;
        }
        EXPECT_FALSE(gefragt[0]);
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

    // After "yes" the place is looked at again under the lock: a file that another
    // station saved there while the question was open is merged, not replaced.
    QDir(dataDir()).removeRecursively();
    termineSchreiben({geladen});
    neueListe();
    laden();
    liste->satzAnfuegen(meins);
    liste->m_aenderungOffen = true;
    QFile::remove(datei());
    int fragen = 0;
    liste->haken.verschwundeneErsetzen = [&](bool) {
        ++fragen;
        termineSchreiben({anderer});
        return true;
    };
    EXPECT_TRUE(liste->TermineSpeichern().gespeichert);
    EXPECT_EQ(fragen, 1);
    EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, meins, anderer}));
}

// A load that could not read the file leaves the list without the file's appointments: its
// roll-forward writes nothing to the shared archive (not even the sample record), in the
// load and in the saves of that run, and it drops no record the save could then lose. Each
// of these is a refusal (another station's rewrite that holds the file, an entry that another
// user put there), which says that the appointments were not loaded.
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
        bool abgewiesen;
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
         true, true},
        {"a pipe in its place", [&] { return ::mkfifo(QFile::encodeName(datei()).constData(), 0666) == 0; }, [] {},
         false, true},
        {"a link of another user",
         [&] {
             schreibeDatei(anderswo, {kKopf, abgelaufen, kommt});
             return QFile::link(anderswo, datei())
                    && ::lchown(QFile::encodeName(datei()).constData(), 47990, 47990) == 0;
         },
         [] {}, false, true},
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
        EXPECT_EQ(gezeigtMit(kLadeFehler), f.abgewiesen ? 0 : 1);
        EXPECT_EQ(gezeigtMit("Die Termine wurden nicht geladen."), f.abgewiesen ? 1 : 0);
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

        // The save takes the file's records in as a load today would show them: the
        // sample record goes, an expired record of the file is archived like any other.
        liste->satzAnfuegen(kommt);
        liste->m_aenderungOffen = true;
        ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
        ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
        EXPECT_EQ(leseDatei(datei()), (bytesVorher.isEmpty() ? QStringList{kKopf, BeispielSatz, kommt}
                                                             : QStringList{kKopf, kommt}));
        EXPECT_EQ(leseBytes(datei() + ".alt"), bytesVorher);
        EXPECT_EQ(QFileInfo::exists(archiv()) ? leseDatei(archiv()) : QStringList(),
                  bytesVorher.isEmpty() ? QStringList() : QStringList{"01.12.2026 abgelaufen"});
    }

    // A load that read the file archives as ever.
    QDir(dataDir()).removeRecursively();
    termineSchreiben({abgelaufen, kommt});
    neueListe();
    laden();
    EXPECT_EQ(liste->ListeTermine(), QStringList{kommt});
    EXPECT_EQ(leseDatei(archiv()), QStringList{"01.12.2026 abgelaufen"});
}

// The file emptied since the load (an editor's save cut short, a full disk) is no other
// station's version without records: the save neither takes it for the deletion of every
// record nor makes it the backup, and the records loaded stay in the file or its backup.
TEST_F(TerminListeTest, AFileEmptiedSinceTheLoadIsNoVersionWithoutRecords)
{
    const QString a = satz("20270105", "A"), b = satz("20270106", "B"), neu = satz("20270107", "neu");
    termineSchreiben({a, b});
    laden();
    liste->satzAnfuegen(neu);
    liste->m_aenderungOffen = true;

    schreibeDatei(datei(), {});
    ASSERT_EQ(QFileInfo(datei()).size(), 0);
    liste->TermineSpeichern();

    const QStringList geblieben = leseDatei(datei()) + (QFile::exists(sicherung()) ? leseDatei(sicherung()) : QStringList{});
    EXPECT_TRUE(geblieben.contains(a) && geblieben.contains(b)) << geblieben.join('|').toStdString();
    EXPECT_TRUE(liste->ListeTermine().contains(a)) << liste->ListeTermine().join('|').toStdString();
}

// A file that an editor left with nothing but line breaks or blanks has no header and no
// record: like an emptied file it is no version of another station, and the save takes it
// neither for the deletion of every record nor for the backup.
TEST_F(TerminListeTest, AFileOfBlankLinesSinceTheLoadIsNoVersionWithoutRecords)
{
    const QString a = satz("20270105", "A"), b = satz("20270106", "B"), neu = satz("20270107", "neu");
    for (const QByteArray& leer : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r\n\r\n"), QByteArray("  \r\n")}) {
        SCOPED_TRACE(leer.toPercentEncoding().toStdString());
        QFile::remove(sicherung());
        termineSchreiben({a, b});
        neueListe();
        laden();
        liste->satzAnfuegen(neu);
        liste->m_aenderungOffen = true;

        QFile f(datei());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(leer);
        f.close();
        liste->TermineSpeichern();

        const QStringList geblieben =
            leseDatei(datei()) + (QFile::exists(sicherung()) ? leseDatei(sicherung()) : QStringList{});
        EXPECT_TRUE(geblieben.contains(a) && geblieben.contains(b)) << geblieben.join('|').toStdString();
        EXPECT_TRUE(liste->ListeTermine().contains(a)) << liste->ListeTermine().join('|').toStdString();
    }
}

// A window's look meets the file emptied by another program (an editor's empty buffer, a
// tool that cut it): no version. The list stays as it is, the look tells it once, and the
// next save, also at closing, writes the list over it and leaves the backup as it was. A
// file that cannot be read as appointments changes nothing either; a version of the
// appointments is handed over whole, and the reload reads nothing more.
TEST_F(TerminListeTest, ALookTakesOnlyAVersionOfTheAppointments)
{
    using Art = TerminDateiBefund::Art;
    const QString a = satz("20270105", "A"), b = satz("20270106", "B"), c = satz("20270107", "C"),
                  d = satz("20270108", "D");
    for (const QByteArray& leer : {QByteArray(), QByteArray("\r\n")}) {
        SCOPED_TRACE(leer.toPercentEncoding().toStdString());
        QFile::remove(sicherung());
        termineSchreiben({a, b});
        neueListe();
        laden();
        liste->satzAnfuegen(c);
        liste->m_aenderungOffen = true;
        ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
        const QByteArray gesichert = leseBytes(sicherung());

        schreibeBytes(datei(), leer);
        EXPECT_EQ(liste->AnderswoGespeichert().art, Art::Leer);
        EXPECT_EQ(liste->AnderswoGespeichert().art, Art::Bekannt);
        EXPECT_EQ(liste->ListeTermine(), (QStringList{a, b, c}));
        // No file holds them now but this list: they are its own, which no reload takes away.
        EXPECT_TRUE(liste->EigeneAenderungen());
        ASSERT_TRUE(liste->TermineSpeichern(SpeicherAnlass::Schliessen).gespeichert);
        EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, a, b, c}));
        EXPECT_EQ(leseBytes(sicherung()), gesichert);

        schreibeBytes(datei(), leer);
        EXPECT_EQ(liste->AnderswoGespeichert().art, Art::Leer);
        liste->satzAnfuegen(d);
        liste->m_aenderungOffen = true;
        ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
        EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, a, b, c, d}));
        EXPECT_EQ(leseBytes(sicherung()), gesichert);
    }

    schreibeDatei(datei(), {"Liebe Grüße", "aus dem Urlaub"});
    TerminDateiBefund befund = liste->AnderswoGespeichert();
    EXPECT_EQ(befund.art, Art::NichtLesbar);
    ASSERT_TRUE(befund.grund);
    EXPECT_TRUE(befund.grund->text().contains("keine Termindatei")) << befund.grund->text().toStdString();
    EXPECT_EQ(liste->AnderswoGespeichert().art, Art::Bekannt);
    EXPECT_EQ(liste->ListeTermine(), (QStringList{a, b, c, d}));

    termineSchreiben({a, d});
    befund = liste->AnderswoGespeichert();
    ASSERT_EQ(befund.art, Art::Andere);
    QFile::remove(datei());
    ASSERT_TRUE(liste->TermineLesen(&befund).weiter);
    ASSERT_TRUE(liste->LadenAbschliessen());
    EXPECT_EQ(liste->ListeTermine(), (QStringList{a, d}));
    EXPECT_FALSE(liste->Ungeschrieben());
}

// The file emptied, and before this window saves, a colleague writes over it what he had:
// the last whole version less a record he deleted, the backup, or only a record of his own
// after he chose not to load the backup. Nothing he lacks is lost: each record of the
// window is in the file after its save (also one he deleted), and his too. What the user
// deletes in the window after the emptying is deleted, also where the colleague has it.
TEST_F(TerminListeTest, AfterAnEmptiedFileAColleaguesSaveLosesNoRecordOfTheWindow)
{
    const QString a = satz("20270105", "A"), b = satz("20270106", "B"), c = satz("20270107", "C"),
                  d = satz("20270108", "D"), e = satz("20270109", "E");
    struct Fall {
        QStringList dort;
        bool hierLoeschen;  // the user deletes C in the window after the emptying
        QStringList erwartet;
    } const faelle[] = {
        {{a, b, e}, false, {a, b, c, d, e}},
        {{a, b, c, e}, false, {a, b, c, d, e}},
        {{e}, false, {a, b, c, d, e}},
        {{a, b, c, d, e}, true, {a, b, d, e}},
        {{e}, true, {a, b, d, e}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.dort.join('|').toStdString() + (f.hierLoeschen ? ", C deleted here" : ""));
        QFile::remove(sicherung());
        termineSchreiben({a, b, c});
        neueListe();
        laden();
        liste->satzAnfuegen(d);
        liste->m_aenderungOffen = true;
        ASSERT_TRUE(liste->TermineSpeichern().gespeichert);

        schreibeBytes(datei(), "\r\n");
        ASSERT_EQ(liste->AnderswoGespeichert().art, TerminDateiBefund::Art::Leer);
        if (f.hierLoeschen) {
            liste->satzEntfernen(int(liste->ListeTermine().indexOf(c)));
            liste->m_aenderungOffen = true;
        }
        termineSchreiben(f.dort);
        ASSERT_TRUE(liste->TermineSpeichern(SpeicherAnlass::Schliessen).gespeichert);
        EXPECT_EQ(leseDatei(datei()), QStringList{kKopf} + f.erwartet);
        EXPECT_EQ(liste->ListeTermine(), f.erwartet);
    }
}

// Another station saved just what this window would write (the record it added here too):
// the merge gives the file as it is, so nothing is written and the backup keeps the version
// before that station's save.
TEST_F(TerminListeTest, AMergeThatGivesTheFileAsItIsWritesNothing)
{
    const QString a = satz("20270105", "A"), b = satz("20270106", "B"), c = satz("20270107", "C");
    termineSchreiben({a});
    laden();
    schreibeDatei(sicherung(), {kKopf, a});
    liste->satzAnfuegen(c);
    liste->m_aenderungOffen = true;
    termineSchreiben({a, c});
    const QByteArray datei1 = leseBytes(datei()), sicherung1 = leseBytes(sicherung());
    const auto knoten = [&] {
        struct stat st {};
        ::stat(QFile::encodeName(datei()).constData(), &st);
        return st.st_ino;
    };
    const ino_t vorher = knoten();

    ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
    EXPECT_EQ(leseBytes(datei()), datei1);
    EXPECT_EQ(leseBytes(sicherung()), sicherung1);
    EXPECT_EQ(knoten(), vorher);
    EXPECT_FALSE(liste->Ungeschrieben());
    // The next change counts from that version.
    liste->satzAnfuegen(b);
    liste->m_aenderungOffen = true;
    ASSERT_TRUE(liste->TermineSpeichern().gespeichert);
    EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, a, b, c}));
    EXPECT_EQ(leseBytes(sicherung()), datei1);
}

// A name typed with a letter that the file's code page lacks ("ř") is written as "?".
// After another station's save, the window's next edit of that record is no conflict with
// a version of the other station, and the file does not hold the appointment twice.
TEST_F(TerminListeTest, ALetterTheFileCannotHoldMakesNoConflictAtTheNextMerge)
{
    const QString a = satz("20270105", "A");
    termineSchreiben({a});
    laden();
    liste->setAktuellerIndex(0);
    liste->TerminUebernehmen(felderVon(satz("20270105", "Anruf Dvořák")));
    ASSERT_TRUE(liste->TermineSpeichern().gespeichert);

    // Another station loads the file as written, adds a record and saves.
    const QStringList geschrieben = leseDatei(datei());
    schreibeDatei(datei(), geschrieben + QStringList{satz("20270106", "von dort")});

    liste->setAktuellerIndex(0);
    liste->TerminUebernehmen(felderVon(satz("20270105", "Anruf Dvořák 10 Uhr")));
    const SpeicherErgebnis e = liste->TermineSpeichern();
    ASSERT_TRUE(e.abgleich);
    EXPECT_TRUE(e.abgleich->konflikte.empty());
    EXPECT_EQ(leseDatei(datei()).size(), 3) << leseDatei(datei()).join('|').toStdString();
}

// A window left open overnight, its last edit of yesterday's appointment made late: the
// colleague's load this morning archived the old version. The save tells nothing false
// (the archived records are not deleted, the edit is no conflict), and the archive holds
// the appointment once, in the window's version.
TEST_F(TerminListeTest, AWindowLeftOpenOvernightTellsTrueAndArchivesOnce)
{
    const QDateTime montag(QDate(2027, 3, 1), QTime(17, 0));
    platform::setUhrFest(montag);
    const QString kunde = satz("20270301", "Kundentermin"), post = satz("20270301", "Post");
    const QString woche = satz("20270301", "Teamrunde", "1w"), naechsteWoche = satz("20270308", "Teamrunde", "1w");
    const QString spaet = satz("20270301", "Kundentermin, Vertrag unterschrieben");
    termineSchreiben({kunde, post, woche});
    laden();
    platform::setUhrFest(montag.addSecs(4 * 3600));
    liste->setAktuellerIndex(int(liste->ListeTermine().indexOf(kunde)));
    liste->TerminUebernehmen(felderVon(spaet));

    platform::setUhrFest(montag.addDays(1));
    auto kollege = std::make_unique<OffeneTerminListe>();
    ASSERT_TRUE(kollege->TermineLesen().weiter);
    ASSERT_TRUE(kollege->LadenAbschliessen());
    ASSERT_EQ(leseDatei(archiv()), (QStringList{"01.03.2027 Kundentermin", "01.03.2027 Post"}));
    const QString dort = satz("20270311", "von dort");
    kollege->satzAnfuegen(dort);
    kollege->m_aenderungOffen = true;
    ASSERT_TRUE(kollege->TermineSpeichern().gespeichert);

    const SpeicherErgebnis ergebnis = liste->TermineSpeichern();
    ASSERT_TRUE(ergebnis.gespeichert);
    EXPECT_EQ(leseDatei(datei()), (QStringList{kKopf, naechsteWoche, dort}));
    EXPECT_EQ(leseDatei(archiv()), (QStringList{"01.03.2027 Post", "01.03.2027 Kundentermin, Vertrag unterschrieben"}));
    ASSERT_TRUE(ergebnis.abgleich);
    EXPECT_TRUE(ergebnis.abgleich->konflikte.empty());
    EXPECT_EQ(ergebnis.abgleich->geloescht, 0);
    EXPECT_EQ(ergebnis.abgleich->neu, 1);
    platform::setUhr({});
}

// The record the window shows was edited at another station; the window saves a change of
// its own. Afterwards it shows that record in its new version, not another one.
TEST_F(TerminListeTest, AMergeKeepsTheRecordShownInItsNewVersion)
{
    const QString a = satz("20270105", "A"), b = satz("20270106", "B"), c = satz("20270107", "C");
    const QString bDort = satz("20270106", "B, dort geändert"), x = satz("20270110", "X von hier");
    termineSchreiben({a, b, c});
    laden();
    liste->setAktuellerIndex(1);
    liste->anzeigeAuswahlSetzen(1);
    liste->satzAnfuegen(x);
    liste->m_aenderungOffen = true;
    termineSchreiben({a, bDort, c});

    const SpeicherErgebnis ergebnis = liste->TermineSpeichern();
    ASSERT_TRUE(ergebnis.gespeichert);
    ASSERT_GE(liste->AktuellerIndex(), 0);
    EXPECT_EQ(liste->ListeTermine()[liste->AktuellerIndex()], bDort);
    EXPECT_EQ(gezeigt.last(), felderVon(bDort));
}
