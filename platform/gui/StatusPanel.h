#pragma once
// A panel of a keyed status bar. A text wider than the panel ends in "…" and shows
// in full as the panel's tooltip, so that a long help text stays readable.

#include <QLabel>

namespace platform::gui {

class StatusPanelLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The text as the panel shows it: whole, or cut with "…" to the panel's width.
    QString sichtbarerText() const;

protected:
    void paintEvent(QPaintEvent* ereignis) override;
    bool event(QEvent* ereignis) override;
};

}  // namespace platform::gui
