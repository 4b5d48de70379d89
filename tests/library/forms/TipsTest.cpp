/*
 * Checks the tip dialog Tips against tips files written into the program folder. The fixture
 * builds a [Tips] section with numbered keys, constructs the dialog, then reads back the shown
 * label text, the Zuletzt history the dialog writes into that same file, and the AutoTip key of
 * the program's ini. The history is a run of five-character entries such as ".0003", newest first.
 * With three tips it keeps two entries; with twelve it keeps ten. Further cases cover text
 * shaping, missing tips, an unwritable file, the file name's case, and every way of closing the
 * modal dialog.
 */
#include "library/Ini.h"
#include "library/forms/Tips.h"
#include "platform/Profile.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "tests/support/DorvexTest.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <memory>

using library::Tips;

class TipsTest : public DorvexTest {
protected:
    // The tips file lives beside the program, not in the data folder.
    QString tipsPfad() const { return appDir() + QStringLiteral("/Tips.Bot"); }

    // A tips file with tips 1 to n, each "Tipp <k>.", and further lines.
    void tippsSchreiben(int anzahl, QStringList weitere = {}, int tipps = -1) const
    {
        // Anzahl is written as given even when fewer Tip keys follow, so a test can declare tips
        // that do not exist.
        QStringList z{QStringLiteral("[Tips]"), QStringLiteral("Anzahl=%1").arg(anzahl)};
        // The loop runs to tipps when it is given, otherwise to anzahl; tippsSchreiben(5, {...},
        // 0) writes Anzahl=5 and no Tip key at all.
        for (int k = 1; k <= (tipps < 0 ? anzahl : tipps); ++k)
            z << QStringLiteral("Tip%1=Tipp %2.").arg(k, 4, 10, QLatin1Char('0')).arg(k);
        // The extra lines come after the tips and so still fall in the [Tips] section, where
        // Zuletzt or a late Tip key is read.
        schreibeDatei(tipsPfad(), z + weitere);
    }

    // A missing key reads as "<fehlt>", so an empty result means the key is present with no value.
    QString zuletzt() const { return platform::profilWert(tipsPfad(), QStringLiteral("Tips"), QStringLiteral("Zuletzt")).value_or(QStringLiteral("<fehlt>")); }
    // The value as it stands in the file, leading blank included.
    QString autoTip() const
    {
        // The raw lines are scanned rather than read through the profile reader, so a leading
        // blank in " 1" stays visible.
        for (const QString& z : leseDatei(iniPfad())) {
            if (z.startsWith(QStringLiteral("AutoTip=")))
                return z.mid(8);
        }
        return QStringLiteral("<fehlt>");
    }
};

TEST_F(TipsTest, OneTipAlwaysShowsTipOne)
{
    // With one tip the history stays empty (checked below), so no pick is ever excluded.
    tippsSchreiben(1);
    Tips t;
    EXPECT_EQ(t.bezTip->text(), QStringLiteral("Tipp 1."));
    for (int i = 0; i < 5; ++i) {
        t.befNext->click();
        EXPECT_EQ(t.bezTip->text(), QStringLiteral("Tipp 1."));
    }
    EXPECT_EQ(zuletzt(), QString());
    EXPECT_TRUE(t.befNext->isEnabled());
}

TEST_F(TipsTest, SmallFilesCycleWithoutRepeats)
{
    // Three tips against a two-entry history leave exactly one allowed tip at each pick.
    tippsSchreiben(3);
    Tips t;
    QStringList gezeigt{t.bezTip->text()};
    for (int i = 0; i < 8; ++i) {
        t.befNext->click();
        gezeigt << t.bezTip->text();
    }
    // The history holds the two last tips, so every three picks show all three.
    for (int i = 0; i + 2 < gezeigt.size(); ++i)
        EXPECT_EQ(QSet<QString>({gezeigt[i], gezeigt[i + 1], gezeigt[i + 2]}).size(), 3) << i;
    // Index 5 of "Tipp 3." is the digit, which fits the single-digit numbers used here.
    const QString letzte = gezeigt.last().mid(5, 1);
    const QString vorletzte = gezeigt[gezeigt.size() - 2].mid(5, 1);
    // For example, if the last pick was tip 2 and the one before it was tip 3, Zuletzt reads
    // ".0002.0003".
    EXPECT_EQ(zuletzt(), QStringLiteral(".000") + letzte + QStringLiteral(".000") + vorletzte);
}

TEST_F(TipsTest, LargeFilesKeepTenInTheHistory)
{
    // Twelve tips: ten entries of five characters make the 50-character limit checked below.
    tippsSchreiben(12);
    Tips t;
    QStringList gezeigt{t.bezTip->text()};
    for (int i = 0; i < 40; ++i) {
        t.befNext->click();
        gezeigt << t.bezTip->text();
        // The history grows by one entry per pick until it holds ten, and never beyond that.
        EXPECT_LE(zuletzt().size(), 50);
    }
    EXPECT_EQ(zuletzt().size(), 50);
    for (int i = 10; i < gezeigt.size(); ++i)
        EXPECT_FALSE(gezeigt.mid(i - 10, 10).contains(gezeigt[i])) << i;
    // The last tip comes up too, though half as often.
    EXPECT_TRUE(gezeigt.contains(QStringLiteral("Tipp 12.")));
}

