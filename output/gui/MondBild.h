#pragma once
// The moon picture: a 32 x 32 full moon on a dark sky, over which the unlit part of
// the disc is painted in the sky's colour.

#include <QColor>
#include <QImage>

namespace dorvex {

// The full moon, drawn to the geometry of the shadow (centre and radius width / 2.05).
QImage VollmondBild();

// The colour at (1, 1), the sky; `ersatz` when the picture has no such point.
QColor MondHimmelsfarbe(const QImage& bild, const QColor& ersatz);

// Paints the shadow of phase x (0 new moon, 50 full moon, 100 new moon) in the colour.
void MondSchattenZeichnen(QImage& bild, int x, const QColor& farbe);

}  // namespace dorvex
