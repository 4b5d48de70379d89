/*
 * Produces tool-button icons by index. Indexes 0, 2, 38 and 39 map to the style's standard icons.
 * The other known indexes are drawn on a transparent 40 by 40 pixmap, with the palette's button
 * text colour as a 3-pixel pen and a bold 15-pixel font. An unknown index falls through both
 * switches and comes back as the empty transparent pixmap.
 */
#include "library/gui/Symbole.h"

#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>

namespace library::gui {

QIcon SymbolBild(int index, const QStyle* stil, const QPalette& farben)
{
    // The style's picture is returned first, so for these four indexes nothing is drawn.
    switch (index) {
    case 0: return stil->standardIcon(QStyle::SP_DialogCloseButton);
    case 2: return stil->standardIcon(QStyle::SP_DialogSaveButton);
    case 38: return stil->standardIcon(QStyle::SP_FileIcon);
    case 39: return stil->standardIcon(QStyle::SP_TrashIcon);
    default: break;
    }
    QPixmap bild(40, 40);
    // A new pixmap's content is undefined; the transparent fill keeps the background, and the
    // picture of an unknown index, see-through.
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    // The ink is taken from the palette passed in, so the drawings follow its colours rather than
    // a fixed black.
    const QColor tinte = farben.color(QPalette::ButtonText);
    p.setPen(QPen(tinte, 3));
    QFont schrift = p.font();
    schrift.setPixelSize(15);
    schrift.setBold(true);
    p.setFont(schrift);
    switch (index) {
    case 55:  // a printer
        p.drawRect(6, 16, 28, 14);
        p.drawRect(12, 6, 16, 10);
        // The paper (y 26 to 36) overlaps the printer body (y 16 to 30), so it is filled white
        // before its outline to hide the body's lower edge behind it.
        p.fillRect(12, 26, 16, 10, Qt::white);
        p.drawRect(12, 26, 16, 10);
        break;
    case 61:  // in order of the date
        p.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, QStringLiteral("1-9"));
        break;
    case 63:  // in order of the message
        p.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, QStringLiteral("A-Z"));
        break;
    case 64:  // a magnifier
        p.drawEllipse(6, 6, 20, 20);
        p.setPen(QPen(tinte, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(24, 24, 34, 34);
        break;
    case 27:  // a calendar sheet
        p.drawRect(6, 8, 28, 26);
        p.fillRect(6, 8, 28, 7, tinte);
        // x runs 13, 20 and 27: three column lines under the filled header strip, inside the
        // sheet's width of 6 to 34.
        for (int x = 13; x < 34; x += 7)
            p.drawLine(x, 18, x, 32);
        break;
    case 44:  // a note
        p.fillRect(7, 6, 26, 28, QColor(255, 236, 140));
        p.drawRect(7, 6, 26, 28);
        // y runs 14, 20 and 26: three ruled lines on the yellow note.
        for (int y = 14; y < 32; y += 6)
            p.drawLine(11, y, 29, y);
        break;
    case 54:  // a pen over a sheet: the appointment entry
        p.fillRect(6, 6, 22, 28, farben.color(QPalette::Base));
        p.drawRect(6, 6, 22, 28);
        p.setPen(QPen(tinte, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(18, 30, 34, 12);
        break;
    case 65:  // a telephone handset
        p.setPen(QPen(tinte, 7, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree: the thick round-capped arc starts at
        // 100° and sweeps 160°, through the left side of the circle.
        p.drawArc(QRect(8, 8, 26, 26), 100 * 16, 160 * 16);
        p.setPen(QPen(tinte, 3));
        // The brush is set so that the two ends of the handset come out as filled discs.
        p.setBrush(tinte);
        p.drawEllipse(QRect(6, 6, 9, 9));
        p.drawEllipse(QRect(27, 27, 9, 9));
        break;
    case 41:  // two sheets
        p.fillRect(6, 6, 20, 24, farben.color(QPalette::Base));
        p.drawRect(6, 6, 20, 24);
        // The second sheet is filled after the first is drawn, so it covers the first one's lower
        // right part and the two read as stacked.
        p.fillRect(14, 12, 20, 24, farben.color(QPalette::Base));
        p.drawRect(14, 12, 20, 24);
        break;
    default: break;
    }
    return QIcon(bild);
}

}  // namespace library::gui