// A raw tip is trimmed, and each "~" becomes a blank line. A full stop is added unless the tip
// ends in "?" or "!", and {url} is replaced (the stop follows the address). Frage sets the heading
// label, and {Major} in Header becomes 99 in the title.
TEST_F(TipsTest, TextOfATip)
{
    const struct {
        const char* roh;
        const char* gezeigt;
    } faelle[] = {
        {"  Erster Teil~Zweiter Teil  ", "Erster Teil\n\nZweiter Teil."},
        {"Schon gewusst?", "Schon gewusst?"},
        {"Wichtig!", "Wichtig!"},
        {"Mehr unter {url}", "Mehr unter http://www.dorvex.example/."},
    };
    for (const auto& f : faelle) {
        schreibeDatei(tipsPfad(), {QStringLiteral("[Tips]"), QStringLiteral("Anzahl=1"),
                                   QStringLiteral("Frage=Hätten Sie's gewusst?"),
                                   QStringLiteral("Header=Willkommen bei Kalvomir {Major}"),
                                   QStringLiteral("Tip0001=") + QString::fromUtf8(f.roh)});
        Tips t;
        EXPECT_EQ(t.bezTip->text(), QString::fromUtf8(f.gezeigt));
        EXPECT_EQ(t.bezTip0->text(), QStringLiteral("Hätten Sie's gewusst?"));
        EXPECT_EQ(t.windowTitle(), QStringLiteral("Willkommen bei Kalvomir 99"));
    }

    // Defaults of heading and title.
    tippsSchreiben(1);
    Tips t;
    EXPECT_EQ(t.bezTip0->text(), QStringLiteral("???"));
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Willkommen"));
}

// A missing file, Anzahl=0 and a missing Anzahl (even with a Tip key present) all count as no
// tips. Next is disabled, and the start tip is turned off both on the check box and in the ini.
TEST_F(TipsTest, NoTipsSwitchesTheStartTipOff)
{
    const struct {
        const char* fall;
        std::function<void()> vorbereiten;
    } faelle[] = {
        {"ohne Datei", [] {}},
        {"Anzahl 0", [this] { tippsSchreiben(0); }},
        {"Anzahl fehlt", [this] { schreibeDatei(tipsPfad(), {QStringLiteral("[Tips]"), QStringLiteral("Tip0001=x")}); }},
    };
    for (const auto& f : faelle) {
        // Without this, a file from the previous case would remain for the "ohne Datei" case.
        QFile::remove(tipsPfad());
        // AutoTip is switched on before each case, so writing it off is observable.
        library::IniSchreiben("", "", "AutoTip", " 1");
        f.vorbereiten();
        Tips t;
        EXPECT_EQ(t.bezTip0->text(), QStringLiteral("Keine Tipps gefunden!")) << f.fall;
        EXPECT_EQ(t.bezTip->text(), QString()) << f.fall;
        EXPECT_FALSE(t.befNext->isEnabled()) << f.fall;
        EXPECT_FALSE(t.strgAutoTip->isChecked()) << f.fall;
        EXPECT_EQ(autoTip(), QStringLiteral(" 0")) << f.fall;
    }
}

TEST_F(TipsTest, AutoTipFollowsTheCheckBoxAtOnce)
{
    tippsSchreiben(2);
    {
        // The value is written back with a leading blank, as " 1".
        Tips t;  // no key yet: the default 1 is written back
        EXPECT_TRUE(t.strgAutoTip->isChecked());
        EXPECT_EQ(autoTip(), QStringLiteral(" 1"));
        // The dialog must be shown for the mouse click to reach the check box.
        t.show();
        // x = 5 at half height lands on the box at the left edge of the check box.
        QTest::mouseClick(t.strgAutoTip, Qt::LeftButton, {}, QPoint(5, t.strgAutoTip->height() / 2));
        EXPECT_FALSE(t.strgAutoTip->isChecked());
        EXPECT_EQ(autoTip(), QStringLiteral(" 0"));
    }
    // A value written without the blank is read as off and left as it stands until the box
    // changes.
    library::IniSchreiben("", "", "AutoTip", "0");
    Tips t;
    EXPECT_FALSE(t.strgAutoTip->isChecked());
    EXPECT_EQ(autoTip(), QStringLiteral("0"));
    t.strgAutoTip->setChecked(true);
    EXPECT_EQ(autoTip(), QStringLiteral(" 1"));
}

