/*
 * A widget that owns an RGB32 image as its drawing surface and paints it at the top left over its
 * background colour. Callers draw into bild() and then call update(), or replace the image with
 * setBild. Paint, resize and both accessors first fit the image to the widget's size. Left clicks
 * and double clicks are turned into signals.
 */
#include "output/gui/Bild.h"

#include <QMouseEvent>
#include <QPainter>

namespace dorvex {

Bild::Bild(QWidget* parent) : QWidget(parent)
{
    // The surface covers the whole widget, so the window beneath needs no repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A 1×1 start means the surface is never a null image before the first resize.
    m_bild = QImage(1, 1, QImage::Format_RGB32);
    m_bild.fill(palette().color(backgroundRole()));
}

void Bild::setBild(const QImage& bild)
{
    m_bild = bild.convertToFormat(QImage::Format_RGB32);
    update();
}

void Bild::paintEvent(QPaintEvent*)
{
    groesseAnpassen();
    QPainter p(this);
    p.fillRect(rect(), palette().color(backgroundRole()));
    p.drawImage(0, 0, m_bild);
}

QImage& Bild::bild()
{
    groesseAnpassen();
    return m_bild;
}

const QImage& Bild::bild() const
{
    groesseAnpassen();
    return m_bild;
}

void Bild::groesseAnpassen() const
{
    // A widget of zero width or height keeps the old surface.
    if (m_bild.size() == size() || width() <= 0 || height() <= 0)
        return;
    QImage neu(size(), QImage::Format_RGB32);
    neu.fill(palette().color(backgroundRole()));
    QPainter p(&neu);
    // The old content is copied at the top left: growing keeps it whole, shrinking cuts off the
    // right and bottom.
    p.drawImage(0, 0, m_bild);
    p.end();
    m_bild = neu;
}

void Bild::resizeEvent(QResizeEvent*)
{
    groesseAnpassen();
}

void Bild::mousePressEvent(QMouseEvent* ereignis)
{
    if (ereignis->button() == Qt::LeftButton)
        emit geklickt();
}

void Bild::mouseDoubleClickEvent(QMouseEvent* ereignis)
{
    if (ereignis->button() == Qt::LeftButton)
        emit doppelGeklickt();
}

}  // namespace dorvex
