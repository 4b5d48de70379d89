/*
 * Draws the moon picture: a shaded full moon with four grey seas on a dark blue 32 x 32 sky, and
 * over it the shadow lines of a phase in a colour the caller gives, such as the sky's as read back
 * from pixel (1, 1).
 */
#include "output/gui/MondBild.h"

#include "output/Mondphase.h"

#include <QPainter>
#include <QRadialGradient>

namespace dorvex {

QImage VollmondBild()
{
    constexpr int seite = 32;
    QImage bild(seite, seite, QImage::Format_RGB32);
    bild.fill(QColor(0, 0, 64));
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF mitte(seite / 2.05, seite / 2.05);
    const double r = seite / 2.05;
    // The gradient's centre sits 3 pixels up and left of the disc's, so the brightest part of the
    // moon is its upper left.
    QRadialGradient licht(mitte - QPointF(3, 3), r * 1.3);
    licht.setColorAt(0, QColor(255, 253, 235));
    licht.setColorAt(1, QColor(214, 210, 188));
    p.setPen(Qt::NoPen);
    p.setBrush(licht);
    p.drawEllipse(mitte, r, r);
    // A few grey seas, so that it reads as the moon.
    p.setBrush(QColor(178, 176, 160));
    p.drawEllipse(QPointF(mitte.x() - 5, mitte.y() - 4), 4.5, 3.5);
    p.drawEllipse(QPointF(mitte.x() + 4, mitte.y() - 6), 3.0, 2.5);
    p.drawEllipse(QPointF(mitte.x() + 2, mitte.y() + 3), 3.5, 2.5);
    p.drawEllipse(QPointF(mitte.x() - 3, mitte.y() + 7), 2.0, 1.5);
    return bild;
}

QColor MondHimmelsfarbe(const QImage& bild, const QColor& ersatz)
{
    // (1, 1) lies about 20.6 pixels from the disc's centre at (15.6, 15.6), beyond its radius of
    // 15.6, so on a full-size picture it is sky.
    if (!bild.valid(1, 1))
        return ersatz;
    return bild.pixelColor(1, 1);
}

void MondSchattenZeichnen(QImage& bild, int x, const QColor& farbe)
{
    QPainter p(&bild);
    p.setPen(QPen(farbe, 1));
    // The lines come from the phase and the picture's size; each is drawn 1 pixel wide.
    for (const QLineF& linie : MondSchattenLinien(x, bild.width(), bild.height()))
        p.drawLine(linie);
}

}  // namespace dorvex
