#include "library/gui/FensterPosition.h"

#include "library/Fehlerfalle.h"
#include "library/Ini.h"
#include "platform/Runtime.h"
#include "platform/gui/Gui.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace library {

namespace {

double twipsWert(const QString& schluessel, double vorgabe)
{
    double wert = vorgabe;
    Fehlerfalle::still([&] { wert = platform::Val(IniLesen("", "", schluessel, vorgabe)); });
    return wert;
}

int pixel(double twips)
{
    return static_cast<int>(std::lround(twips / 15.0));
}

}  // namespace

void FensterPositionSetzen(QWidget* fenster, const QString& praefix)
{
    if (!fenster)
        return;
    const QScreen* bildschirm = fenster->screen() ? fenster->screen() : QGuiApplication::primaryScreen();
    if (!bildschirm)
        return;
    const double bh = platform::gui::inTwips(bildschirm->size().height());
    const double bb = platform::gui::inTwips(bildschirm->size().width());

    double h = twipsWert(praefix + QStringLiteral("Form_Höhe"), platform::gui::inTwips(fenster->height()));
    double w = twipsWert(praefix + QStringLiteral("Form_Weite"), platform::gui::inTwips(fenster->width()));
    double l = twipsWert(praefix + QStringLiteral("Form_Links"), -1);
    double t = twipsWert(praefix + QStringLiteral("Form_Oben"), -1);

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
    if (!(fenster->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) {
        fenster->move(pixel(l), pixel(t));
        fenster->resize(pixel(w), pixel(h));
    }
    QCoreApplication::processEvents();
}

}  // namespace library
