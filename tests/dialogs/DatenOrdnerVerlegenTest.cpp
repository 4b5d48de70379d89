/*
 * Tests moving the three data files from the data folder into a new one, both by calling
 * DatenOrdnerVerlegen directly and through the settings dialog's button. The cases cover success,
 * write failures, an appointment file already in the target, the same folder reached by another
 * path, a move killed after each step, cleanup of leftovers, failing key writes and a linked data
 * file. SetUp names the data folder in the main ini and keeps the files' bytes in m_vorher, and
 * every later check compares against them. TearDown clears the injected write faults and the step
 * hook so that they do not carry into the next test.
 */
#include "dialogs/Setup.h"

#include "library/Ini.h"
#include "platform/Errors.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "store/DatenOrdnerVerlegen.h"
#include "store/DatenPfade.h"

#include "tests/support/DorvexTest.h"
#include "tests/support/EinhaengungPruefen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

using namespace store;

class DatenOrdnerVerlegenTest : public DorvexTest {
protected:
    // DirData is written before DatenPfadeSetzen, so the store reads the test's data folder from
    // the start.
    void SetUp() override
    {
        DorvexTest::SetUp();
        schreibeDatei(iniPfad(), {"[Dorvex]", "DirData=" + dataDir()});
        store::DatenPfadeSetzen();
        schreibeDatei(dataDir() + "/Dorvex.DzD", {"..Kalvomir 99.090388", "20261224----------------1J  Alle   Heiligabend"});
        schreibeDatei(dataDir() + "/Dorvex.Old", {"01.01.2026 Neujahr"});
        schreibeDatei(dataDir() + "/Dorvex.Txt", {"Notiz"});
        // The order is DzD, Old, Txt, the same as DatenDateien, which the loops index by position.
        m_vorher = {leseBytes(dataDir() + "/Dorvex.DzD"), leseBytes(dataDir() + "/Dorvex.Old"),
                    leseBytes(dataDir() + "/Dorvex.Txt")};
    }
    void TearDown() override
    {
        platform::setSchreibFehler({});
        setVerlegenSchrittHaken({});
        DorvexTest::TearDown();
    }

    // The data folder as at the start: the three files, Revuviv.ini naming it, no
    // Lormask.ini, no other folder.
    void zuruecksetzen(const QStringList& ordner)
    {
        // The old target folders are removed first, so nothing from an earlier round counts as
        // already moved.
        for (const QString& o : ordner)
            QDir(o).removeRecursively();
        QDir(dataDir()).removeRecursively();
        QDir().mkpath(dataDir());
        // Each file is written back from its saved bytes, not from text, so the later byte
        // comparisons hold exactly.
        const QStringList namen = DatenDateien;
        for (int i = 0; i < 3; ++i) {
            QFile f(dataDir() + "/" + namen[i]);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(m_vorher[i]);
        }
        // Removing Lormask.ini and naming the data folder in the main ini again, then re-reading
        // the paths, puts store::DatenOrdner back on the old folder.
        QFile::remove(appDir() + "/Lormask.ini");
        library::IniSchreiben("", "Dorvex", "DirData", dataDir());
        store::DatenPfadeSetzen();
    }
    // Every data file lies in the folder as it was in the old one.
    void ganz(const QString& ordner) const
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(leseBytes(ordner + "/" + DatenDateien[i]), m_vorher[i])
                << (ordner + "/" + DatenDateien[i]).toStdString();
    }
    // The hidden names that a move makes, left in the folder.
    static QStringList reste(const QString& ordner)
    {
        // The pattern matches temporary names anywhere in the name, and the Hidden flag catches
        // those that begin with a dot.
        return QDir(ordner).entryList({"*.verlegen*"}, QDir::Files | QDir::Hidden | QDir::System);
    }

    // Every data file is still in the old folder as it was.
    void altUnveraendert() const
    {
        EXPECT_EQ(leseBytes(dataDir() + "/Dorvex.DzD"), m_vorher[0]);
        EXPECT_EQ(leseBytes(dataDir() + "/Dorvex.Old"), m_vorher[1]);
        EXPECT_EQ(leseBytes(dataDir() + "/Dorvex.Txt"), m_vorher[2]);
    }
    // The move through the settings dialog, answering its questions.
    void verlegenImDialog(const QString& neu, std::initializer_list<int> weitereKnoepfe = {})
    {
        // The answers are queued before the dialog is built: Yes to the first question, then the
        // folder for the input. Extra buttons answer any further questions in the order given.
        dialoge->knopf(platform::vbYes).eingabe(neu);
        for (int k : weitereKnoepfe)
            dialoge->knopf(k);
        dialogs::Setup s(nullptr);
        s.befDatenOrdnerFestlegen->click();
    }
    // Lormask.ini is read from appDir under [Ordner] DirData, with "-" meaning no key.
    QString lormask() const { return library::IniLesen(appDir() + "/Lormask.ini", "Ordner", "DirData", "-"); }
    QString dirData() const { return library::IniLesen("", "Dorvex", "DirData", "-"); }

    QList<QByteArray> m_vorher;
};

