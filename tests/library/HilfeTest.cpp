#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "platform/Hilfe.h"
#include "platform/Process.h"
#include "tests/support/DorvexTest.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

using namespace library;

class HilfeAnzeigenTest : public DorvexTest {};

TEST_F(HilfeAnzeigenTest, AMissingPageIsReportedByTheNameItWasLookedForUnder)
{
    // Each case pairs the name passed in with the page the message names. A bare or empty name
    // resolves into the program folder, a full path keeps its folder, and .hlp becomes .htm.
    const struct {
        QString datei;
        QString seite;
    } faelle[] = {
        {"Dorvex.Hlp", appDir() + "/Dorvex.htm"},
        // The main windows name the help file in the program folder.
        {appDir() + "/Dorvex.hlp", appDir() + "/Dorvex.htm"},
        {root() + "/anderswo/Tessubar.hlp", root() + "/anderswo/Tessubar.htm"},
        // A window without its main window still means the programs' help file.
        {"", appDir() + "/Dorvex.htm"},
    };
    for (const auto& f : faelle) {
        dialoge->leeren();
        // Cleared for each case so that exactly one dialog and the two sounds are seen. The beep
        // carries the box style 48, vbExclamation.
        klaenge->clear();
        HilfeAnzeigen(f.datei, 12);
        EXPECT_TRUE(geoeffnet.isEmpty());
        ASSERT_EQ(dialoge->gezeigt.size(), 1) << f.datei.toStdString();
        EXPECT_EQ(dialoge->gezeigt[0].text, "Kann die Hilfe »" + f.seite + "« nicht finden.");
        EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbExclamation | platform::vbOKOnly);
        EXPECT_EQ(dialoge->gezeigt[0].titel, "Dorvex");
        EXPECT_EQ(*klaenge, QStringList({"piep:48", "stop"}));
    }
}

TEST_F(HilfeAnzeigenTest, TheHelpOpensAsItsHtmlPageAtTheTopic)
{
    // Found beside the help file, or on its own in the folders searched.
    schreibeDatei(winDir() + "/Dorvex.html", {"<html></html>"});
    // Only Dorvex.html in the Windows folder exists, and no .hlp file, yet the page is still found
    // and opened at #12.
    HilfeAnzeigen("Dorvex.Hlp", 12);
    schreibeDatei(appDir() + "/Tessubar.hlp", {"x"});
    schreibeDatei(appDir() + "/Tessubar.htm", {"<html></html>"});
    // Topic 0 opens the page without a fragment.
    HilfeAnzeigen("Tessubar.hlp", 0);
    schreibeDatei(root() + "/anderswo/Fimbrolt.htm", {"<html></html>"});
    HilfeAnzeigen(root() + "/anderswo/Fimbrolt.hlp", 300);
    EXPECT_EQ(geoeffnet, QStringList({"file://" + winDir() + "/Dorvex.html#12", "file://" + appDir() + "/Tessubar.htm",
                                      "file://" + root() + "/anderswo/Fimbrolt.htm#300"}));
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
    // A found help file comes back with its full path, and a missing one as an empty string.
    EXPECT_EQ(HilfeDateiSuchen("Tessubar.hlp"), appDir() + "/Tessubar.hlp");
    EXPECT_EQ(HilfeDateiSuchen("Fehlt.hlp"), "");
}

TEST_F(HilfeAnzeigenTest, APageTheDesktopCannotShowIsReported)
{
    schreibeDatei(appDir() + "/Dorvex.htm", {"<html></html>"});
    // An opener that returns false stands for a desktop that started no browser. The message then
    // says "nicht anzeigen" instead of "nicht finden".
    platform::setOeffner([](const QString&) { return false; });
    HilfeAnzeigen("Dorvex.hlp", 220);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, "Kann die Hilfe »" + appDir()
                                            + "/Dorvex.htm« nicht anzeigen: Der Desktop hat keinen Browser dafür gestartet.");
}

