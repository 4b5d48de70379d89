#include "platform/gui/StatusPanel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace platform::gui {

QString StatusPanelLabel::sichtbarerText() const
{
    const int breite = contentsRect().width() - 2 * margin() - 2 * indent();
    return fontMetrics().elidedText(text(), m_auslassung, qMax(breite, 0));
}

void StatusPanelLabel::setAuslassung(Qt::TextElideMode auslassung)
{
    if (auslassung == m_auslassung)
        return;
    m_auslassung = auslassung;
    update();
}

void StatusPanelLabel::paintEvent(QPaintEvent* ereignis)
{
    QFrame::paintEvent(ereignis);
    QPainter maler(this);
    const QRect innen = contentsRect().adjusted(margin() + indent(), margin(), -margin() - indent(), -margin());
    style()->drawItemText(&maler, innen, int(alignment()), palette(), isEnabled(), sichtbarerText(),
                          foregroundRole());
}

bool StatusPanelLabel::event(QEvent* ereignis)
{
    if (ereignis->type() == QEvent::ToolTip && sichtbarerText() != text()) {
        QToolTip::showText(static_cast<QHelpEvent*>(ereignis)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(ereignis);
}

}  // namespace platform::gui
