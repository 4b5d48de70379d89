/*
 * Tests the splash window Titel. It receives a factory for the main window and is driven by its
 * Zeit timer: one tick makes and shows the main window, and a later tick closes the splash through
 * a deferred delete. The fixture replaces the system uptime with m_laufzeit and, in one test, the
 * key state. TearDown resets both sources and deletes the main window the factory made. Settings
 * TitelAus and a short uptime skip the splash, and a held Ctrl keeps it.
 */
#include "dialogs/Titel.h"

#include "library/Ini.h"
#include "platform/Clock.h"
#include "platform/Keys.h"

#include "tests/support/DorvexTest.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>

using namespace dialogs;

class TitelTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        // An uptime of 3600 seconds is above the short-uptime threshold, so by default the splash
        // is not skipped.
        setLaufzeitQuelle([this] { return m_laufzeit; });
    }
    void TearDown() override
    {
        setLaufzeitQuelle({});
        platform::setTastenQuelle({});
        delete m_haupt;
        DorvexTest::TearDown();
    }
    // A splash whose main window is a plain window, counted when made.
    Titel* titel()
    {
        // Each call is counted, and the window is kept so TearDown can delete it.
        return new Titel([this] {
            ++m_gemacht;
            m_haupt = new QWidget;
            return m_haupt;
        });
    }
    // Each tick is guarded because the splash may already be gone after the first. The final flush
    // runs the deferred delete, so the QPointer turns null.
    static void ablaufen(const QPointer<Titel>& t)
    {
        if (t)
            t->Zeit_Timer();
        if (t)
            t->Zeit_Timer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    double m_laufzeit = 3600;
    int m_gemacht = 0;
    QWidget* m_haupt = nullptr;
};

TEST_F(TitelTest, PictureOfTheDay)
{
    const struct {
        int monat, tag, index;
    } faelle[] = {{1, 1, 7},   {3, 21, 2},   {6, 21, 3},   {9, 23, 4},  {12, 21, 5}, {12, 22, 6}, {12, 9, 6},
                  {12, 23, 6}, {12, 6, 1},   {11, 29, 8},  {12, 24, 0}, {12, 26, 0}, {12, 31, 7}, {12, 27, -1},
                  {11, 28, -1}, {12, 8, -1}, {3, 20, -1}, {1, 2, -1}};
    for (const auto& f : faelle)
        EXPECT_EQ(FeierBildIndex(QDate(2026, f.monat, f.tag)), f.index) << f.tag << "." << f.monat;

    // The fixed clock falls on a day that the table gives index 5, so only picture 5 of the nine
    // may be visible.
    platform::setUhrFest(QDateTime(QDate(2026, 12, 21), QTime(9, 0)));
    QPointer<Titel> t = titel();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(t->ImageFeier[size_t(i)]->isVisibleTo(t), i == 5) << i;
    delete t;
}

TEST_F(TitelTest, ShowsTitleVersionAndNoticeThenOpensTheMainWindow)
{
    QPointer<Titel> t = titel();
    ASSERT_FALSE(t->entladen());
    EXPECT_EQ(t->ueberschrift().text, "Dorvex 99");
    EXPECT_LE(t->ueberschrift().schrift.pointSizeF(), 55);
    EXPECT_EQ(t->bezInfoDo->text(), "Lade Programm Version 32-Bit 99.09.0388");
    EXPECT_TRUE(t->BezAutor->text().contains("Mulvars Software"));
    EXPECT_TRUE(t->Zeit->isActive());
    // While the splash is shown, the main window is not yet made.
    EXPECT_EQ(m_gemacht, 0);

    t->show();
    t->Zeit_Timer();
    EXPECT_EQ(m_gemacht, 1);
    EXPECT_TRUE(m_haupt->isVisible());
    // After the first tick both windows are visible until the splash closes.
    EXPECT_TRUE(t->Anzeige->isVisible());
    ablaufen(t);
    EXPECT_TRUE(t.isNull());
    EXPECT_EQ(m_gemacht, 1);
}

TEST_F(TitelTest, TitelAusOrAFreshSystemStartSkipsTheSplash)
{
    const struct {
        const char* titelAus;
        double laufzeit;
        bool gezeigt;
    } faelle[] = {{"1", 3600, false}, {"0", 39, false}, {"0", 40, true}, {"2", 3600, true}, {" 1", 3600, false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.titelAus) + " " + std::to_string(f.laufzeit));
        library::IniSchreiben("", "", "TitelAus", f.titelAus);
        m_laufzeit = f.laufzeit;
        m_gemacht = 0;
        delete m_haupt;
        m_haupt = nullptr;
        QPointer<Titel> t = titel();
        // A skipped splash makes the main window at once inside the constructor and reports
        // entladen.
        EXPECT_EQ(m_gemacht, f.gezeigt ? 0 : 1);
        EXPECT_EQ(t->entladen(), !f.gezeigt);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(t.isNull(), !f.gezeigt);
        delete t;
    }
    // The last case left " 1" in the file unchanged, so the setting is only read.
    EXPECT_TRUE(leseDatei(iniPfad()).contains("TitelAus= 1"));  // read, never written
}

TEST_F(TitelTest, HeldCtrlKeepsTheSplashWithTheStatistics)
{
    bool strg = true;
    platform::setTastenQuelle([&] {
        platform::TastenZustand z;
        z.strg = strg;
        return z;
    });
    library::IniSchreiben("", "", "TitelAus", "1");
    QPointer<Titel> t = titel();
    EXPECT_FALSE(t->entladen());
    EXPECT_EQ(m_gemacht, 0);
    // With Ctrl held, the info line shows something other than the loading text.
    EXPECT_NE(t->bezInfoDo->text(), "Lade Programm Version 32-Bit 99.09.0388");
    EXPECT_EQ(t->zaehler(), 0);
    t->Zeit_Timer();
    t->Zeit_Timer();
    EXPECT_EQ(m_gemacht, 0);
    // While Ctrl stays down, ticks neither make the main window nor advance zaehler.
    EXPECT_EQ(t->zaehler(), 0);

    strg = false;
    // After release, one tick makes the main window and the next closes the splash.
    t->Zeit_Timer();
    EXPECT_EQ(m_gemacht, 1);
    t->Zeit_Timer();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(t.isNull());
}

TEST_F(TitelTest, AMinimizedStartGivesTheMainWindowThatState)
{
    QPointer<Titel> t = titel();
    t->setWindowState(Qt::WindowMinimized);
    t->show();
    // The splash itself shows normally, and the minimized state moves to the main window instead.
    EXPECT_FALSE(t->windowState() & Qt::WindowMinimized);
    t->Zeit_Timer();
    ASSERT_NE(m_haupt, nullptr);
    EXPECT_TRUE(m_haupt->windowState() & Qt::WindowMinimized);
    ablaufen(t);
}