TEST_F(TipsTest, HopelessDrawsShowTipOne)
{
    // Only tip 3 exists and it was shown last: after 999 draws tip 1 is taken, empty as it is.
    tippsSchreiben(5, {QStringLiteral("Zuletzt=.0003"), QStringLiteral("Tip0003=Drei.")}, 0);
    Tips t;
    EXPECT_EQ(t.bezTip->text(), QString());
    // Tip 1 goes in front of the earlier entry, which is kept.
    EXPECT_EQ(zuletzt(), QStringLiteral(".0001.0003"));
}

TEST_F(TipsTest, AFileThatCannotBeWrittenStillShowsItsTips)
{
    tippsSchreiben(1, {QStringLiteral("Zuletzt=.0007")});
    const QString pfad = tipsPfad();
    // Writes to the tips file fail with code 70 and no other file is affected.
    platform::setSchreibFehler([pfad](const QString& p) { return p == pfad ? 70 : 0; });
    Tips t;
    // The hook is cleared right after construction so the fixture's own file access works again.
    platform::setSchreibFehler({});
    EXPECT_EQ(t.bezTip->text(), QStringLiteral("Tipp 1."));
    EXPECT_EQ(zuletzt(), QStringLiteral(".0007"));
    // The write failure is swallowed and no error dialog is shown.
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(TipsTest, FileNameInAnyCase)
{
    schreibeDatei(appDir() + QStringLiteral("/tips.bot"),
                  {QStringLiteral("[Tips]"), QStringLiteral("Anzahl=1"), QStringLiteral("Tip0001=Klein geschrieben")});
    Tips t;
    // The full stop is added here as it is for any tip.
    EXPECT_EQ(t.bezTip->text(), QStringLiteral("Klein geschrieben."));
    // tipsDatei reports the name actually found on disk.
    EXPECT_TRUE(t.tipsDatei().endsWith(QStringLiteral("/tips.bot")));
}

TEST_F(TipsTest, EveryWayOutEndsTheModalShowing)
{
    tippsSchreiben(2);
    const std::function<void(Tips&)> wege[] = {
        [](Tips& t) { QTest::mouseClick(t.befAbbrechen, Qt::LeftButton); },
        [](Tips& t) { QTest::keyClick(&t, Qt::Key_Escape); },
        [](Tips& t) { t.close(); },
    };
    for (const auto& weg : wege) {
        Tips t;
        QString vorher, nachher;
        // exec blocks, so the steps run from a zero-delay timer inside the dialog's own event
        // loop.
        QTimer::singleShot(0, &t, [&] {
            vorher = t.bezTip->text();
            QTest::mouseClick(t.befNext, Qt::LeftButton);
            nachher = t.bezTip->text();
            weg(t);
            if (t.isVisible()) {
                ADD_FAILURE() << "the tip window is still open";
                // Ending the dialog here keeps exec from waiting forever when a way out fails.
                t.done(QDialog::Rejected);
            }
        });
        t.exec();
        EXPECT_FALSE(t.isVisible());
        // With two tips, Next always changes the shown text.
        EXPECT_NE(vorher, nachher);
    }
}

TEST_F(TipsTest, ShippedTipsFile)
{
    kopiereDatenDatei(QStringLiteral("Tips.Bot"));
    const auto anzahl = platform::profilWert(tipsPfad(), QStringLiteral("Tips"), QStringLiteral("Anzahl"));
    ASSERT_TRUE(anzahl.has_value());
    const int n = anzahl->toInt();
    EXPECT_GE(n, 20);
    const auto eintraege = platform::profilEintraege(tipsPfad(), QStringLiteral("Tips"));
    int tipps = 0;
    for (const auto& e : eintraege)
        tipps += e.first.startsWith(QStringLiteral("Tip0")) ? 1 : 0;
    EXPECT_EQ(tipps, n);
    for (int k = 1; k <= n; ++k) {
        const QString schluessel = QStringLiteral("Tip%1").arg(k, 4, 10, QLatin1Char('0'));
        const QString text = library::IniLesen(tipsPfad(), "Tips", schluessel, "");
        // Everything of a tip must come through the 249-character read.
        const QString roh = platform::profilWert(tipsPfad(), QStringLiteral("Tips"), schluessel).value_or(QString());
        EXPECT_FALSE(text.isEmpty()) << k;
        // Equal text shows that IniLesen returned the whole value.
        EXPECT_EQ(text, roh) << k;
        EXPECT_LT(roh.size(), 249) << k;
        // A replacement character or "Ã" would show that the file's encoding was misread.
        EXPECT_FALSE(roh.contains(QChar(0xFFFD)) || roh.contains(QStringLiteral("Ã"))) << k;
    }
    // Reading the whole file must keep the umlaut and the ß.
    EXPECT_TRUE(platform::dateiTextLesen(tipsPfad()).contains(QStringLiteral("Grüßen")));

    Tips t;
    EXPECT_EQ(t.bezTip0->text(), QStringLiteral("Wussten Sie schon..."));
    EXPECT_FALSE(t.bezTip->text().isEmpty());
    EXPECT_TRUE(t.befNext->isEnabled());
    EXPECT_TRUE(t.windowTitle().contains(QStringLiteral("99")));
}
