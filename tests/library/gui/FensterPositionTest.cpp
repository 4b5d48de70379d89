#include "library/Ini.h"
#include "library/gui/FensterPosition.h"
#include "tests/support/DorvexTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

using namespace library;

class FensterPositionTest : public DorvexTest {};

TEST_F(FensterPositionTest, TheWindowStaysOnTheScreen)
{
    const QSize schirm = QGuiApplication::primaryScreen()->size();
    const int sb = schirm.width() * 15;   // twips
    const int sh = schirm.height() * 15;
    struct Fall {
        QString hoehe, weite, links, oben;  // empty: no key
        QRect erwartet;
        bool maximiert;
    };
    const int w = schirm.width() / 2, h = schirm.height() / 2;
    const Fall faelle[] = {
        // No keys: the size is kept and the window centred.
        {"", "", "", "", QRect((schirm.width() - w) / 2, (schirm.height() - h) / 2, w, h), false},
        // A width below 2000 twips becomes the screen width.
        {QString::number(h * 15), "1500", "300", "150", QRect(0, 10, schirm.width(), h), false},
        // A left edge that makes the window reach beyond the screen centres it; the top stays.
        {QString::number(h * 15), QString::number(w * 15), QString::number(sb - w * 15 + 15), "1500",
         QRect((schirm.width() - w) / 2, 100, w, h), false},
        {QString::number(sh), QString::number(sb), "0", "0", QRect(), true},
        {QString::number(sh + 100), QString::number(sb + 100), "", "", QRect(), true},
    };
    for (const Fall& f : faelle) {
        QWidget fenster;
        fenster.resize(w, h);
        const struct {
            const char* name;
            QString wert;
        } werte[] = {{"KalvomirForm_Höhe", f.hoehe}, {"KalvomirForm_Weite", f.weite},
                     {"KalvomirForm_Links", f.links}, {"KalvomirForm_Oben", f.oben}};
        for (const auto& k : werte) {
            if (!k.wert.isEmpty())
                IniSchreiben("", "", QString::fromUtf8(k.name), k.wert);
        }
        FensterPositionSetzen(&fenster, "Kalvomir");
        EXPECT_EQ(fenster.isMaximized(), f.maximiert) << f.weite.toStdString();
        if (!f.maximiert) {
            EXPECT_EQ(QRect(fenster.pos(), fenster.size()), f.erwartet) << f.weite.toStdString();
        }
        for (const auto& k : werte)
            IniSchreiben("", "", QString::fromUtf8(k.name), "");
    }
}

TEST_F(FensterPositionTest, TheWholeFrameComesOnTheFreeArea)
{
    const QRect frei = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        QRect vorher;
        QRect nachher;
    } faelle[] = {
        {QRect(frei.right() - 50, frei.bottom() - 40, 300, 200),
         QRect(frei.right() + 1 - 300, frei.bottom() + 1 - 200, 300, 200)},
        {QRect(frei.left() - 100, frei.top() - 30, 300, 200), QRect(frei.left(), frei.top(), 300, 200)},
        {QRect(frei.left() + 10, frei.top() + 20, frei.width() + 50, frei.height() + 80), frei},
        {QRect(frei.left() + 10, frei.top() + 20, 300, 200), QRect(frei.left() + 10, frei.top() + 20, 300, 200)},
    };
    for (const auto& f : faelle) {
        QWidget fenster;
        fenster.setGeometry(f.vorher);
        FensterGanzSichtbar(&fenster);
        EXPECT_EQ(fenster.frameGeometry(), f.nachher) << f.vorher.x() << "," << f.vorher.y();
    }

    // A window moved off the screen before it is shown comes back when it is shown.
    QWidget fenster;
    FensterGanzSichtbar(&fenster);
    fenster.setGeometry(frei.right() - 10, frei.top() + 10, 200, 100);
    fenster.show();
    QElapsedTimer uhr;
    uhr.start();
    while (!frei.contains(fenster.frameGeometry()) && uhr.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(frei.contains(fenster.frameGeometry()));
}

// A window minimised as soon as it is shown (the memo program starts as an icon) is
// fitted when the user brings it back.
TEST_F(FensterPositionTest, AWindowComingBackFromTheMinimisedStateIsFittedAgain)
{
    const QRect frei = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget fenster;
    fenster.setGeometry(frei.left() + 10, frei.top() + 10, 200, 100);
    FensterGanzSichtbar(&fenster);
    fenster.showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(fenster.isMinimized());
    // Meanwhile it stands below the screen's edge, as a frame that arrived late puts
    // it, and the fitting after its showing has long passed.
    fenster.move(frei.left() + 10, frei.bottom() - 40);
    const auto imBild = [&] { return frei.contains(fenster.frameGeometry()); };
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(imBild());

    fenster.showNormal();
    uhr.restart();
    while (!imBild() && uhr.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(imBild()) << fenster.frameGeometry().y() << "+" << fenster.frameGeometry().height();
}
