/*
 * Paints the panel text itself. umbrochen splits a text into line pieces, sichtbareZeilen picks
 * broken lines, an end cut or a middle cut, and both paintEvent and the tooltip work from that.
 * StatusZeilen puts the fixed panels at the right and Status in what is left. anordnungFuer works
 * out from a width whether Status needs a row of its own and how many lines. anordnen applies that
 * to the present size and keeps one shared row until the bar has grown.
 */
#include "platform/gui/StatusPanel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace platform::gui {

namespace {

// The room between two panels and between two rows.
constexpr int kAbstand = 3;

// The text in the pieces that fill lines of that width, broken at blanks (a word wider
// than a line anywhere); the pieces keep their blanks, so that together they are the text.
QStringList umbrochen(const QString& text, const QFont& schrift, QPaintDevice* geraet, int breite)
{
    QTextLayout satz(text, schrift, geraet);
    QTextOption art;
    art.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    satz.setTextOption(art);
    QStringList stuecke;
    satz.beginLayout();
    for (QTextLine zeile = satz.createLine(); zeile.isValid(); zeile = satz.createLine()) {
        // A width of zero or less is raised to one pixel, so each line is still given a positive
        // width.
        zeile.setLineWidth(std::max(breite, 1));
        // Pieces are cut from the text by position, so blanks at line ends stay in them and
        // joining them gives the text back.
        stuecke.append(text.mid(zeile.textStart(), zeile.textLength()));
    }
    satz.endLayout();
    // Where the layout yields no line, the whole text stands as one piece, so callers always get
    // at least one.
    return stuecke.isEmpty() ? QStringList{text} : stuecke;
}

}  // namespace

int StatusPanelLabel::rand() const
{
    const QMargins m = contentsMargins();
    return m.left() + m.right() + 2 * margin() + 2 * indent();
}

int StatusPanelLabel::innenBreite() const
{
    return qMax(width() - rand(), 0);
}

QStringList StatusPanelLabel::sichtbareZeilen() const
{
    const int breite = innenBreite();
    const QFontMetrics masse = fontMetrics();
    if (bricht()) {
        const int innen = contentsRect().height() - 2 * margin();
        if (innen < masse.height())
            return {QString()};
        // The first line takes the font's height, each further one its line spacing; e.g. inner
        // height 40, height 14, spacing 16 gives 1 + 26/16 = 2 lines.
        const int platz = 1 + (innen - masse.height()) / masse.lineSpacing();
        QStringList zeilen = umbrochen(text(), font(), const_cast<StatusPanelLabel*>(this), breite);
        if (zeilen.size() <= platz)
            return zeilen;
        // The last line that fits takes everything from its piece onward, cut with "…"; e.g. five
        // pieces with room for two keep piece one and put pieces two to five, elided, in line two.
        const QString rest = QStringList(zeilen.mid(platz - 1)).join(QString());
        zeilen.resize(platz - 1);
        zeilen.append(masse.elidedText(rest, Qt::ElideRight, breite));
        return zeilen;
    }
    const qsizetype name = text().lastIndexOf(QLatin1Char('/'));
    // Plain elision unless a middle cut is wanted, the text has a "/", and it is too wide.
    if (m_auslassung != Qt::ElideMiddle || name < 0 || masse.horizontalAdvance(text()) <= breite)
        return {masse.elidedText(text(), m_auslassung, breite)};
    // The file's name stays whole; what stands before it gives way in its middle.
    const QString ende = text().mid(name);
    const int vorne = breite - masse.horizontalAdvance(ende);
    // Where the name leaves less room than "M…M" before it, the text is cut at its left instead,
    // which keeps its end.
    if (vorne < masse.horizontalAdvance(QStringLiteral("M…M")))
        return {masse.elidedText(text(), Qt::ElideLeft, breite)};
    return {masse.elidedText(text().left(name), Qt::ElideMiddle, vorne) + ende};
}

QString StatusPanelLabel::sichtbarerText() const
{
    // Joined without a separator, since the pieces keep their blanks; event compares this with
    // text() to decide on the tooltip.
    return sichtbareZeilen().join(QString());
}

void StatusPanelLabel::setAuslassung(Qt::TextElideMode auslassung)
{
    if (auslassung == m_auslassung)
        return;
    m_auslassung = auslassung;
    update();
}

void StatusPanelLabel::setUmbrechen(bool umbrechen)
{
    m_umbrechen = umbrechen;
    update();
}

int StatusPanelLabel::zeilenBei(int breite) const
{
    const int innen = breite - rand();
    return int(umbrochen(text(), font(), const_cast<StatusPanelLabel*>(this), innen).size());
}

int StatusPanelLabel::hoeheFuer(int zeilen) const
{
    const QFontMetrics masse = fontMetrics();
    const QMargins m = contentsMargins();
    // E.g. font height 14, spacing 16, three lines, no margins: 14 + 2 × 16 = 46.
    return masse.height() + (zeilen - 1) * masse.lineSpacing() + m.top() + m.bottom() + 2 * margin();
}

void StatusPanelLabel::paintEvent(QPaintEvent* ereignis)
{
    // Only the frame is painted by the base class; QLabel's own text painting is left out, so the
    // cut lines drawn below show.
    QFrame::paintEvent(ereignis);
    QPainter maler(this);
    const QRect innen = contentsRect().adjusted(margin() + indent(), margin(), -margin() - indent(), -margin());
    const QStringList zeilen = sichtbareZeilen();
    if (zeilen.size() == 1) {
        style()->drawItemText(&maler, innen, int(alignment()), palette(), isEnabled(), zeilen.first(),
                              foregroundRole());
        return;
    }
    const QFontMetrics masse = fontMetrics();
    const int hoehe = masse.height() + int(zeilen.size() - 1) * masse.lineSpacing();
    // The block of lines is centred vertically, or starts at the top where it is taller than the
    // room.
    int oben = innen.top() + qMax(0, (innen.height() - hoehe) / 2);
    const int waagerecht = int(alignment() & Qt::AlignHorizontal_Mask);
    for (const QString& zeile : zeilen) {
        const QRect platz(innen.left(), oben, innen.width(), masse.height());
        style()->drawItemText(&maler, platz, waagerecht | Qt::AlignVCenter, palette(), isEnabled(),
                              zeile.trimmed(), foregroundRole());
        oben += masse.lineSpacing();
    }
}

