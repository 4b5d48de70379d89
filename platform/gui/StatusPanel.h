#pragma once
// A panel of a keyed status bar. A text wider than the panel ends in "…", or, where
// its end matters (a path that ends in a file's name), loses its middle; it shows in
// full as the panel's tooltip, so that a long help text stays readable.

#include <QLabel>

namespace platform::gui {

class StatusPanelLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The text as the panel shows it: whole, or cut with "…" to the panel's width.
    QString sichtbarerText() const;
    // Where a text too wide is cut: at its end (the default), or in its middle, where
    // the part after its last "/" stays whole as far as the panel holds it.
    void setAuslassung(Qt::TextElideMode auslassung);

protected:
    void paintEvent(QPaintEvent* ereignis) override;
    bool event(QEvent* ereignis) override;

private:
    Qt::TextElideMode m_auslassung = Qt::ElideRight;
};

}  // namespace platform::gui