TEST_F(DatenOrdnerVerlegenTest, MovesEveryFileWritesBothKeysAndUsesTheNewFolder)
{
    const QString neu = root() + "/neu";
    verlegenImDialog(neu + "/");
    for (int i = 0; i < 3; ++i) {
        const QString name = DatenDateien[i];
        EXPECT_EQ(leseBytes(neu + "/" + name), m_vorher[i]) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dataDir() + "/" + name)) << name.toStdString();
    }
    // Exactly three entries, hidden ones counted, means no temporary copy stayed beside the moved
    // files.
    EXPECT_EQ(QDir(neu).entryList(QDir::Files | QDir::Hidden).size(), 3);  // no copy left behind
    EXPECT_EQ(dirData(), neu);
    EXPECT_EQ(lormask(), neu);
    // TerminDatei follows the new folder at once, with no restart.
    EXPECT_EQ(store::TerminDatei(), neu + "/Dorvex.DzD");
    ASSERT_FALSE(dialoge->gezeigt.isEmpty());
    EXPECT_EQ(dialoge->gezeigt.last().text, "Daten wurden in den Ordner »" + neu + "« verlegt.");
    EXPECT_EQ(dialoge->gezeigt.last().titel, "Daten-Ordner verlegt.");
}

TEST_F(DatenOrdnerVerlegenTest, MissingNotesAreNoFailure)
{
    QFile::remove(dataDir() + "/Dorvex.Txt");
    const VerlegenErgebnis e = DatenOrdnerVerlegen(dataDir(), root() + "/neu");
    // A missing notes file still counts as a move, and none is created in the target.
    EXPECT_TRUE(e.verlegt) << e.ursache.toStdString();
    EXPECT_TRUE(QFileInfo::exists(root() + "/neu/Dorvex.DzD"));
    EXPECT_FALSE(QFileInfo::exists(root() + "/neu/Dorvex.Txt"));
}

