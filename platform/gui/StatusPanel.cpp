#include "platform/gui/StatusPanel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace platform::gui {

QString StatusPanelLabel::sichtbarerText() const
{
    const int breite = qMax(contentsRect().width() - 2 * margin() - 2 * indent(), 0);
    const QFontMetrics masse = fontMetrics();
    const qsizetype name = text().lastIndexOf(QLatin1Char('/'));
    if (m_auslassung != Qt::ElideMiddle || name < 0 || masse.horizontalAdvance(text()) <= breite)
        return masse.elidedText(text(), m_auslassung, breite);
    // The file's name stays whole; what stands before it gives way in its middle.
    const QString ende = text().mid(name);
    const int vorne = breite - masse.horizontalAdvance(ende);
    if (vorne < masse.horizontalAdvance(QStringLiteral("M…M")))
        return masse.elidedText(text(), Qt::ElideLeft, breite);
    return masse.elidedText(text().left(name), Qt::ElideMiddle, vorne) + ende;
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
