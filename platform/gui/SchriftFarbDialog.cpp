/*
 * Builds a dialog that sets Qt's font chooser inside itself as a plain child, above a colour
 * button and OK/Cancel. The colour lives in m_farbe and changes only through farbeSetzen, which
 * also redraws the button's swatch; wahl joins it with the chooser's current font.
 */
#include "platform/gui/SchriftFarbDialog.h"

#include "platform/gui/Gui.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform::gui {

SchriftFarbDialog::SchriftFarbDialog(const SchriftWahl& vorgabe, QWidget* eltern, const QString& titel)
    : QDialog(eltern), m_farbe(ausFarbwert(vorgabe.farbe))
{
    setObjectName(QStringLiteral("SchriftFarbDialog"));
    setWindowTitle(titel.isEmpty() ? QStringLiteral("Schrift und Farbe") : titel);

    // A family that is not installed shows as the one that stands in for it, not as
    // whatever the chooser falls back to.
    QFont schrift = alsFont(vorgabe);
    if (!QFontDatabase::families().contains(schrift.family(), Qt::CaseInsensitive))
        schrift.setFamily(QFontInfo(schrift).family());
    // Qt's font chooser without its own buttons, as a part of this dialog.
    Schrift = new QFontDialog(schrift, this);
    Schrift->setObjectName(QStringLiteral("Schrift"));
    Schrift->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // Qt::Widget turns the chooser from a window of its own into a child that the layout below
    // places inside this dialog.
    Schrift->setWindowFlags(Qt::Widget);

    auto* farbZeile = new QHBoxLayout;
    auto* farbText = new QLabel(QStringLiteral("Textfarbe:"), this);
    befFarbe = new QPushButton(QStringLiteral("&Farbe..."), this);
    befFarbe->setObjectName(QStringLiteral("befFarbe"));
    // Not auto-default, so Enter does not press it as the dialog's default while it has the focus.
    befFarbe->setAutoDefault(false);
    farbText->setBuddy(befFarbe);
    farbZeile->addWidget(farbText);
    farbZeile->addWidget(befFarbe);
    farbZeile->addStretch();
    connect(befFarbe, &QPushButton::clicked, this, &SchriftFarbDialog::befFarbe_Click);

    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* ganz = new QVBoxLayout(this);
    ganz->addWidget(Schrift);
    ganz->addLayout(farbZeile);
    ganz->addWidget(knoepfe);
    // Draws the first swatch; this must come after befFarbe exists, since farbeSetzen reads its
    // font metrics.
    farbeSetzen(m_farbe);
}

SchriftWahl SchriftFarbDialog::wahl() const
{
    return alsSchriftWahl(Schrift->currentFont(), alsFarbwert(m_farbe));
}

void SchriftFarbDialog::farbeSetzen(const QColor& farbe)
{
    m_farbe = farbe;
    // The button shows the colour as a small swatch.
    QPixmap muster(befFarbe->fontMetrics().height(), befFarbe->fontMetrics().height());
    muster.fill(m_farbe);
    QPainter rahmen(&muster);
    rahmen.setPen(palette().color(QPalette::WindowText));
    // The frame in the window text colour keeps a swatch close to the background visible; the -1
    // keeps its right and bottom edges inside the pixmap.
    rahmen.drawRect(muster.rect().adjusted(0, 0, -1, -1));
    befFarbe->setIcon(QIcon(muster));
}

void SchriftFarbDialog::befFarbe_Click()
{
    const QColor neu = QColorDialog::getColor(m_farbe, this, QStringLiteral("Textfarbe"));
    // An invalid colour means the chooser was cancelled, and the old colour stays.
    if (neu.isValid())
        farbeSetzen(neu);
}

}  // namespace platform::gui
