/*
 * Tests the moon calculations. MondphaseAm gives a phase step x, 0 at new moon and 50 at full
 * moon, and a text of the moon's age and phase name separated by '~'. MondTageszeilen turns a
 * day's entry in Astro_Mond-Infos.dci into rise, set and libration lines. MondSchattenLinien gives
 * the lines that shade the unlit part of the disc.
 */
#include "output/Mondphase.h"

#include "tests/support/DorvexTest.h"

using namespace dorvex;

class MondphaseTest : public DorvexTest {};

TEST_F(MondphaseTest, AgeAndPhase)
{
    const struct {
        QDateTime zeit;
        int x;
        QString text;
    } faelle[] = {
        {QDateTime(QDate(1996, 4, 17), QTime(23, 49)), 0, "Mondalter: 0,00 Tage~Neumond, zunehmend~"},
        {QDateTime(QDate(1996, 4, 17), QTime(23, 49, 59)), 0, "Mondalter: 0,00 Tage~Neumond, zunehmend~"},
        {QDateTime(QDate(2000, 1, 1), QTime(12, 0)), 83, "Mondalter: 24,63 Tage~abnehmend~"},
        {QDateTime(QDate(2025, 12, 4), QTime(23, 0)), 50, "Mondalter: 14,77 Tage~Vollmond, zunehmend~"},
        {QDateTime(QDate(1996, 3, 1), QTime(12, 0)), 61, "Mondalter: 17,96 Tage~abnehmend~"},
    };
    for (const auto& f : faelle) {
        const Mondphase p = MondphaseAm(f.zeit);
        EXPECT_EQ(p.x, f.x) << f.zeit.toString().toStdString();
        EXPECT_EQ(p.text, f.text);
    }
}

TEST_F(MondphaseTest, PhaseNamesAtTheEdgesOfTheirWindows)
{
    // Find times of each phase step by walking through one cycle in hours.
    QMap<int, QString> namen;
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    // 31 days in hourly steps cover more than one lunar cycle, so every checked step is reached,
    // and the last name seen for each step is kept.
    for (int h = 0; h < 24 * 31; ++h) {
        const Mondphase p = MondphaseAm(start.addSecs(h * 3600));
        namen[p.x] = p.text.section('~', 1);
    }
    const struct {
        int x;
        QString name;
    } faelle[] = {
        {3, "Neumond, zunehmend~"}, {4, "zunehmend~"},          {96, "abnehmend~"},
        {97, "Neumond, abnehmend~"}, {100, "Neumond, abnehmend~"}, {22, "Halbmond, zunehmend~"},
        {21, "zunehmend~"},          {28, "Halbmond, zunehmend~"}, {29, "zunehmend~"},
        {47, "Vollmond, zunehmend~"}, {53, "Vollmond, abnehmend~"}, {72, "Halbmond, abnehmend~"},
    };
    for (const auto& f : faelle) {
        ASSERT_TRUE(namen.contains(f.x)) << f.x;
        EXPECT_EQ(namen[f.x], f.name) << f.x;
    }
}

TEST_F(MondphaseTest, DayFileLines)
{
    schreibeDatei(appDir() + "/Astro_Mond-Infos.dci",
                  {"[Einmalig]", "14.12.2026=Auf 18:05 Unt 09:12", "15.12.2026=auf 18:30 Lib 12:00 x",
                   "16.12.2026=Lib 4:5"});
    EXPECT_EQ(MondTageszeilen(QDateTime(QDate(2026, 12, 14), QTime(9, 30))),
              "18:05 Mondaufgang\r\n09:12 Monduntergang\r\n");
    EXPECT_EQ(MondTageszeilen(QDateTime(QDate(2026, 12, 15), QTime(9, 30))), "12:00 Libration\r\n");
    EXPECT_EQ(MondTageszeilen(QDateTime(QDate(2026, 12, 16), QTime(9, 30))), "4:5 Libration\r\n");
    // A date with no entry gives empty text.
    EXPECT_EQ(MondTageszeilen(QDateTime(QDate(2026, 12, 17), QTime(9, 30))), "");
}

TEST_F(MondphaseTest, ShadowCoversTheUnlitPart)
{
    const double breite = 32;
    // Spans are measured from this centre, 32 divided by 2.05, so each expected edge is the centre
    // or ±cx.
    const double cx = breite / 2.05;
    const auto spanne = [&](int x) {
        double links = 1e9;
        double rechts = -1e9;
        const QList<QLineF> linien = MondSchattenLinien(x, breite, breite);
        // Each shaded phase is drawn with at least 156 lines, while full moon draws none.
        EXPECT_GE(linien.size(), 156);
        for (const QLineF& l : linien) {
            links = qMin(links, qMin(l.x1(), l.x2()));
            rechts = qMax(rechts, qMax(l.x1(), l.x2()));
        }
        return std::pair(links - cx, rechts - cx);
    };
    EXPECT_NEAR(spanne(0).first, -cx, 0.01);   // new moon: the whole disc
    EXPECT_NEAR(spanne(0).second, cx, 0.01);
    EXPECT_NEAR(spanne(25).first, -cx, 0.01);  // waxing half: the left half
    EXPECT_NEAR(spanne(25).second, 0, 0.01);
    EXPECT_NEAR(spanne(75).first, 0, 0.01);    // waning half: the right half
    EXPECT_NEAR(spanne(75).second, cx, 0.01);
    EXPECT_TRUE(MondSchattenLinien(50, breite, breite).isEmpty());  // full moon: nothing
}
