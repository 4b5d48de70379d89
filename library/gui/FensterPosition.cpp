/*
 * Restores a window's size and position from twips values in the settings, writes them back, and
 * keeps a window's whole frame on its screen's free area. FensterPositionSetzen reads the four
 * keys through twipsWert, corrects them against the screen, converts them with pixel and hands the
 * window to FensterGanzSichtbar. FensterGanzSichtbar fits the window at once with einpassen and
 * attaches one Einpasser that fits it again after later show and restore events.
 */
#include "library/gui/FensterPosition.h"

#include "library/Fehlerfalle.h"
#include "library/Ini.h"
#include "platform/Runtime.h"
#include "platform/gui/Gui.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace library {

namespace {

// Where reading or converting the key fails, the default stands.
double twipsWert(const QString& schluessel, double vorgabe)
{
    double wert = vorgabe;
    Fehlerfalle::still([&] { wert = platform::Val(IniLesen("", "", schluessel, vorgabe)); });
    return wert;
}

// At 15 twips a pixel, rounded: 3000 twips give 200 pixels.
int pixel(double twips)
{
    return static_cast<int>(std::lround(twips / 15.0));
}

// Maximised, minimised and full-screen windows are left to the window manager. The frame's margin
// is kept aside, so the client shrinks just enough for the whole frame to fit, though never below
// its minimum size.
void einpassen(QWidget* fenster)
{
    if (fenster->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    const QScreen* bildschirm = fenster->screen() ? fenster->screen() : QGuiApplication::primaryScreen();
    if (!bildschirm)
        return;
    const QRect frei = bildschirm->availableGeometry();
    const QRect rahmen = fenster->frameGeometry();
    const QSize rand = rahmen.size() - fenster->size();
    // A frame larger than the free area shrinks to it.
    const QSize innen(qMin(fenster->width(), frei.width() - rand.width()),
                      qMin(fenster->height(), frei.height() - rand.height()));
    if (innen != fenster->size())
        fenster->resize(innen.expandedTo(fenster->minimumSize()));
    const QSize ganz = fenster->size() + rand;
    // The position of a window is that of its frame.
    const int links = qBound(frei.left(), rahmen.left(), qMax(frei.left(), frei.right() + 1 - ganz.width()));
    const int oben = qBound(frei.top(), rahmen.top(), qMax(frei.top(), frei.bottom() + 1 - ganz.height()));
    if (QPoint(links, oben) != rahmen.topLeft())
        fenster->move(links, oben);
}

// Fits the window again when it is shown or comes back from the minimised state, and a
// few times in the moments after: the window manager puts its frame around the window
// without telling the window, and a window minimised at once is fitted only now.
class Einpasser : public QObject {
public:
    // Parented to the window, so it is deleted with it; FensterGanzSichtbar finds it by its object
    // name and attaches no second one.
    explicit Einpasser(QWidget* fenster) : QObject(fenster), m_fenster(fenster)
    {
        setObjectName(QStringLiteral("Einpasser"));
        fenster->installEventFilter(this);
        if (fenster->isVisible())
            nachZeigen();
    }

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        if (objekt != m_fenster)
            return false;
        if (ereignis->type() == QEvent::Show)
            nachZeigen();
        else if (ereignis->type() == QEvent::WindowStateChange && !m_fenster->isMinimized()
                 && (static_cast<QWindowStateChangeEvent*>(ereignis)->oldState() & Qt::WindowMinimized))
            nachZeigen();
        return false;
    }

private:
    void nachZeigen()
    {
        // With this object as context, a pending fit is dropped once the fitter is gone.
        for (const int ms : {0, 100, 400, 1500})
            QTimer::singleShot(ms, this, [this] { einpassen(m_fenster); });
    }

    QWidget* m_fenster;
};

}  // namespace