// The pages the programs ship, as the build lays them out beside the programs.
class HilfeSeitenTest : public DorvexTest {
protected:
    // completeBaseName keeps everything before the last dot, so "Dorvex.Hlp" maps to "Dorvex.htm"
    // in the build's program folder.
    static QString seiteZu(QLatin1String datei)
    {
        return QStringLiteral(DORVEX_PROGRAM_DIR "/") + QFileInfo(QString(datei)).completeBaseName()
               + QStringLiteral(".htm");
    }
    static QString lesen(const QString& pfad)
    {
        QFile f(pfad);
        // An unreadable page comes back empty, which the callers' ASSERT_FALSE on isEmpty then
        // reports.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static QStringList alle(const QString& text, const QString& muster)
    {
        QStringList treffer;
        // Only capture group 1 of each match is collected, so every pattern passed in needs
        // exactly that group.
        for (const auto& m : QRegularExpression(muster).globalMatch(text))
            treffer << m.captured(1);
        return treffer;
    }
};

TEST_F(HilfeSeitenTest, EveryTopicTheProgramsOpenHasItsAnchorOnTheShippedPage)
{
    for (const auto& thema : hilfe::Themen) {
        const QString seite = seiteZu(thema.datei);
        const QString text = lesen(seite);
        ASSERT_FALSE(text.isEmpty()) << seite.toStdString();
        // Topics numbered 0 have no anchor to look for, but they are still opened below.
        if (thema.nummer > 0) {
            EXPECT_TRUE(alle(text, R"re(\bid="([^"]*)")re").contains(platform::hilfeAnker(thema.nummer)))
                << seite.toStdString() << " #" << thema.nummer;
        }

        // The page opens there through the help call, from the program folder.
        QFile::remove(appDir() + "/" + QFileInfo(seite).fileName());
        // HilfeAnzeigen looks in the program folder, so the shipped page is copied there. Any
        // earlier copy is removed first because QFile::copy does not overwrite.
        QFile::copy(seite, appDir() + "/" + QFileInfo(seite).fileName());
        geoeffnet.clear();
        HilfeAnzeigen(thema.datei, thema.nummer);
        // hilfeAdresse builds the expected address in the same format the opener receives.
        EXPECT_EQ(geoeffnet, QStringList{platform::hilfeAdresse(appDir() + "/" + QFileInfo(seite).fileName(),
                                                                thema.nummer)});
    }
    // The joined messages show which dialog appeared if this fails.
    EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join("|").toStdString();
}

TEST_F(HilfeSeitenTest, EveryNamedSectionTheProgramsOpenIsOnTheShippedPage)
{
    for (const auto& abschnitt : hilfe::Abschnitte) {
        const QString seite = seiteZu(abschnitt.datei);
        const QString text = lesen(seite);
        ASSERT_FALSE(text.isEmpty()) << seite.toStdString();
        EXPECT_TRUE(alle(text, R"re(\bid="([^"]*)")re").contains(QString(abschnitt.anker)))
            << seite.toStdString() << " #" << abschnitt.anker.data();

        const QString kopie = appDir() + "/" + QFileInfo(seite).fileName();
        QFile::remove(kopie);
        QFile::copy(seite, kopie);
        geoeffnet.clear();
        HilfeAnzeigen(abschnitt.datei, abschnitt.anker);
        // A named section's anchor text is used directly as the fragment.
        EXPECT_EQ(geoeffnet, QStringList{"file://" + kopie + "#" + QString(abschnitt.anker)});
    }
    EXPECT_TRUE(dialoge->gezeigt.isEmpty()) << dialoge->meldungen().join("|").toStdString();
}

TEST_F(HilfeSeitenTest, ThePagesStandOnTheirOwn)
{
    // A set, because several topics share one page and each page needs checking only once.
    QSet<QString> seiten;
    for (const auto& thema : hilfe::Themen)
        seiten << seiteZu(thema.datei);
    for (const QString& seite : seiten) {
        const QString text = lesen(seite);
        SCOPED_TRACE(seite.toStdString());
        EXPECT_TRUE(text.contains(R"(<meta charset="utf-8">)"));
        EXPECT_TRUE(text.contains(R"(<html lang="de">)"));
        // Every link inside a page leads to one of its anchors, each anchor given once.
        const QStringList anker = alle(text, R"re(\bid="([^"]*)")re");
        // If the set is smaller than the list, some id occurs twice.
        EXPECT_EQ(QSet<QString>(anker.begin(), anker.end()).size(), anker.size());
        for (const QString& ziel : alle(text, R"re(href="#([^"]*)")re"))
            EXPECT_TRUE(anker.contains(ziel)) << ziel.toStdString();
        // Nothing is loaded from elsewhere and nothing runs.
        EXPECT_FALSE(text.contains("<script", Qt::CaseInsensitive));
        EXPECT_TRUE(alle(text, R"re(\bsrc="([^"]*)")re").isEmpty());
        // This pattern matches any <link> tag, whatever its attributes.
        EXPECT_TRUE(alle(text, R"(<link\b([^>]*)>)").isEmpty());
    }
}
