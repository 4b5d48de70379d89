/*
 * Builds and runs the start splash. The constructor paints pixmaps into hidden labels, and
 * Form_Load then centres the window, picks one emblem and one picture of the day, and lays out the
 * shadowed title, the notice, the version line and the etched rule. A 200 ms timer drives
 * Zeit_Timer. Its first tick makes and shows the main window in the state captured at the first
 * show, and its second tick stops the timer and closes the splash. The quick path runs both ticks
 * inside Form_Load, and the uptime source is a replaceable function held in a static.
 */
#include "dialogs/Titel.h"

#include "library/FehlerMelden.h"
#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/Programmangaben.h"
#include "library/Statistik.h"
#include "library/SystemInfo.h"
#include "library/Ton.h"
#include "library/Version.h"
#include "library/gui/Steuerelemente.h"
#include "platform/Clock.h"
#include "platform/Keys.h"
#include "platform/Runtime.h"
#include "platform/gui/Gui.h"
#include "platform/gui/OhneTastatur.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

namespace dialogs {

using library::Fehlerfalle;
using library::gui::Benannt;
using platform::gui::twips;

namespace {

// The function-local static keeps a source set by setLaufzeitQuelle for the whole run; while it is
// empty, SekundenSeitSystemstart reads /proc/uptime.
std::function<double()>& laufzeitQuelle()
{
    static std::function<double()> quelle;
    return quelle;
}

// The pictures of the day, painted on 32 x 32 pixels.
QPixmap feierBild(int index)
{
    QPixmap bild(32, 32);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor gruen(30, 130, 40), braun(120, 70, 20), rot(200, 30, 30), gelb(250, 210, 40), weiss(250, 250, 250);
    // Indexes 0 to 8 match the values FeierBildIndex returns; any other index leaves the pixmap
    // fully transparent.
    switch (index) {
    case 0:  // Christmas tree
        p.setBrush(braun);
        p.drawRect(14, 25, 4, 6);
        p.setBrush(gruen);
        p.drawPolygon(QPolygon({QPoint(16, 2), QPoint(4, 26), QPoint(28, 26)}));
        p.setBrush(rot);
        for (const QPoint& kugel : {QPoint(12, 18), QPoint(20, 21), QPoint(17, 12)})
            p.drawEllipse(kugel, 2, 2);
        break;
    case 1:  // stocking
        p.setBrush(weiss);
        p.drawRect(10, 3, 12, 5);
        p.setBrush(rot);
        p.drawPolygon(QPolygon({QPoint(10, 8), QPoint(22, 8), QPoint(22, 22), QPoint(14, 29), QPoint(5, 29),
                                QPoint(5, 23), QPoint(10, 20)}));
        break;
    case 2:  // tree in leaf
        p.setBrush(braun);
        p.drawRect(14, 18, 4, 13);
        p.setBrush(QColor(80, 180, 60));
        p.drawEllipse(QPoint(16, 12), 12, 10);
        break;
    case 3:  // sun
        p.setPen(QPen(QColor(240, 160, 20), 2));
        for (int w = 0; w < 360; w += 45)
            p.drawLine(QLineF::fromPolar(15, w).translated(16, 16).p2(), QLineF::fromPolar(10, w).translated(16, 16).p2());
        p.setPen(Qt::NoPen);
        p.setBrush(gelb);
        p.drawEllipse(QPoint(16, 16), 8, 8);
        break;
    case 4: {  // umbrella
        p.setBrush(QColor(40, 80, 200));
        // Pie and arc angles are in sixteenths of a degree, so a start of 0 with a span of 180*16
        // gives the upper half.
        p.drawPie(QRect(3, 4, 26, 22), 0, 180 * 16);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(16, 15, 16, 27);
        p.drawArc(QRect(16, 24, 6, 6), 180 * 16, 180 * 16);
        break;
    }
    case 5:  // snowman
        p.setPen(QPen(Qt::gray, 1));
        p.setBrush(weiss);
        p.drawEllipse(QPoint(16, 23), 8, 8);
        p.drawEllipse(QPoint(16, 10), 6, 6);
        p.setBrush(Qt::black);
        p.drawRect(11, 1, 10, 4);
        break;
    case 6:  // candle
        p.setBrush(rot);
        p.drawRect(12, 12, 8, 18);
        p.setBrush(gelb);
        p.drawEllipse(QPoint(16, 7), 3, 5);
        break;
    case 7:  // champagne bottle with two glasses
        p.setBrush(QColor(20, 90, 40));
        p.drawRect(12, 10, 8, 20);
        p.drawRect(14, 3, 4, 8);
        p.setBrush(QColor(220, 200, 120));
        p.drawPolygon(QPolygon({QPoint(1, 12), QPoint(9, 12), QPoint(5, 20)}));
        p.drawPolygon(QPolygon({QPoint(23, 12), QPoint(31, 12), QPoint(27, 20)}));
        p.setPen(QPen(Qt::gray, 1));
        p.drawLine(5, 20, 5, 29);
        p.drawLine(27, 20, 27, 29);
        break;
    case 8:  // smiling face with a top hat
        p.setBrush(gelb);
        p.drawEllipse(QPoint(16, 20), 10, 10);
        p.setBrush(Qt::black);
        p.drawRect(9, 2, 14, 9);
        p.drawRect(5, 10, 22, 2);
        p.drawEllipse(QPoint(12, 18), 1, 2);
        p.drawEllipse(QPoint(20, 18), 1, 2);
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(Qt::NoBrush);
        // The arc starts at 200 degrees and spans 140, ending at 340, so it covers the lower part
        // of the circle and draws the smile.
        p.drawArc(QRect(10, 18, 12, 8), 200 * 16, 140 * 16);
        break;
    default:
        break;
    }
    return bild;
}

// The emblem: a calendar sheet with a bell, in many or in 16 colours.
QPixmap emblemBild(bool vieleFarben, int hoehe)
{
    QPixmap bild(98, hoehe);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    // Antialiasing is on only for the many-colour emblem; the 16-colour one also uses pure red and
    // yellow.
    p.setRenderHint(QPainter::Antialiasing, vieleFarben);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(6, 14, 86, hoehe - 20), 6, 6);
    p.setBrush(vieleFarben ? QColor(252, 136, 48) : QColor(255, 0, 0));
    p.drawRect(QRectF(6, 14, 86, 22));
    p.setBrush(Qt::gray);
    for (int x : {24, 74})
        p.drawRoundedRect(QRectF(x - 3, 6, 6, 16), 3, 3);
    p.setBrush(vieleFarben ? QColor(240, 200, 40) : QColor(255, 255, 0));
    QPainterPath glocke;
    glocke.moveTo(49, 46);
    glocke.cubicTo(33, 48, 35, 78, 29, 86);
    glocke.lineTo(69, 86);
    glocke.cubicTo(63, 78, 65, 48, 49, 46);
    p.drawPath(glocke);
    p.drawEllipse(QPointF(49, 90), 4, 4);
    return bild;
}

// The sparkle, a yellow star shown at a random place on the title.
QPixmap funkeBild()
{
    QPixmap funke(32, 32);
    funke.fill(Qt::transparent);
    QPainter maler(&funke);
    maler.setRenderHint(QPainter::Antialiasing);
    maler.setPen(Qt::NoPen);
    maler.setBrush(QColor(255, 230, 0));
    maler.drawPolygon(QPolygon({QPoint(16, 2), QPoint(19, 13), QPoint(30, 16), QPoint(19, 19), QPoint(16, 30),
                                QPoint(13, 19), QPoint(2, 16), QPoint(13, 13)}));
    maler.end();
    return funke;
}

}  // namespace