void FensterPositionSpeichern(const QWidget* fenster, const QString& praefix)
{
    if (!fenster || fenster->isMinimized())
        return;
    using platform::gui::inTwips;
    const std::pair<const char*, int> werte[] = {{"Form_Höhe", fenster->height()}, {"Form_Weite", fenster->width()},
                                                 {"Form_Links", fenster->x()}, {"Form_Oben", fenster->y()}};
    // Each write is guarded on its own, so one failure does not stop the others.
    for (const auto& wert : werte)
        Fehlerfalle::still([&] { IniSchreiben("", "", praefix + QString::fromUtf8(wert.first), inTwips(wert.second)); });
}

void FensterGanzSichtbar(QWidget* fenster)
{
    if (!fenster)
        return;
    einpassen(fenster);
    if (!fenster->findChild<QObject*>(QStringLiteral("Einpasser"), Qt::FindDirectChildrenOnly))
        new Einpasser(fenster);
}

void FensterPositionSetzen(QWidget* fenster, const QString& praefix)
{
    if (!fenster)
        return;
    const QScreen* bildschirm = fenster->screen() ? fenster->screen() : QGuiApplication::primaryScreen();
    if (!bildschirm)
        return;
    const double bh = platform::gui::inTwips(bildschirm->size().height());
    const double bb = platform::gui::inTwips(bildschirm->size().width());

    // Missing sizes default to the present size and positions to -1, which the checks below turn
    // into centring.
    double h = twipsWert(praefix + QStringLiteral("Form_Höhe"), platform::gui::inTwips(fenster->height()));
    double w = twipsWert(praefix + QStringLiteral("Form_Weite"), platform::gui::inTwips(fenster->width()));
    double l = twipsWert(praefix + QStringLiteral("Form_Links"), -1);
    double t = twipsWert(praefix + QStringLiteral("Form_Oben"), -1);

    // Example: on a screen 16200 twips high, a stored height of 1500 becomes 16200, and the top
    // then becomes (16200 − 16200) / 2 = 0.
    if (h > bh || h < 2000)
        h = bh;
    if (w > bb || w < 2000)
        w = bb;
    if (l + w > bb || l < 0)
        l = (bb - w) / 2;
    if (t + h > bh || t < 0)
        t = (bh - h) / 2;
    if (h == bh && w == bb)
        fenster->setWindowState(fenster->windowState() | Qt::WindowMaximized);
    // A maximised or minimised window keeps its state instead of the stored geometry.
    if (!(fenster->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) {
        fenster->move(pixel(l), pixel(t));
        fenster->resize(pixel(w), pixel(h));
    }
    FensterGanzSichtbar(fenster);
    // Lets the pending move, resize and state change take effect before the caller goes on.
    QCoreApplication::processEvents();
}

void UeberFensterZentrieren(QWidget* dialog, const QWidget* haupt)
{
    if (!dialog || !haupt)
        return;
    dialog->move(haupt->x() + (haupt->width() - dialog->width()) / 2,
                 haupt->y() + (haupt->height() - dialog->height()) / 2);
}

void DialogPlatzieren(QWidget* dialog, const QWidget* haupt)
{
    if (!dialog || !haupt)
        return;
    UeberFensterZentrieren(dialog, haupt);
    QPoint ort = dialog->pos();
    const QScreen* bildschirm = haupt->screen() ? haupt->screen() : QGuiApplication::primaryScreen();
    if (bildschirm) {
        const QSize flaeche = bildschirm->size();
        // Clamped against the main window's screen size; the final qMax keeps the corner at 0 or
        // more, so a dialog larger than the screen sticks out at the right or bottom.
        if (ort.x() + dialog->width() > flaeche.width())
            ort.setX(flaeche.width() - dialog->width());
        if (ort.y() + dialog->height() > flaeche.height())
            ort.setY(flaeche.height() - dialog->height());
    }
    dialog->move(qMax(ort.x(), 0), qMax(ort.y(), 0));
    dialog->setWindowIcon(haupt->windowIcon());
}

}  // namespace library
