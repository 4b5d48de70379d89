/*
 * Draws the 24-hour day dial into a picture. It clears the picture and draws thin hour lines and
 * the four labels. It then fills the day, dawn, dusk and night with radial lines from the centre,
 * each placed by SonnenuhrPunkt.
 */
#include "output/gui/Sonnenuhr.h"

#include "platform/Bildschirm.h"
#include "platform/Runtime.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace dorvex {

namespace {

constexpr double kPi = 3.141592654;
// 2π / 24 ≈ 0.2618 radians, that is 15 degrees of the dial per hour.
constexpr double kStunde = 360 * kPi / 180 / 24;
constexpr double kSchritt = 0.003;

}  // namespace

QPointF SonnenuhrPunkt(double t, double r, const QPointF& mitte)
{
    // The angle is measured from noon: t = 12 gives a = 0, straight down; t = 6 gives 90 degrees,
    // to the right; t = 0 gives 180 degrees, straight up.
    const double a = (12 - t) * kStunde;
    return {mitte.x() + r * std::sin(a), mitte.y() + r * std::cos(a)};
}

void SonnenuhrZeichnen(float& aufgang, float& untergang, QImage& bild, const QFont& schrift,
                       const QColor& hintergrund)
{
    platform::SanduhrWache sanduhr;
    // The reduction writes back through the reference, so the caller keeps the reduced time.
    if (aufgang >= 24)
        aufgang -= 24;
    if (untergang >= 24)
        untergang -= 24;

    const double breite = bild.width();
    const double hoehe = bild.height();
    const QPointF mitte(breite / 2, hoehe / 2);
    QPainter p(&bild);
    p.fillRect(bild.rect(), hintergrund);
    p.setFont(schrift);
    const QFontMetricsF masse(schrift);
    const auto textBreite = [&](const QString& t) { return masse.horizontalAdvance(t); };
    const double textHoehe = masse.height();

    // The radius leaves room for a two-digit label at the rim.
    const double r1 = mitte.x() - textBreite(QStringLiteral("88"));
    p.setPen(QColor(0, 0, 0));
    for (int h = 0; h < 24; ++h)
        if (h % 6 != 0)
            p.drawLine(mitte, SonnenuhrPunkt(h, r1, mitte));

    // Text is placed by its top left corner, as the picture's print position is.
    const auto drucke = [&](double x, double y, const QString& t) { p.drawText(QPointF(x, y + masse.ascent()), t); };
    drucke((breite - textBreite(QStringLiteral("88"))) / 2, 0, QStringLiteral("24"));
    drucke((breite - textBreite(QStringLiteral("88"))) / 2, hoehe - textHoehe, QStringLiteral("12"));
    drucke(0, (hoehe - textHoehe) / 2, QStringLiteral("18"));
    drucke(breite - textBreite(QStringLiteral("8 ")), (hoehe - textHoehe) / 2, QStringLiteral("6"));

    // Shorter by one more blank, so the coloured sectors stay clear of the labels.
    const double r2 = mitte.x() - textBreite(QStringLiteral("88 "));
    const auto sektor = [&](float von, float bis, const auto& farbe) {
        // At steps of 0.003 hours an hour of the dial gets about 333 lines.
        for (double t = von; t <= bis; t += kSchritt) {
            p.setPen(farbe(t));
            p.drawLine(mitte, SonnenuhrPunkt(t, r2, mitte));
        }
    };
    const float auf = aufgang;
    const float unter = untergang;
    sektor(auf, unter, [](double) { return QColor(0, 255, 255); });
    // At dawn green rises from 0 to 255 over the hour before sunrise; with a rise at 6, t = 5.5
    // gives about 128.
    sektor(auf - 1, auf, [&](double t) {
        return QColor(0, int(qBound(0.0, platform::Round((t - auf + 1) * 255), 255.0)), 255);
    });
    sektor(unter, unter + 1, [&](double t) {
        return QColor(0, int(qBound(0.0, platform::Round(255 - (t - unter) * 255), 255.0)), 255);
    });
    // Night runs from an hour after sunset to an hour before the next sunrise, 24 hours on; sin
    // and cos repeat every 24 hours, so such times land on the right places.
    sektor(unter + 1, auf + 23, [](double) { return QColor(0, 0, 128); });
}

}  // namespace dorvex
