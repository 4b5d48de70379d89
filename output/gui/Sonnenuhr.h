#pragma once
// The 24-hour day dial: midnight at the top, noon at the bottom, the hours clockwise;
// day in cyan, an hour of dawn and of dusk shading between blue and cyan, night in
// dark blue, filled with radial lines every 0.003 hours.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>

namespace dorvex {

// The point of the time t (hours) at radius r around the centre.
QPointF SonnenuhrPunkt(double t, double r, const QPointF& mitte);

// Clears the picture to the background colour and draws the dial into it with the
// label font. A rise or set of 24 hours or more is reduced by 24, also in the
// caller's variable.
void SonnenuhrZeichnen(float& aufgang, float& untergang, QImage& bild, const QFont& schrift,
                       const QColor& hintergrund);

}  // namespace dorvex
