/*
 * Edits a copy of the main window's message in a large, resizable plain-text editor. The
 * constructor builds the editor, OK and Cancel, three font-size buttons, a hidden check box that
 * records a cancel, a three-panel status bar and a timer, then Form_Load sizes and places the
 * dialog over the main window. ZoomTextZeigen copies the text, selection and font into the editor,
 * runs the dialog modally and afterwards reads the check box to decide whether the text goes back.
 * While the dialog is open, the timer keeps the status panels current and each resize moves the
 * buttons and stretches the editor.
 */
#include "dialogs/ZoomText.h"

#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/gui/FensterPosition.h"
#include "library/gui/Steuerelemente.h"
#include "mainwin/Main.h"
#include "platform/Clock.h"
#include "platform/Hilfsfunktionen.h"
#include "platform/Runtime.h"
#include "platform/gui/Gui.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>

namespace dialogs {

using library::Fehlerfalle;
using library::gui::Benannt;
using platform::gui::twips;

namespace {

// The design layout in twips.
constexpr int kRand = 120;
constexpr int kKnopfBreite = 1215;
constexpr int kKnopfHoehe = 495;

}  // namespace

// Every control and the status bar exist before Form_Load runs, because Form_Load reads Text's
// font and ends with ZeitInfo_Timer, which writes into the status panels.
ZoomText::ZoomText(QWidget* hauptfenster) : QDialog(hauptfenster)
{
    setObjectName(QStringLiteral("ZoomText"));
    setWindowTitle(QStringLiteral("Zoom"));
    setSizeGripEnabled(true);

    Text = Benannt<kalvomir::MeldungsFeld>(this, QStringLiteral("Text"));
    Text->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text->setGeometry(twips(kRand), twips(kRand), twips(6000), twips(3000));
    // Key presses in the editor pass through eventFilter first, so Ctrl+D and Ctrl+U can be taken
    // before the editor handles them.
    Text->installEventFilter(this);

    befOk = Benannt<QPushButton>(this, QStringLiteral("befOk"), QStringLiteral("&Ok"));
    befOk->setGeometry(twips(6240), twips(120), twips(kKnopfBreite), twips(kKnopfHoehe));
    befAbbrechen = Benannt<QPushButton>(this, QStringLiteral("befAbbrechen"), QStringLiteral("&Abbrechen"));
    befAbbrechen->setGeometry(twips(6240), twips(720), twips(kKnopfBreite), twips(kKnopfHoehe));
    connect(befOk, &QPushButton::clicked, this, &ZoomText::befOk_Click);
    connect(befAbbrechen, &QPushButton::clicked, this, &ZoomText::befAbbrechen_Click);

    // One row per font button, in the order befFontSize_Click expects: 0 smaller, 1 larger, 2
    // twelve points. SP_CustomBase marks the button without an icon, which shows its text instead.
    const struct {
        const char* text;
        const char* tipp;
        QStyle::StandardPixmap bild;
    } knoepfe[] = {{"", "Schrift kleiner", QStyle::SP_ArrowDown},
                   {"", "Schrift größer", QStyle::SP_ArrowUp},
                   {"12", "Schriftgröße auf 12", QStyle::SP_CustomBase}};
    for (int i = 0; i < 3; ++i) {
        auto* k = Benannt<QPushButton>(this, QStringLiteral("befFontSize_%1").arg(i), knoepfe[i].text);
        k->setToolTip(QString::fromUtf8(knoepfe[i].tipp));
        if (knoepfe[i].bild != QStyle::SP_CustomBase)
            k->setIcon(style()->standardIcon(knoepfe[i].bild));
        // The size buttons never take the keyboard focus, so a click leaves the editor's caret and
        // selection where they are.
        k->setFocusPolicy(Qt::NoFocus);
        connect(k, &QPushButton::clicked, this, [this, i] { befFontSize_Click(i); });
        befFontSize.push_back(k);
    }

    // Never shown; it only carries the outcome to ZoomTextZeigen, which reads it after exec
    // returns. OK clears it and Cancel ticks it.
    Abbruch = Benannt<QCheckBox>(this, QStringLiteral("Abbruch"));
    Abbruch->hide();

    StatusBar = new QStatusBar(this);
    // Status, Position and Prozent are the keys that panel and panelSetzen look up.
    platform::gui::statusPanelsAnlegen(StatusBar, {{"Status", "Allgemeiner Hinweis"},
                                                   {"Position", "Aktuelle Position"},
                                                   {"Prozent", "Auslastung der Eingabe"}});
    StatusBar->setSizeGripEnabled(false);

    // Calls ZeitInfo_Timer at an interval of 750, so the status bar follows typing and caret
    // moves.
    ZeitInfo = library::gui::Zeitgeber(this, QStringLiteral("ZeitInfo"), 750, &ZoomText::ZeitInfo_Timer);
    ZeitInfo->start();

    Form_Load(hauptfenster);
}

void ZoomText::Form_Load(QWidget* haupt)
{
    if (haupt)
        Fehlerfalle::still([&] { resize(haupt->width() * 9 / 10, haupt->height() * 9 / 10); });
    Fehlerfalle::still([this] {
        QFont f = Text->font();
        // The stored size is in hundredths of a point, as befOk_Click writes it: 1050 gives 10.5
        // points.
        f.setPointSizeF(platform::Val(library::IniLesen(library::ini::ZoomFntSize)) / 100);
        Text->setFont(f);
    });
    Fehlerfalle::still([&] { library::DialogPlatzieren(this, haupt); });
    // Fills the status bar at once instead of waiting for the first tick.
    ZeitInfo_Timer();
}

QString ZoomText::panel(const QString& schluessel) const
{
    return platform::gui::panelText(StatusBar, schluessel);
}

QString ZoomText::panelTipp(const QString& schluessel) const
{
    const auto* p = StatusBar->findChild<QLabel*>(schluessel);
    return p ? p->toolTip() : QString();
}

void ZoomText::panelSetzen(const QString& schluessel, const QString& text, const QString& tipp)
{
    // An unknown key changes nothing, and an empty tip keeps the panel's present tooltip.
    if (auto* p = StatusBar->findChild<QLabel*>(schluessel)) {
        p->setText(text);
        if (!tipp.isEmpty())
            p->setToolTip(tipp);
    }
}

void ZoomText::befOk_Click()
{
    // Stores the current size times 100 as a whole number, so 10.5 points becomes 1050, the form
    // Form_Load reads back.
    library::IniSchreiben(library::ini::ZoomFntSize, platform::Format(Text->font().pointSizeF() * 100, "0"));
    // When unticked, ZoomTextZeigen copies the text back; done ends the modal exec with Accepted.
    Abbruch->setChecked(false);
    hide();
    done(QDialog::Accepted);
}

void ZoomText::befAbbrechen_Click()
{
    // When ticked, ZoomTextZeigen discards the edited text; the font size is not stored on this
    // path.
    Abbruch->setChecked(true);
    hide();
    done(QDialog::Rejected);
}

void ZoomText::closeEvent(QCloseEvent* ereignis)
{
    // The close box hands the edited text back, as OK does.
    ereignis->ignore();
    // The event is ignored above because befOk_Click hides the dialog and ends it through done.
    befOk_Click();
}

void ZoomText::reject()
{
    // Escape and every other reject path run the Cancel handler, so Abbruch is ticked and the text
    // is discarded.
    befAbbrechen_Click();
}

void ZoomText::befFontSize_Click(int index)
{
    QFont f = Text->font();
    // The size the font really shows, as the text box reports it.
    const double s0 = QFontInfo(f).pointSizeF();
    // Index 2 sets twelve points directly. An index outside 0 to 2 changes nothing, but the focus
    // still goes back to the editor.
    if (index == 2) {
        f.setPointSizeF(12);
        Text->setFont(f);
    } else if (index == 0 || index == 1) {
        // Up to the next size that the font really shows; a size it cannot reach
        // (below one or beyond a few hundred points) leaves it as it is.
        const double schritt = index == 0 ? -0.1 : 0.1;
        // Walks in steps of 0.1 from the shown size until QFontInfo reports a different one. If a
        // font showed only whole points, the tries 10.1, 10.2 … from 10 would keep showing 10
        // until a size shown as 11 is reached, and that size is then set.
        for (double groesse = s0 + schritt; groesse >= 1 && groesse <= 400; groesse += schritt) {
            f.setPointSizeF(groesse);
            if (!qFuzzyCompare(QFontInfo(f).pointSizeF(), s0)) {
                Text->setFont(f);
                break;
            }
        }
    }
    Text->setFocus();
}

bool ZoomText::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == Text && ereignis->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(ereignis);
        // Ctrl must be held without Alt.
        const bool strg = (taste->modifiers() & Qt::ControlModifier) && !(taste->modifiers() & Qt::AltModifier);
        if (strg && (taste->key() == Qt::Key_D || taste->key() == Qt::Key_U)) {
            const QString maske = taste->key() == Qt::Key_D ? QStringLiteral("dd.mm.yyyy") : QStringLiteral("hh:nn");
            // Inserts the current date (Ctrl+D) or time (Ctrl+U) in the given mask, followed by a
            // blank, at the caret. Returning true keeps the editor from handling the key itself.
            Text->insertPlainText(platform::Format(platform::jetzt(), maske) + QLatin1Char(' '));
            return true;
        }
    }
    return QDialog::eventFilter(objekt, ereignis);
}

