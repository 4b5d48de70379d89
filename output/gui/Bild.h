#pragma once
// A picture box: a drawing surface of its own size that keeps what was drawn on it
// across repaints of the window.

#include <QImage>
#include <QWidget>

namespace dorvex {

class Bild : public QWidget {
    Q_OBJECT

public:
    explicit Bild(QWidget* parent = nullptr);

    // The drawing surface, as large as the widget; show the changes with update().
    QImage& bild();
    const QImage& bild() const;
    void setBild(const QImage& bild);
    int ScaleWidth() const { return bild().width(); }
    int ScaleHeight() const { return bild().height(); }

signals:
    void geklickt();
    void doppelGeklickt();

protected:
    void paintEvent(QPaintEvent* ereignis) override;
    void resizeEvent(QResizeEvent* ereignis) override;
    void mousePressEvent(QMouseEvent* ereignis) override;
    void mouseDoubleClickEvent(QMouseEvent* ereignis) override;

private:
    // Keeps the surface as large as the widget, also while the widget is hidden.
    void groesseAnpassen() const;

    mutable QImage m_bild;
};

}  // namespace dorvex
