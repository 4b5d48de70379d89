/*
 * Checks the moon picture and the sun dial by reading pixel colours back from images drawn in
 * memory. The moon tests start from the full-moon image, take the sky colour from it and lay a
 * shadow whose side and extent follow a value from 0 to 100. The dial tests draw a 105-pixel
 * square for given hours of sunrise and sunset. They then sample points that SonnenuhrPunkt places
 * by hour and radius around the centre, checking the day and night colours, the dawn and dusk
 * ramps, the tick marks and the folding of hours past 24.
 */
#include "output/gui/MondBild.h"
#include "output/gui/Sonnenuhr.h"

#include "tests/support/DorvexTest.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

using namespace dorvex;

namespace {

// Shadows the full moon at x, with black as the fallback sky colour.
QImage mond(int x)
{
    QImage bild = VollmondBild();
    MondSchattenZeichnen(bild, x, MondHimmelsfarbe(bild, Qt::black));
    return bild;
}

QImage sonnenuhr(float aufgang, float untergang)
{
    QImage bild(105, 105, QImage::Format_RGB32);
    QFont schrift;
    schrift.setPointSizeF(8.25);
    SonnenuhrZeichnen(aufgang, untergang, bild, schrift, Qt::white);
    return bild;
}

const QColor kTag(0, 255, 255);
const QColor kNacht(0, 0, 128);

// The colour of the dial at the hour, half-way out on the sectors' radius.
QColor bei(const QImage& bild, double stunde)
{
    // Radius 20 lies inside the sectors, short of the ticks and labels.
    const QPointF p = SonnenuhrPunkt(stunde, 20, QPointF(bild.width() / 2.0, bild.height() / 2.0));
    return bild.pixelColor(p.toPoint());
}

}  // namespace

TEST(MondBild, ShadowOnTheUnlitSide)
{
    const QImage voll = VollmondBild();
    const QColor himmel = MondHimmelsfarbe(voll, Qt::black);
    EXPECT_EQ(himmel, voll.pixelColor(0, 0));
    EXPECT_NE(voll.pixelColor(8, 15), himmel);
    EXPECT_NE(voll.pixelColor(23, 15), himmel);

    const QImage zunehmend = mond(25);  // lit on the right
    EXPECT_EQ(zunehmend.pixelColor(8, 15), himmel);
    EXPECT_NE(zunehmend.pixelColor(23, 15), himmel);

    const QImage abnehmend = mond(75);  // lit on the left
    EXPECT_NE(abnehmend.pixelColor(8, 15), himmel);
    EXPECT_EQ(abnehmend.pixelColor(23, 15), himmel);

    // At 0 and 100 even the centre is in shadow, while 50 leaves the full image unchanged.
    EXPECT_EQ(mond(0).pixelColor(15, 15), himmel);
    EXPECT_EQ(mond(100).pixelColor(15, 15), himmel);
    EXPECT_EQ(mond(50), voll);
    // An empty image yields the fallback colour.
    EXPECT_EQ(MondHimmelsfarbe(QImage(), Qt::gray), QColor(Qt::gray));
}

TEST(Sonnenuhr, DayAndNightSectors)
{
    const QImage gleich = sonnenuhr(6, 18);
    EXPECT_EQ(bei(gleich, 12), kTag);    // noon at the bottom
    EXPECT_EQ(bei(gleich, 9), kTag);
    EXPECT_EQ(bei(gleich, 0), kNacht);   // midnight at the top
    EXPECT_EQ(bei(gleich, 21), kNacht);
    EXPECT_EQ(gleich.pixelColor(52, 75), kTag);
    EXPECT_EQ(gleich.pixelColor(52, 30), kNacht);

    // Dawn brightens from blue to cyan in the hour before sunrise.
    const QColor dammerung = bei(gleich, 5.5);
    EXPECT_EQ(dammerung.red(), 0);
    EXPECT_EQ(dammerung.blue(), 255);
    EXPECT_NEAR(dammerung.green(), 128, 60);  // one pixel at this radius spans about 0.2 hours
    EXPECT_GT(bei(gleich, 5.9).green(), bei(gleich, 5.1).green());
    EXPECT_LT(bei(gleich, 18.9).green(), bei(gleich, 18.1).green());

    const QImage bild = sonnenuhr(8.61f, 15.92f);
    EXPECT_EQ(bei(bild, 12), kTag);
    EXPECT_EQ(bei(bild, 10), kTag);
    // The sunrise at 8.61 starts the ramp at 7.61, so 8 is 0.39 of the way: 0.39 × 255 ≈ 99.
    EXPECT_NEAR(bei(bild, 8).green(), 99, 15);
    EXPECT_EQ(bei(bild, 7.0), kNacht);
    EXPECT_EQ(bei(bild, 18), kNacht);

    // Ticks show between the sectors and the labels, except at 0, 6, 12 and 18.
    QFont schrift;
    schrift.setPointSizeF(8.25);
    const QFontMetricsF masse(schrift);
    const QPointF mitte(52.5, 52.5);
    // Midway between the sectors' edge and the hour labels, where the ticks are drawn.
    const double r = 52.5 - (masse.horizontalAdvance("88") + masse.horizontalAdvance("88 ")) / 2;
    const auto schwarzBei = [&](double stunde) {
        const QPoint p = SonnenuhrPunkt(stunde, r, mitte).toPoint();
        // The 3×3 neighbourhood allows for rounding that misses a one-pixel stroke.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (bild.pixelColor(p + QPoint(dx, dy)) == QColor(Qt::black))
                    return true;
        return false;
    };
    EXPECT_TRUE(schwarzBei(3));
    EXPECT_TRUE(schwarzBei(14));
    EXPECT_FALSE(schwarzBei(6));
    EXPECT_FALSE(schwarzBei(12));
}

TEST(Sonnenuhr, WrapsHoursAndDrawsNoDayWhenRiseIsAfterSet)
{
    float aufgang = 24.2f;
    float untergang = 24.5f;
    QImage bild(105, 105, QImage::Format_RGB32);
    // The hours are passed by reference and brought below 24 in place.
    SonnenuhrZeichnen(aufgang, untergang, bild, QFont(), Qt::white);
    EXPECT_NEAR(aufgang, 0.2f, 1e-5);
    EXPECT_NEAR(untergang, 0.5f, 1e-5);

    // When sunrise falls after sunset, no day sector is drawn.
    const QImage verkehrt = sonnenuhr(20, 4);
    EXPECT_EQ(bei(verkehrt, 12), kNacht);
    EXPECT_EQ(bei(verkehrt, 2), kNacht);
    EXPECT_NE(bei(verkehrt, 4.5), kTag);
}
