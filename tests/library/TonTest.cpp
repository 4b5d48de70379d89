/*
 * Covers TonAusgeben and Warten. TonAusgeben plays fixed "#" names as beeps, other "#" names as
 * events of the [Sounds] section in Win.ini, and paths as wave files. The fixture records each
 * beep, wave and stop in klaenge. SetUp writes a small RIFF file and a Win.ini with events
 * pointing to it, to nothing, and to a missing file. A failure while playing raises a report whose
 * answer decides whether playing goes on.
 */
#include "library/Ton.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Sound.h"
#include "tests/support/DorvexTest.h"

#include <QElapsedTimer>
#include <QTimer>

#include <ctime>
#include <utility>

using namespace library;

class TonTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        wave = winDir() + "/ding.wav";
        schreibeDatei(wave, {"RIFF"});
        schreibeDatei(winDir() + "/Win.ini",
                      {"[Sounds]", "Ding=" + wave + ",Ding", "systemhand=" + wave, "Leer=,nichts",
                       "Fehlt=" + winDir() + "/fehlt.wav,Fehlt"});
    }
    QString wave;
};

TEST_F(TonTest, KlaengeNachNamen)
{
    struct Fall {
        QString name;
        QStringList klang;
        QString nachher;
    };
    // Each fixed name gives its beep type and then a stop. The passed name is rewritten to the
    // file it resolved to, and becomes empty for beeps and unknown or empty events. A missing file
    // plays nothing but still leaves its path in the name.
    const Fall faelle[] = {
        {"#RingOut", {"piep:48", "stop"}, ""},
        {"#RingIn", {"piep:32", "stop"}, ""},
        {"#SystemExclamation", {"piep:48", "stop"}, ""},
        {"#SystemQuestion", {"piep:32", "stop"}, ""},
        {"#SystemHand", {"piep:16", "stop"}, ""},
        {"#SystemAsterisk", {"piep:64", "stop"}, ""},
        // Fixed names are compared with regard to case; others are events of Win.ini.
        {"#systemhand", {"wave:" + wave}, wave},
        {"#Ding", {"wave:" + wave}, wave},
        {"#Unbekannt", {"stop"}, ""},
        {"#Leer", {"stop"}, ""},
        {"#Fehlt", {"stop"}, winDir() + "/fehlt.wav"},
        {wave, {"wave:" + wave}, wave},
        {winDir() + "/fehlt.wav", {"stop"}, winDir() + "/fehlt.wav"},
        {winDir(), {"stop"}, winDir()},
        {"", {"stop"}, ""},
    };
    for (const Fall& f : faelle) {
        klaenge->clear();
        QString name = f.name;
        TonAusgeben(name);
        EXPECT_EQ(*klaenge, f.klang) << f.name.toStdString();
        EXPECT_EQ(name, f.nachher) << f.name.toStdString();
    }
    // None of these cases shows a report.
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());

    klaenge->clear();
    TonAusgeben(QStringLiteral("#SystemHand"));  // a text the caller keeps
    EXPECT_EQ(*klaenge, (QStringList{"piep:16", "stop"}));
}

TEST_F(TonTest, RauteAlleinMeldetDenLeerenSchluessel)
{
    // "#" alone asks the ini file for an empty key, which raises the reported read error.
    QString name = "#";
    TonAusgeben(name);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_TRUE(dialoge->gezeigt[0].text.contains("Segmentierungsfehler beim Ini-Lesen"));
    // Only the report's own sound, then nothing is played.
    EXPECT_EQ(klaenge->filter("wave:"), QStringList());
    EXPECT_EQ(klaenge->last(), "stop");
}

TEST_F(TonTest, FehlerDesAbspielens)
{
    struct Fall {
        int nummer;
        int antwort;  // 0: no report expected
        QStringList klang;
    };
    // The report plays its own "#SystemHand" (piep:16, stop) before the answer.
    const Fall faelle[] = {
        {platform::ErrZugriffVerweigert, platform::vbYes, {"piep:16", "piep:16", "stop", "stop"}},  // goes on
        {platform::ErrZugriffVerweigert, platform::vbCancel, {"piep:16", "piep:16", "stop"}},
        {platform::ErrPfadNichtGefunden, 0, {"piep:16"}},  // ends silently
    };
    // Trace for access denied with Yes: the failing piep:16, then the report's own piep:16 and
    // stop, then the resumed stop. With Cancel the resumed stop is missing. A missing path ends
    // after the failing beep without a report.
    for (const Fall& f : faelle) {
        dialoge->leeren();
        QStringList klang;
        bool scheitern = true;
        platform::setKlangBackend({[&](int typ) {
                                       klang << QString("piep:%1").arg(typ);
                                       // std::exchange lets only the first beep fail, so the
                                       // report's own beep plays normally.
                                       if (std::exchange(scheitern, false))
                                           platform::fehler(f.nummer);
                                   },
                                   {},
                                   [&] { klang << "stop"; }});
        // The answer is queued before the call because the report waits for it during TonAusgeben.
        if (f.antwort)
            dialoge->knopf(f.antwort);
        TonAusgeben(QStringLiteral("#SystemHand"));
        EXPECT_EQ(klang, f.klang) << f.nummer;
        if (f.antwort) {
            ASSERT_EQ(dialoge->gezeigt.size(), 1);
            EXPECT_TRUE(dialoge->gezeigt[0].text.contains("Fehler bei Tonausgabe"));
        } else {
            EXPECT_TRUE(dialoge->gezeigt.isEmpty());
        }
    }
}

TEST_F(TonTest, WartenBehandeltEreignisse)
{
    bool behandelt = false;
    QTimer::singleShot(0, [&] { behandelt = true; });
    // Even a negative wait handles pending events, such as the zero-delay single shot.
    Warten(-3);
    EXPECT_TRUE(behandelt);

    int ticks = 0;
    QTimer takt;
    QObject::connect(&takt, &QTimer::timeout, [&] { ++ticks; });
    takt.start(50);
    QElapsedTimer uhr;
    uhr.start();
    // The 0.4 s wait must last at least 399 ms and let the 50 ms timer tick three times.
    const std::clock_t rechenzeit = std::clock();
    Warten(0.4f);
    const double cpuMs = 1000.0 * double(std::clock() - rechenzeit) / CLOCKS_PER_SEC;
    EXPECT_GE(uhr.elapsed(), 399);
    EXPECT_GE(ticks, 3);
    // The wait sleeps in the event loop instead of spinning.
    EXPECT_LT(cpuMs, 200.0);
}