int FeierBildIndex(const QDate& tag)
{
    const int m = tag.month(), d = tag.day();
    const struct {
        int monat, von, bis, index;
    } tabelle[] = {{1, 1, 1, 7},   {3, 21, 21, 2},  {6, 21, 21, 3}, {9, 23, 23, 4},   {12, 21, 21, 5},
                   {12, 6, 6, 1},  {11, 29, 29, 8}, {12, 9, 23, 6}, {12, 24, 26, 0}, {12, 31, 31, 7}};
    for (const auto& t : tabelle) {
        if (m == t.monat && d >= t.von && d <= t.bis)
            return t.index;
    }
    return -1;
}

double SekundenSeitSystemstart()
{
    if (laufzeitQuelle())
        return laufzeitQuelle()();
    QFile f(QStringLiteral("/proc/uptime"));
    if (!f.open(QIODevice::ReadOnly))
        return 1e9;  // unknown: as if the system had long been up
    // The first space-separated field is taken, so "12345.67 98765.43" yields 12345.67. A line
    // that does not parse yields 0, which counts as a fresh start.
    return QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 0).toDouble();
}

void setLaufzeitQuelle(std::function<double()> quelle)
{
    laufzeitQuelle() = std::move(quelle);
}

Titel::Titel(std::function<QWidget*()> hauptfensterMachen) : QWidget(nullptr), m_machen(std::move(hauptfensterMachen))
{
    setObjectName(QStringLiteral("Titel"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    // With this attribute set, the close() in the second tick also destroys the splash.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips(5610), twips(3435));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    QFont schrift(QStringLiteral("Arial"));
    schrift.setStyleHint(QFont::SansSerif);
    schrift.setBold(true);
    schrift.setPointSizeF(39.75);
    setFont(schrift);

    // A 200 ms interval that calls Zeit_Timer; it is started only at the end of the constructor.
    Zeit = library::gui::Zeitgeber(this, QStringLiteral("Zeit"), 200, &Titel::Zeit_Timer);

    // The labels must exist before Form_Load, which positions and shows some of them.
    bilderAnlegen();

    QFont klein(QStringLiteral("MS Sans Serif"));
    klein.setStyleHint(QFont::SansSerif);
    klein.setPointSizeF(8.25);
    klein.setBold(false);
    bezInfoDo =
        Benannt<QLabel>(this, QStringLiteral("bezInfoDo"), QStringLiteral("Stelle Programmumgebung zusammen..."));
    bezInfoDo->setGeometry(twips(1560), twips(3120), twips(3975), twips(255));
    BezAutor = Benannt<QLabel>(this, QStringLiteral("BezAutor"));
    BezAutor->setGeometry(twips(120), twips(1320), twips(5415), twips(255));
    for (QLabel* l : {bezInfoDo, BezAutor}) {
        l->setFont(klein);
        l->setAlignment(Qt::AlignCenter);
    }

    Form_Load();
    // On the quick path Form_Load has already run both ticks and set m_entladen, so the timer
    // stays off.
    if (!m_entladen)
        Zeit->start();
}

void Titel::bilderAnlegen()
{
    // Emblem 0 is the many-colour sheet at 109 pixels high, and emblem 1 is the 16-colour sheet at
    // 104.
    for (int i = 0; i < 2; ++i) {
        auto* e = Benannt<QLabel>(this, QStringLiteral("Emblem_%1").arg(i));
        e->setPixmap(emblemBild(i == 0, i == 0 ? 109 : 104));
        e->setFixedSize(e->pixmap().size());
        e->hide();
        Emblem.push_back(e);
    }
    for (int i = 0; i < 9; ++i) {
        auto* b = Benannt<QLabel>(this, QStringLiteral("ImageFeier_%1").arg(i));
        b->setPixmap(feierBild(i));
        b->setFixedSize(32, 32);
        b->hide();
        ImageFeier.push_back(b);
    }
    Anzeige = Benannt<QLabel>(this, QStringLiteral("Anzeige"));
    Anzeige->setPixmap(funkeBild());
    Anzeige->setFixedSize(32, 32);
    Anzeige->hide();
}

void Titel::Form_Load()
{
    Fehlerfalle::still([this] {
        if (const QScreen* schirm = QGuiApplication::primaryScreen()) {
            const QRect r = schirm->geometry();
            // Centres the window on the primary screen, e.g. a 1920-wide screen and a 374-wide
            // window give x = 773.
            move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
        }
    });
    const double farben = library::FarbAnzahl();
    Fehlerfalle::still([&] {
        // Exactly 256 colours selects emblem 0, while the title below switches to its many-colour
        // palette only above 256.
        QLabel* e = Emblem[farben >= 256 ? 0 : 1];
        e->move(twips(180), height() - e->height() - twips(100));
        e->show();
    });
    Fehlerfalle::still([&] {
        library::Info::Ueberschrift u;
        u.text = QStringLiteral("Dorvex ") + QString::number(library::VersionHaupt);
        u.schrift = library::UeberschriftSchrift(font(), u.text, width(), this, 1600, 55);
        const QFontMetricsF masse(u.schrift, this);
        // Centres the title horizontally and vertically within the top 1200-twip band.
        u.position = QPointF((width() - masse.horizontalAdvance(u.text)) / 2, (twips(1200) - masse.height()) / 2);
        const bool vieleFarben = farben > 256;
        u.schatten = vieleFarben ? QColor(80, 80, 80) : QColor(128, 128, 128);
        u.farbe = vieleFarben ? QColor(252, 136, 48) : QColor(255, 0, 0);
        m_ueberschrift = u;
    });
    Fehlerfalle::still([this] {
        BezAutor->setText(library::CopyrightText(library::Urheberhinweis));
        // The notice stays on its one line, in a smaller size where the font is wide.
        QFont f = BezAutor->font();
        // Shrinks the font in steps of 0.25 point until the text fits the label width less 8
        // pixels or the size reaches 5 points, e.g. 8.25, then 8.0, then 7.75.
        while (f.pointSizeF() > 5
               && QFontMetricsF(f, BezAutor).horizontalAdvance(BezAutor->text()) > BezAutor->width() - 8)
            f.setPointSizeF(f.pointSizeF() - 0.25);
        BezAutor->setFont(f);
    });
    Fehlerfalle::still([this] {
        // The minor version is padded to 2 digits and the revision to 4, so 3, 7 and 42 read as
        // "3.07.0042".
        bezInfoDo->setText(QStringLiteral("Lade Programm Version 32-Bit ")
                           + QStringLiteral("%1.%2.%3")
                                 .arg(library::VersionHaupt)
                                 .arg(library::VersionNeben, 2, 10, QLatin1Char('0'))
                                 .arg(library::VersionRevision, 4, 10, QLatin1Char('0')));
    });
    // The rule sits 120 twips above the notice; the same y bounds the space in which the picture
    // of the day is centred vertically.
    const int y = BezAutor->y() - twips(120);
    m_rille = QLine(BezAutor->x(), y, BezAutor->x() + BezAutor->width(), y);
    Fehlerfalle::still([&] {
        const int index = FeierBildIndex(platform::heute());
        if (index < 0)
            return;
        QLabel* bild = ImageFeier[size_t(index)];
        bild->move(twips(120), (y - bild->height()) / 2);
        bild->show();
    });

    bool ueberspringen = false;
    Fehlerfalle::still([&] {
        // The quick path is taken when the TitelAus setting reads 1 or the system has been up for
        // less than 40 seconds.
        ueberspringen = platform::Val(library::IniLesen(library::ini::TitelAus)) == 1 || SekundenSeitSystemstart() < 40;
    });
    if (ueberspringen) {
        // The first call opens the main window and the second stops the timer, sets m_entladen and
        // closes. If Ctrl is held, the first call resets the count, the second call becomes the
        // opening tick, and the timer is then started.
        Zeit_Timer();
        Zeit_Timer();
    }
}

void Titel::showEvent(QShowEvent* ereignis)
{
    QWidget::showEvent(ereignis);
    if (m_ersteGroesse)
        return;
    // Only the first show captures the state; later shows leave the window as it is.
    m_ersteGroesse = true;
    // A start set to run minimized or maximized is meant for the main window.
    Fehlerfalle::still([this] {
        // The captured state is handed to the main window in the first tick, and the splash itself
        // is shown in its normal state.
        m_zustand = windowState();
        setWindowState(Qt::WindowNoState);
    });
}

void Titel::paintEvent(QPaintEvent* ereignis)
{
    QWidget::paintEvent(ereignis);
    QPainter maler(this);
    if (!m_ueberschrift.text.isEmpty())
        library::UeberschriftZeichnen(maler, m_ueberschrift);
    // A grey line with a white line one pixel below it gives the etched rule.
    maler.setPen(QColor(128, 128, 128));
    maler.drawLine(m_rille);
    maler.setPen(QColor(255, 255, 255));
    maler.drawLine(m_rille.translated(0, 1));
}

void Titel::Zeit_Timer()
{
    // The pause of the first tick handles events: no tick may run inside another.
    if (m_imTick)
        return;
    m_imTick = true;
    // The guard clears the flag on every way out of the tick, including an early return from a
    // step.
    const auto ende = qScopeGuard([this] { m_imTick = false; });
    library::Fehlerfalle falle(QStringLiteral("Es ist ein Fehler beim Aufbau des Titelbildes aufgetreten #")
                               + QString::number(m_zaehler + 1));
    m_zaehler += 1;
    falle.schritt([this] {
        // With Ctrl held on the first tick, the count drops back to 0, so the opening branch is
        // skipped and each following tick acts as the first again. The statistics therefore stay
        // on screen until Ctrl is released.
        if (platform::tastenZustand().strg && m_zaehler <= 1) {
            bezInfoDo->setText(library::StatistikAnzeigen(2));
            m_zaehler = 0;
        }
    });
    if (m_zaehler == 1) {
        falle.schritt([] { library::Warten(0.7f); });
        falle.schritt([this] {
            const int breite = width() - twips(600), hoehe = BezAutor->y() - twips(600);
            // The sparkle is placed at a random point scaled by platform::Rnd(), offset 300 twips
            // from the left and top, within the width and the area above the notice, each less 600
            // twips.
            Anzeige->move(int(breite * platform::Rnd()) + twips(300), int(hoehe * platform::Rnd()) + twips(300));
            Anzeige->show();
            Anzeige->repaint();
        });
        falle.schritt([this] {
            // A message of the start-up closed while no other window shows must not
            // end the program.
            const bool enden = QGuiApplication::quitOnLastWindowClosed();
            QGuiApplication::setQuitOnLastWindowClosed(false);
            const auto zurueck = qScopeGuard([enden] { QGuiApplication::setQuitOnLastWindowClosed(enden); });
            // The main window is made at most once, and only when a factory was given; an empty
            // factory leaves the splash without one.
            if (!m_hauptfenster && m_machen)
                m_hauptfenster = m_machen();
            if (m_hauptfenster) {
                m_hauptfenster->setWindowState(m_zustand);
                platform::gui::hauptfensterZeigen(m_hauptfenster);
            }
        });
        // The sparkle is shown again after the main window has been shown.
        falle.schritt([this] { Anzeige->show(); });
    } else if (m_zaehler == 2) {
        // The timer is stopped before closing, so no further tick reaches the widget that close()
        // deletes.
        Zeit->stop();
        m_entladen = true;
        close();
    }
}

}  // namespace dialogs