void ZoomText::ZeitInfo_Timer()
{
    // Counted as the text box of a form holds the text: a line break is CR LF.
    const QString t = Text->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const qsizetype n = t.size();
    const int cursor = Text->textCursor().selectionStart();
    // Converts the caret position in the LF text to the CR LF text by adding one for each line
    // break before it. For ab, line break, cd with the caret before c (3), t has n = 6, s is 4,
    // and t.left(5) holds one CR LF, so the line is 2 and the position is 5.
    const qsizetype s = cursor + Text->toPlainText().left(cursor).count(QLatin1Char('\n'));
    const qsizetype zeile = 1 + platform::InCount(t.left(s + 1), QStringLiteral("\r\n"));
    // Capped at n, so a caret at the very end shows n / n.
    const qsizetype pos = qMin(s + 1, n);
    QString text = QStringLiteral("keine Eingaben"), tipp = text;
    if (n > 0) {
        text = QStringLiteral(" %1. Zeile,  %2 / %3 Zeichen ").arg(zeile).arg(pos).arg(n);
        tipp = QStringLiteral("%1. Zeile   %2 / %3 Zeichen").arg(zeile).arg(pos).arg(n);
    }
    // Written only when the position text changed, so an unchanged panel is not rewritten on each
    // tick.
    if (panel(QStringLiteral("Position")) != text)
        panelSetzen(QStringLiteral("Position"), text, tipp);
    // A maximum length of 0 is raised to 1 so there is no division by zero; 250 characters of a
    // maximum of 1000 give the value 25.
    const int laenge = qMax(Text->maxLength(), 1);
    panelSetzen(QStringLiteral("Prozent"), platform::Format(double(n) * 100 / laenge, QStringLiteral("0\\%")));
    panelSetzen(QStringLiteral("Status"), QStringLiteral("Bereit"));
}

