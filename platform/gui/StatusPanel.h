#pragma once
// A panel of a keyed status bar. A text wider than the panel ends in "…" (or is cut
// in its middle, where its end matters, as a file's name at the end of a path) and
// shows in full as the panel's tooltip, so that a long help text stays readable.

#include <QLabel>

namespace platform::gui {

class StatusPanelLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The text as the panel shows it: whole, or cut with "…" to the panel's width.
    QString sichtbarerText() const;
    // Where a text too wide is cut: at its end (the default) or in its middle.
    void setAuslassung(Qt::TextElideMode auslassung);

protected:
    void paintEvent(QPaintEvent* ereignis) override;
    bool event(QEvent* ereignis) override;

private:
    Qt::TextElideMode m_auslassung = Qt::ElideRight;
};

}  // namespace platform::gui
