#include "dialogs/DatenOrdnerVerlegen.h"
#include "dialogs/Setup.h"

#include "library/Ini.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"
#include "store/DatenPfade.h"

#include "tests/support/DorvexTest.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

using namespace dialogs;

class DatenOrdnerVerlegenTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        schreibeDatei(iniPfad(), {"[Dorvex]", "DirData=" + dataDir()});
        store::DatenPfadeSetzen();
        schreibeDatei(dataDir() + "/Dorvex.DzD", {"..Kalvomir 99.090388", "20261224----------------1J  Alle   Heiligabend"});
        schreibeDatei(dataDir() + "/Dorvex.Old", {"01.01.2026 Neujahr"});
        schreibeDatei(dataDir() + "/Dorvex.Txt", {"Notiz"});
        m_vorher = {leseBytes(dataDir() + "/Dorvex.DzD"), leseBytes(dataDir() + "/Dorvex.Old"),
                    leseBytes(dataDir() + "/Dorvex.Txt")};
    }
    void TearDown() override
    {
        platform::setSchreibFehler({});
        DorvexTest::TearDown();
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
        dialoge->knopf(platform::vbYes).eingabe(neu);
        for (int k : weitereKnoepfe)
            dialoge->knopf(k);
        dialogs::Setup s(nullptr);
        s.befDatenOrdnerFestlegen->click();
    }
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
    EXPECT_EQ(QDir(neu).entryList(QDir::Files | QDir::Hidden).size(), 3);  // no copy left behind
    EXPECT_EQ(dirData(), neu);
    EXPECT_EQ(lormask(), neu);
    EXPECT_EQ(store::TerminDatei(), neu + "/Dorvex.DzD");
    ASSERT_FALSE(dialoge->gezeigt.isEmpty());
    EXPECT_EQ(dialoge->gezeigt.last().text, "Daten wurden in den Ordner »" + neu + "« verlegt.");
    EXPECT_EQ(dialoge->gezeigt.last().titel, "Daten-Ordner verlegt.");
}

TEST_F(DatenOrdnerVerlegenTest, MissingNotesAreNoFailure)
{
    QFile::remove(dataDir() + "/Dorvex.Txt");
    const VerlegenErgebnis e = DatenOrdnerVerlegen(dataDir(), root() + "/neu");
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
             platform::setSchreibFehler(
                 [](const QString& p) { return p.contains("Dorvex.Old", Qt::CaseInsensitive) ? 61 : 0; });
         }},
        {"last file cannot take its place", [&] { QDir().mkpath(neu + "/Dorvex.Txt"); }},
        {"parent folder missing", [] {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        QDir(neu).removeRecursively();
        const bool ohneEltern = QString(f.fall) == "parent folder missing";
        const QString ziel = ohneEltern ? root() + "/gibtsnicht/neu" : neu;
        if (!ohneEltern)
            QDir().mkpath(neu);
        f.vorbereiten();
        dialoge->leeren();
        verlegenImDialog(ziel);
        platform::setSchreibFehler({});

        altUnveraendert();
        EXPECT_FALSE(QFileInfo::exists(ziel + "/Dorvex.DzD"));
        EXPECT_FALSE(QFileInfo::exists(ziel + "/Dorvex.Old"));
        EXPECT_FALSE(QFileInfo::exists(ziel + "/.Dorvex.DzD.verlegen"));
        EXPECT_EQ(dirData(), dataDir());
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
    schreibeDatei(neu + "/dorvex.dzd", {"..Kalvomir 99.090388", "20270101----------------1J  Alle   Anderes"});
    const QByteArray dort = leseBytes(neu + "/dorvex.dzd");

    verlegenImDialog(neu, {platform::vbNo});
    EXPECT_EQ(leseBytes(neu + "/dorvex.dzd"), dort);
    altUnveraendert();
    EXPECT_EQ(dirData(), dataDir());
    EXPECT_TRUE(dialoge->gezeigt.last().text.startsWith("Im Ordner »" + neu + "« liegt schon eine Termindatei"));

    dialoge->leeren();
    verlegenImDialog(neu, {platform::vbYes});
    EXPECT_EQ(leseBytes(neu + "/dorvex.dzd"), m_vorher[0]);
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
        EXPECT_LE(dialoge->gezeigt.size(), 2);  // the question and the input only
    }
}