void ZoomText::resizeEvent(QResizeEvent* ereignis)
{
    QDialog::resizeEvent(ereignis);
    Form_Resize();
}

void ZoomText::Form_Resize()
{
    // h is the height above the status bar, which is pinned to the bottom at its preferred height.
    const int w = width(), h = height() - StatusBar->sizeHint().height();
    StatusBar->setGeometry(0, h, width(), StatusBar->sizeHint().height());
    // The buttons and the editor width are adjusted only while the dialog is wider than three
    // button widths; when it is narrower, they keep their last places.
    if (3 * befOk->width() < w) {
        // The right margin equals the editor's left margin, Text->x().
        befOk->move(w - befOk->width() - Text->x(), befOk->y());
        befAbbrechen->move(befOk->x(), befAbbrechen->y());
        // The font buttons split the OK button's width into thirds, ordered smaller, twelve,
        // larger from left to right.
        const int drittel = befOk->width() / 3;
        const int oben = twips(1560), hoehe = twips(375);
        befFontSize[0]->setGeometry(befOk->x(), oben, drittel, hoehe);
        befFontSize[2]->setGeometry(befOk->x() + drittel, oben, drittel, hoehe);
        befFontSize[1]->setGeometry(befOk->x() + 2 * drittel, oben, drittel, hoehe);
        // The editor width is what remains after the left margin, the gap, the right margin and
        // the button column.
        Text->resize(w - 3 * Text->x() - befOk->width(), Text->height());
    }
    // The editor fills the height above the status bar with equal top and bottom margins, but only
    // while that height exceeds three button heights.
    if (3 * befOk->height() < h)
        Text->resize(Text->width(), h - 2 * Text->y());
}

void ZoomTextZeigen(kalvomir::Main& haupt)
{
    // The dialog lives on the stack with the main window as parent and is destroyed when this
    // function returns.
    ZoomText zoom(&haupt);
    kalvomir::MeldungsFeld* meldung = haupt.STMeldung;
    zoom.Text->setMaxLength(meldung->maxLength());
    zoom.Text->setPlainText(meldung->toPlainText());
    QTextCursor auswahl = zoom.Text->textCursor();
    // The anchor is set first and then the position with KeepAnchor, so the selection and its
    // direction match the message field.
    auswahl.setPosition(meldung->textCursor().anchor());
    auswahl.setPosition(meldung->textCursor().position(), QTextCursor::KeepAnchor);
    zoom.Text->setTextCursor(auswahl);
    // Only family, size, bold and italic are taken from the field onto the editor's font.
    QFont f = zoom.Text->font();
    f.setFamily(meldung->font().family());
    f.setPointSizeF(meldung->font().pointSizeF());
    f.setBold(meldung->font().bold());
    f.setItalic(meldung->font().italic());
    zoom.Text->setFont(f);
    zoom.setWindowTitle(QStringLiteral("Zoom (Dorvex-Meldung für den ") + haupt.STDatum->text() + QLatin1Char(')'));
    zoom.exec();
    // A cancelled dialog leaves the field untouched; otherwise the edited text replaces it and
    // TerminAuswaehlen(0) is called.
    if (!zoom.Abbruch->isChecked()) {
        meldung->setPlainText(zoom.Text->toPlainText());
        haupt.TerminAuswaehlen(0);
    }
}

}  // namespace dialogs