TEST_F(DatenOrdnerVerlegenTest, FailuresLoseNothingAndWriteNoKey)
{
    const QString neu = root() + "/neu";
    const struct {
        const char* fall;
        std::function<void()> vorbereiten;
    } faelle[] = {
        {"target not writable",
         [&] { platform::setSchreibFehler([&](const QString& p) { return p.startsWith(neu) ? 70 : 0; }); }},
        {"second copy fails",
         [&] {
             // The fault hits only Dorvex.Old (ignoring case) with code 61, so the failure comes
             // after the first file was copied.
             platform::setSchreibFehler(
                 [](const QString& p) { return p.contains("Dorvex.Old", Qt::CaseInsensitive) ? 61 : 0; });
         }},
        {"last file cannot take its place", [&] { QDir().mkpath(neu + "/Dorvex.Txt"); }},
        {"parent folder missing", [] {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        QDir(neu).removeRecursively();
        // The last case moves into a folder whose parent does not exist and skips creating the
        // target.
        const bool ohneEltern = QString(f.fall) == "parent folder missing";
        const QString ziel = ohneEltern ? root() + "/gibtsnicht/neu" : neu;
        if (!ohneEltern)
            QDir().mkpath(neu);
        f.vorbereiten();
        dialoge->leeren();
        verlegenImDialog(ziel);
        // The fault is cleared after the dialog, so the checks below read the files normally.
        platform::setSchreibFehler({});

        altUnveraendert();
        EXPECT_FALSE(QFileInfo::exists(ziel + "/Dorvex.DzD"));
        EXPECT_FALSE(QFileInfo::exists(ziel + "/Dorvex.Old"));
        // After a failure no temporary copy of the first file is left in the target.
        EXPECT_FALSE(QFileInfo::exists(ziel + "/.Dorvex.DzD.verlegen"));
        EXPECT_EQ(dirData(), dataDir());
        // A failure writes neither key: Lormask.ini stays absent and the main ini still names the
        // old folder.
        EXPECT_EQ(lormask(), "-");
        EXPECT_EQ(store::DatenOrdner(), dataDir());
        ASSERT_FALSE(dialoge->gezeigt.isEmpty());
        EXPECT_TRUE(dialoge->gezeigt.last().text.startsWith(
            "Irgend etwas ist beim Verlegen des Daten-Ordners schief gelaufen."));
        EXPECT_EQ(dialoge->gezeigt.last().titel, "Daten-Ordner nicht verlegt");
    }
}

TEST_F(DatenOrdnerVerlegenTest, AnAppointmentFileInTheTargetIsReplacedOnlyWhenTheUserAgrees)
{
    const QString neu = root() + "/neu";
    QDir().mkpath(neu);
    // The target already holds a lower-case "dorvex.dzd"; the question quotes it, so finding the
    // target's appointment file ignores case.
    schreibeDatei(neu + "/dorvex.dzd", {"..Kalvomir 99.090388", "20270101----------------1J  Alle   Anderes"});
    const QByteArray dort = leseBytes(neu + "/dorvex.dzd");

    // Answering No keeps the target's file and moves nothing.
    verlegenImDialog(neu, {platform::vbNo});
    EXPECT_EQ(leseBytes(neu + "/dorvex.dzd"), dort);
    altUnveraendert();
    EXPECT_EQ(dirData(), dataDir());
    EXPECT_TRUE(dialoge->gezeigt.last().text.startsWith("Im Ordner »" + neu + "« liegt schon eine Termindatei"));

    dialoge->leeren();
    verlegenImDialog(neu, {platform::vbYes});
    EXPECT_EQ(leseBytes(neu + "/dorvex.dzd"), m_vorher[0]);
    // After Yes exactly one *.dzd remains, holding the old content, so no second file in another
    // case sits beside it.
    EXPECT_EQ(QDir(neu).entryList({"*.dzd"}, QDir::Files).size(), 1);
    EXPECT_EQ(dirData(), neu);
}

TEST_F(DatenOrdnerVerlegenTest, NoAnswerCancelOrTheSameFolderChangesNothing)
{
    const struct {
        const char* fall;
        std::function<void()> antworten;
    } faelle[] = {
        {"No to the question", [this] { dialoge->knopf(platform::vbNo); }},
        {"input cancelled", [this] { dialoge->knopf(platform::vbYes).abbrechen(); }},
        {"same folder with a trailing slash", [this] { dialoge->knopf(platform::vbYes).eingabe(dataDir() + "/"); }},
        {"same folder with a dot step", [this] { dialoge->knopf(platform::vbYes).eingabe(dataDir() + "/./"); }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        dialoge->leeren();
        f.antworten();
        dialogs::Setup s(nullptr);
        s.befDatenOrdnerFestlegen->click();
        altUnveraendert();
        EXPECT_EQ(dirData(), dataDir());
        EXPECT_EQ(lormask(), "-");
        // The cases show at most the question and the input; since nothing was moved, no closing
        // message follows.
        EXPECT_LE(dialoge->gezeigt.size(), 2);  // the question and the input only
    }
}

// A bind mount of the data folder for as long as it lives; nothing where it is refused,
// which only a test not run as root may pass over (EINHAENGUNG_PRUEFEN).
class BindMount {
public:
    BindMount(const QString& quelle, const QString& ziel) : m_ziel(ziel)
    {
        QDir().mkpath(ziel);
        // MS_BIND makes the target show the same folder as the source; the result is only a
        // success flag.
        m_aktiv = ::mount(QFile::encodeName(quelle).constData(), QFile::encodeName(ziel).constData(), nullptr,
                          MS_BIND, nullptr)
                  == 0;
        if (!m_aktiv)
            m_grund = "Die Bind-Einhängung von " + quelle.toStdString() + " wird verweigert: " + std::strerror(errno);
    }
    ~BindMount()
    {
        if (m_aktiv)
            ::umount2(QFile::encodeName(m_ziel).constData(), MNT_DETACH);
    }
    bool eingehaengt() const { return m_aktiv; }
    // Only a process whose effective user is not root may have the mount refused.
    bool unmoeglich() const { return ::geteuid() != 0; }
    std::string grund() const { return m_grund; }

private:
    QString m_ziel;
    bool m_aktiv = false;
    std::string m_grund;
};

// The data folder reached by another path (a link to it, a bind mount) is the same
// folder: moving there would delete the files that the copies replaced.
TEST_F(DatenOrdnerVerlegenTest, TheSameFolderByAnotherPathIsNeverEmptied)
{
    const QString zeiger = root() + "/zeiger";
    // zeiger is a symbolic link to the data folder.
    ASSERT_TRUE(QFile::link(dataDir(), zeiger));
    const BindMount bind(dataDir(), root() + "/bind");
    // Going through the link and then "../daten" reaches the data folder again; the bind path is
    // added only when the mount succeeded.
    QStringList wege{zeiger, zeiger + "/../daten"};
    if (bind.eingehaengt())
        wege << root() + "/bind";
    for (const QString& weg : wege) {
        SCOPED_TRACE(weg.toStdString());
        // Every path counts as the same folder, whether reached by a link or by a bind mount.
        EXPECT_TRUE(GleicherOrdner(weg, dataDir()));
        const VerlegenErgebnis e = DatenOrdnerVerlegen(dataDir(), weg);
        EXPECT_FALSE(e.verlegt);
        EXPECT_EQ(e.ursache,
                  "»" + weg + "« ist derselbe Ordner wie »" + dataDir() + "«, nur über einen anderen Pfad erreicht.");
        altUnveraendert();
        // A refused move leaves no temporary name in the data folder.
        EXPECT_TRUE(reste(dataDir()).isEmpty());

        // In the settings dialog the move ends with a word that nothing was moved; a
        // path that is written alike but for "." and ".." steps needs none.
        dialoge->leeren();
        verlegenImDialog(weg);
        altUnveraendert();
        EXPECT_EQ(dirData(), dataDir());
        EXPECT_EQ(lormask(), "-");
        // A path that matches the data folder once "." and ".." are resolved is turned away before
        // the move, with no third message.
        if (GleicherPfad(weg, dataDir())) {
            EXPECT_LE(dialoge->gezeigt.size(), 2);
            continue;
        }
        // The other paths bring three messages: the question, the input, and the notice that
        // nothing was moved.
        ASSERT_EQ(dialoge->gezeigt.size(), 3);
        EXPECT_EQ(dialoge->gezeigt.last().text, "Der neue Daten-Ordner »" + weg + "« ist derselbe Ordner wie der "
                                                "bisherige »" + dataDir() + "«. Es wurde nichts verlegt.");
        EXPECT_EQ(dialoge->gezeigt.last().titel, "Daten-Ordner verlegen");
        EXPECT_EQ(dialoge->gezeigt.last().stil, platform::vbInformation | platform::vbOKOnly);
    }
    // The link's own path differs as written, although it leads to the same folder.
    EXPECT_FALSE(GleicherPfad(zeiger, dataDir()));
    EXPECT_FALSE(GleicherOrdner(root() + "/neu", dataDir()));
    // The linked folder was tested in any case.
    EINHAENGUNG_PRUEFEN(bind);
}

// A move killed after any of its steps leaves the folder that the keys name (Lormask.ini
// first, then Revuviv.ini) whole; the next start or move removes what it left.
TEST_F(DatenOrdnerVerlegenTest, AKilledMoveLeavesTheNamedFolderWhole)
{
    // Abbruch is thrown from the step hook to stop the move the way a kill would, after a chosen
    // number of steps.
    struct Abbruch {};
    const QString neu = root() + "/neu";
    QStringList schritte;
    int halt = 1;
    // Each round stops one step later than the last, and the loop ends at the first halt the move
    // survives.
    for (;; ++halt) {
        zuruecksetzen({neu});
        int gezaehlt = 0;
        QString letzter;
        setVerlegenSchrittHaken([&](VerlegenSchritt s, const QString& datei) {
            letzter = QString::number(int(s)) + ":" + datei;
            if (++gezaehlt == halt)
                throw Abbruch{};
        });
        bool getoetet = false;
        try {
            DatenOrdnerVerlegen(dataDir(), neu);
        } catch (const Abbruch&) {
            getoetet = true;
        }
        setVerlegenSchrittHaken({});
        if (!getoetet)
            break;
        // The step reached last is recorded for the final message and the trace.
        schritte << letzter;
        SCOPED_TRACE(letzter.toStdString());

        // The next start.
        store::DatenPfadeSetzen();
        const QString benannt = store::DatenOrdner();
        // The named folder must be either the old or the new one, complete and without temporary
        // names.
        EXPECT_TRUE(benannt == dataDir() || benannt == neu) << benannt.toStdString();
        ganz(benannt);
        EXPECT_TRUE(reste(benannt).isEmpty()) << reste(benannt).join(' ').toStdString();

        // The next move, the same one again when the old folder is still named.
        if (benannt == dataDir()) {
            // While the old folder is still named, repeating the move must succeed over whatever
            // the killed move left in the target.
            const VerlegenErgebnis e = DatenOrdnerVerlegen(dataDir(), neu);
            EXPECT_TRUE(e.verlegt) << e.ursache.toStdString();
            ganz(neu);
            EXPECT_EQ(dirData(), neu);
        }
        // Either way Lormask.ini ends up naming the new folder.
        EXPECT_EQ(lormask(), neu);
        EXPECT_TRUE(reste(neu).isEmpty()) << reste(neu).join(' ').toStdString();
    }
    // Copied and placed, each file; the two keys; each old file deleted.
    EXPECT_EQ(halt, 12) << schritte.join(' ').toStdString();
}

TEST_F(DatenOrdnerVerlegenTest, OnlyTheMovesOwnLeftoversAreRemoved)
{
    // Removed are a dot and a data file name in any case followed by ".verlegen", optionally
    // ".link" after a second dot, and a six-character suffix.
    const QStringList unsere{".Dorvex.DzD.verlegen", "..Dorvex.Old.verlegen.link", ".dorvex.txt.verlegen.a1B2c3",
                             ".Dorvex.DzD.verlegen.vorher", "..Dorvex.DzD.verlegen.link.Zz09xy"};
    // Kept are names without the leading dot, with another word than "verlegen", for another file,
    // ending in ".alt", or with a seven-character suffix.
    const QStringList fremde{"Dorvex.DzD.verlegen", ".Dorvex.DzD.sicher", ".Notiz.verlegen", ".Dorvex.DzD.verlegen.alt",
                             ".Dorvex.DzD.verlegen.a1B2c3d"};
    for (const QString& name : unsere + fremde)
        schreibeDatei(dataDir() + "/" + name, {"x"});
    // Setting the paths is what removes the leftovers, as at a start.
    store::DatenPfadeSetzen();
    for (const QString& name : unsere)
        EXPECT_FALSE(QFileInfo::exists(dataDir() + "/" + name)) << name.toStdString();
    for (const QString& name : fremde)
        EXPECT_TRUE(QFileInfo::exists(dataDir() + "/" + name)) << name.toStdString();
    altUnveraendert();
}

// Entering the new folder may fail at either key: without a key written nothing has
// moved, and the target's own appointment file is back; when Lormask.ini, read first,
// cannot be set back, the move stands and the old files stay.
TEST_F(DatenOrdnerVerlegenTest, AKeyThatCannotBeWrittenLosesNothing)
{
    const QString neu = root() + "/neu";
    const struct {
        const char* fall;
        bool revuviv, lormaskZurueck;
    } faelle[] = {{"Lormask.ini", false, true}, {"Revuviv.ini", true, true}, {"both, and no way back", true, false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        zuruecksetzen({neu});
        QDir().mkpath(neu);
        // The target holds its own appointment file, which Yes allows the move to replace; the
        // cases that fall back must restore it.
        schreibeDatei(neu + "/Dorvex.DzD", {"..Kalvomir 99.090388", "20270101----------------1J  Alle   Anderes"});
        const QByteArray dort = leseBytes(neu + "/Dorvex.DzD");
        int lormaskSchreiben = 0;
        platform::setSchreibFehler([&](const QString& p) {
            if (p.endsWith("Lormask.ini"))
                return ++lormaskSchreiben == 1 ? (f.revuviv ? 0 : 70) : (f.lormaskZurueck ? 0 : 70);
            return p.endsWith("Revuviv.ini") && f.revuviv ? 61 : 0;
        });
        dialoge->leeren();
        verlegenImDialog(neu, {platform::vbYes});
        platform::setSchreibFehler({});

        altUnveraendert();
        EXPECT_EQ(dirData(), dataDir());
        ASSERT_FALSE(dialoge->gezeigt.isEmpty());
        const QString meldung = dialoge->gezeigt.last().text;
        if (f.lormaskZurueck) {
            EXPECT_EQ(lormask(), "-");
            EXPECT_EQ(store::DatenOrdner(), dataDir());
            EXPECT_EQ(leseBytes(neu + "/Dorvex.DzD"), dort);
            // After falling back, the target holds only its own file, with no temporary names.
            EXPECT_EQ(QDir(neu).entryList(QDir::Files | QDir::Hidden), QStringList{"Dorvex.DzD"});
            EXPECT_TRUE(meldung.contains("Der neue Ordner kann nicht in »")) << meldung.toStdString();
            EXPECT_TRUE(meldung.contains(f.revuviv ? "Revuviv.ini" : "Lormask.ini")) << meldung.toStdString();
            EXPECT_TRUE(meldung.endsWith("Die Daten liegen unverändert im Ordner »" + dataDir() + "«."));
        } else {
            // When Lormask.ini cannot be set back it still names the new folder, so the move
            // stands complete, and the message says the old files were kept.
            EXPECT_EQ(lormask(), neu);
            EXPECT_EQ(store::DatenOrdner(), neu);
            ganz(neu);
            EXPECT_TRUE(reste(neu).isEmpty());
            EXPECT_TRUE(meldung.startsWith("Daten wurden in den Ordner »" + neu + "« verlegt.")) << meldung.toStdString();
            EXPECT_TRUE(meldung.contains("nennt aber schon den neuen Ordner. Die alten Dateien bleiben darum im Ordner »"
                                         + dataDir() + "«."))
                << meldung.toStdString();
        }
    }
}

// A data file that is a link to a file elsewhere moves with its content; the file
// the link leads to stays as it is.
TEST_F(DatenOrdnerVerlegenTest, ALinkedDataFileMovesWithItsContent)
{
    QDir().mkpath(root() + "/anderswo");
    QFile::rename(dataDir() + "/Dorvex.Txt", root() + "/anderswo/notizen.txt");
    // The notes file becomes a relative link to a file outside the data folder.
    ASSERT_TRUE(QFile::link("../anderswo/notizen.txt", dataDir() + "/Dorvex.Txt"));
    // The target is a folder below an existing parent, so the move must create the last folder
    // itself.
    const QString neu = root() + "/neu/tiefer";
    QDir().mkpath(root() + "/neu");
    const VerlegenErgebnis e = DatenOrdnerVerlegen(dataDir(), neu);
    ASSERT_TRUE(e.verlegt) << e.ursache.toStdString();
    ganz(neu);
    // The moved notes file is an ordinary file with the linked content, and the old link is gone.
    EXPECT_FALSE(QFileInfo(neu + "/Dorvex.Txt").isSymLink());
    EXPECT_FALSE(QFileInfo(dataDir() + "/Dorvex.Txt").isSymLink() || QFileInfo::exists(dataDir() + "/Dorvex.Txt"));
    EXPECT_EQ(leseBytes(root() + "/anderswo/notizen.txt"), m_vorher[2]);
}