bool StatusPanelLabel::event(QEvent* ereignis)
{
    if (ereignis->type() == QEvent::ToolTip && sichtbarerText() != text()) {
        QToolTip::showText(static_cast<QHelpEvent*>(ereignis)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(ereignis);
}

StatusZeilen::StatusZeilen(QWidget* eltern) : QWidget(eltern)
{
    setObjectName(QStringLiteral("StatusZeilen"));
    // An ignored horizontal policy keeps the status text's width from widening the bar.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void StatusZeilen::panelHinzufuegen(QLabel* panel)
{
    panel->setParent(this);
    auto* status = dynamic_cast<StatusPanelLabel*>(panel);
    // Only a StatusPanelLabel named "Status" takes the free width; any other label counts as
    // fixed.
    if (status && panel->objectName() == QLatin1String("Status")) {
        m_status = status;
        m_status->setUmbrechen(true);
    } else {
        m_feste.append(panel);
    }
    panel->show();
    anordnen();
}

int StatusZeilen::festeBreite() const
{
    int breite = 0;
    for (const QLabel* p : m_feste)
        if (!p->isHidden())
            breite += p->sizeHint().width() + kAbstand;
    return breite;
}

StatusZeilen::Anordnung StatusZeilen::anordnungFuer(int breite) const
{
    Anordnung a;
    for (const QLabel* p : m_feste)
        a.zeilenHoehe = qMax(a.zeilenHoehe, p->sizeHint().height());
    if (m_status)
        a.zeilenHoehe = qMax(a.zeilenHoehe, m_status->hoeheFuer(1));
    a.hoehe = a.zeilenHoehe;
    if (!m_status)
        return a;
    const int frei = breite - festeBreite();
    // Status stays beside the others when it does not break, or when no own row is forced and the
    // free width holds its minimum width and its text on one line.
    if (!m_status->bricht()
        || (!m_eigeneZeile && frei >= m_status->minimumWidth() && m_status->zeilenBei(frei) <= 1))
        return a;
    // Lines are counted at the whole width, since the own row spans the bar, and limited to
    // 1..kMaxZeilen; a text of five lines gets three.
    a.statusZeilen = std::clamp(m_status->zeilenBei(breite), 1, kMaxZeilen);
    // Without fixed panels there is no second row, and Status only grows taller.
    a.eigeneZeile = !m_feste.isEmpty();
    a.hoehe = m_status->hoeheFuer(a.statusZeilen) + (a.eigeneZeile ? kAbstand + a.zeilenHoehe : 0);
    return a;
}

int StatusZeilen::heightForWidth(int breite) const
{
    return anordnungFuer(breite).hoehe;
}

QSize StatusZeilen::sizeHint() const
{
    const int status = m_status ? qMax(m_status->minimumWidth(), m_status->sizeHint().width()) : 0;
    return {festeBreite() + status, heightForWidth(width())};
}

QSize StatusZeilen::minimumSizeHint() const
{
    return {m_status ? m_status->minimumWidth() : 0, heightForWidth(width())};
}

bool StatusZeilen::event(QEvent* ereignis)
{
    // A panel's new text asks for a new layout.
    if (ereignis->type() == QEvent::LayoutRequest)
        anordnen();
    return QWidget::event(ereignis);
}

void StatusZeilen::resizeEvent(QResizeEvent* ereignis)
{
    QWidget::resizeEvent(ereignis);
    anordnen();
}

void StatusZeilen::setEigeneZeile(bool immer)
{
    m_eigeneZeile = immer;
    anordnen();
}

void StatusZeilen::anordnen()
{
    Anordnung a = anordnungFuer(width());
    const int gewuenscht = a.hoehe;
    // A row of its own that the bar has no room for yet: the rows it has room for, or none.
    if (height() < a.hoehe && !(a.eigeneZeile && height() >= m_status->hoeheFuer(1) + kAbstand + a.zeilenHoehe))
        a = Anordnung{false, 1, a.zeilenHoehe, a.zeilenHoehe};
    const int zeileOben = a.eigeneZeile ? height() - a.zeilenHoehe : 0;
    const int zeileHoehe = a.eigeneZeile ? a.zeilenHoehe : height();
    // The fixed panels stand at the right, as in a status bar; where they are wider than the
    // bar, from its left.
    int x = qMax(0, width() - festeBreite() + kAbstand);
    if (m_status && !a.eigeneZeile)
        m_status->setGeometry(0, 0, qMax(0, x - kAbstand), height());
    else if (m_status)
        m_status->setGeometry(0, 0, width(), a.eigeneZeile ? zeileOben - kAbstand : height());
    for (QLabel* p : m_feste) {
        if (p->isHidden())
            continue;
        const int breite = p->sizeHint().width();
        p->setGeometry(x, zeileOben, breite, zeileHoehe);
        x += breite + kAbstand;
    }
    // Only a changed wanted height calls updateGeometry, so the parent asks heightForWidth again
    // and the bar can grow without repeated requests for the same height.
    if (gewuenscht != m_hoehe) {
        m_hoehe = gewuenscht;
        updateGeometry();
    }
}

}  // namespace platform::gui
