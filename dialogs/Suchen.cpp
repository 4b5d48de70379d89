/*
 * The find dialog is kept as a child of the main window and reused by SuchenZeigen. Its combo box
 * history is stored in the INI key Suche. BefSuche_Click runs TextSuchen over the main window's
 * display lines from the current selection and stores the result in the hidden label Rueckgabe.
 * SuchenZeigen reads that label after exec to select the appointment. Writing "auto" into the
 * label before showing makes Form_Paint search at once. A timer keeps the search button enabled
 * only while there is text.
 */
#include "dialogs/Suchen.h"

#include "dialogs/Textsuche.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/IniSchluessel.h"
#include "library/forms/Monatsblatt.h"
#include "library/gui/Listen.h"
#include "library/gui/Steuerelemente.h"
#include "mainwin/Main.h"
#include "mainwin/Termine.h"
#include "platform/Bildschirm.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Runtime.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace dialogs {

using library::gui::Benannt;

namespace {

constexpr int kHilfeThema = library::hilfe::TextSuchen;

}  // namespace

Suchen::Suchen(kalvomir::Main& haupt) : QDialog(&haupt), m_haupt(haupt)
{
    setObjectName(QStringLiteral("Suchen"));
    setWindowTitle(QStringLiteral("Terminsuche"));

    auto* rahmen2 = Benannt<QGroupBox>(this, QStringLiteral("Rahmen2"), QStringLiteral("Suche nach"));
    KomSuche = library::gui::EingabeKombi(rahmen2, QStringLiteral("KomSuche"));
    // Wide enough for 24 characters of text.
    KomSuche->setMinimumContentsLength(24);
    BefSucheDatum = Benannt<QPushButton>(rahmen2, QStringLiteral("BefSucheDatum"), QStringLiteral("Suche nach &Datum"));
    auto* suchZeile = new QHBoxLayout(rahmen2);
    suchZeile->addWidget(KomSuche, 1);
    suchZeile->addWidget(BefSucheDatum);

    auto* rahmen1 = Benannt<QGroupBox>(this, QStringLiteral("Rahmen1"), QStringLiteral("Suchrichtung"));
    auto* richtung = new QHBoxLayout(rahmen1);
    const char* const texte[] = {"abwärts", "aufwärts"};
    for (int i = 0; i < 2; ++i) {
        OptRichtung[i] = Benannt<QRadioButton>(rahmen1, QStringLiteral("OptRichtung_%1").arg(i), texte[i]);
        richtung->addWidget(OptRichtung[i]);
    }
    // Downwards is the start direction; a dialog that is kept retains the user's later choice.
    OptRichtung[0]->setChecked(true);
    richtung->addStretch();

    BefSuche = Benannt<QPushButton>(this, QStringLiteral("BefSuche"), QStringLiteral("&Suchen"));
    // As the default button, Suchen is pressed by Enter.
    BefSuche->setDefault(true);
    BefAbbruch = Benannt<QPushButton>(this, QStringLiteral("BefAbbruch"), QStringLiteral("&Abbrechen"));
    // A hidden label used as a return slot that SuchenZeigen reads once exec ends.
    Rueckgabe = Benannt<QLabel>(this, QStringLiteral("Rückgabe"));
    Rueckgabe->hide();

    auto* knoepfe = new QVBoxLayout;
    knoepfe->addWidget(BefSuche);
    knoepfe->addWidget(BefAbbruch);
    knoepfe->addStretch();
    auto* links = new QVBoxLayout;
    links->addWidget(rahmen2);
    links->addWidget(rahmen1);
    auto* ganz = new QHBoxLayout(this);
    ganz->addLayout(links, 1);
    ganz->addLayout(knoepfe);

    connect(BefSuche, &QPushButton::clicked, this, &Suchen::BefSuche_Click);
    connect(BefSucheDatum, &QPushButton::clicked, this, &Suchen::BefSucheDatum_Click);
    connect(BefAbbruch, &QPushButton::clicked, this, &Suchen::BefAbbruch_Click);
    // Zeit_Timer is handed to the timer to keep the Suchen button in step with the text.
    Zeit = library::gui::Zeitgeber(this, QStringLiteral("Zeit"), 200, &Suchen::Zeit_Timer);
    Zeit->start();

    Form_Load();
}

void Suchen::Form_Load()
{
    adjustSize();
    const QWidget& h = m_haupt;
    // Centres the dialog over the main window, then pulls it back onto the screen. With the main
    // window at x 1000 and width 800 and the dialog 400 wide, x is 1200; on a screen 1500 wide,
    // 1200 + 400 exceeds the width, so x becomes 1100. Negative positions are clamped to 0 last.
    QPoint ort(h.x() + (h.width() - width()) / 2, h.y() + (h.height() - height()) / 2);
    if (const QScreen* schirm = h.screen() ? h.screen() : QGuiApplication::primaryScreen()) {
        const QSize flaeche = schirm->size();
        if (ort.x() + width() > flaeche.width())
            ort.setX(flaeche.width() - width());
        if (ort.y() + height() > flaeche.height())
            ort.setY(flaeche.height() - height());
    }
    move(qMax(ort.x(), 0), qMax(ort.y(), 0));
    setWindowIcon(h.windowIcon());
    // Loads the history stored by BefSuche_Click, split on ";".
    library::TextZuListe(KomSuche->model(), library::IniLesen(library::ini::Suche), QStringLiteral(";"));
    // Starts with an empty text rather than the first history entry.
    KomSuche->setEditText(QString());
    // Sets the button state at once instead of waiting for the first timer tick.
    Zeit_Timer();
}

void Suchen::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    // What the window does at its painting runs once it is on the screen.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            Form_Paint();
    });
}

void Suchen::Form_Paint()
{
    // "auto" from SuchenZeigen starts the search unasked; otherwise "-1" is set, so a cancel
    // reports no result.
    if (Rueckgabe->text() == QLatin1String("auto"))
        BefSuche_Click();
    else
        Rueckgabe->setText(QStringLiteral("-1"));
}

void Suchen::BefSuche_Click()
{
    // Held in an optional so it can be released before the message box appears.
    std::optional<platform::SanduhrWache> sanduhr(std::in_place);
    KomSuche->setFocus();
    const QString text = KomSuche->currentText();
    // Moves the text into the history, limited to nine entries, and stores it at once.
    library::ListeVerlaufAktualisieren(KomSuche, 9);
    library::IniSchreiben(library::ini::Suche, library::ListeZuText(KomSuche->model(), QStringLiteral(";")));

    // TextSuchen gets the display lines, the current selection, the text, the upward flag and the
    // literal flag; a negative result means no match.
    const qsizetype treffer = TextSuchen(m_haupt.Liste->ListeAnzeige(), m_haupt.Liste->anzeigeAuswahl(), text,
                                         OptRichtung[1]->isChecked(), Woertlich);
    // What the user types next is a pattern again.
    Woertlich = false;
    sanduhr.reset();
    if (treffer >= 0) {
        // A match of 12 is stored as " 12", which SuchenZeigen converts back with Val.
        Rueckgabe->setText(QLatin1Char(' ') + QString::number(treffer));
        hide();
        done(QDialog::Accepted);
        return;
    }
    // After a failed search the dialog stays open for another try.
    platform::MsgBox(QStringLiteral("Suche nach »") + text + QStringLiteral("« war erfolglos."),
                     platform::vbExclamation | platform::vbOKOnly);
    Rueckgabe->setText(QStringLiteral("-1"));
}

void Suchen::BefSucheDatum_Click()
{
    const QString datum
        = library::Monatsblatt::DatumWaehlen(this, QStringLiteral("Nach welchem Datum soll gesucht werden?"),
                                             platform::Format(platform::heute(), QStringLiteral("dd.mm.yyyy")));
    // An empty answer leaves the search text unchanged.
    if (!datum.isEmpty())
        KomSuche->setEditText(datum);
    KomSuche->setFocus();
}

void Suchen::BefAbbruch_Click()
{
    // Focus returns to the text before hiding, so the next show starts there.
    KomSuche->setFocus();
    hide();
    done(QDialog::Rejected);
}

void Suchen::closeEvent(QCloseEvent* ereignis)
{
    ereignis->ignore();
    BefAbbruch_Click();
}

void Suchen::reject()
{
    BefAbbruch_Click();
}

void Suchen::keyPressEvent(QKeyEvent* ereignis)
{
    if (ereignis->key() == Qt::Key_F1) {
        library::HilfeAnzeigen(m_haupt.HilfeDatei, kHilfeThema);
        return;
    }
    QDialog::keyPressEvent(ereignis);
}

void Suchen::Zeit_Timer()
{
    BefSuche->setEnabled(!KomSuche->currentText().isEmpty());
}

void SuchenZeigen(kalvomir::Main& haupt)
{
    // The dialog stays loaded with the main window, so its history, text and
    // direction are there at the next search.
    auto* dialog = haupt.findChild<Suchen*>(QStringLiteral("Suchen"), Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = new Suchen(haupt);
    // Only one automatic search per request, since the flag is reset to 0 here.
    if (!haupt.LetzterSuchtext.isEmpty() && haupt.SucheWiederholen == 1) {
        dialog->KomSuche->setEditText(haupt.LetzterSuchtext);
        dialog->Rueckgabe->setText(QStringLiteral("auto"));
        dialog->Woertlich = haupt.SucheWoertlich;
        haupt.SucheWiederholen = 0;
    }
    dialog->exec();
    // The text is kept as the last search text even when the dialog was cancelled.
    haupt.LetzterSuchtext = dialog->KomSuche->currentText();
    const QString rueckgabe = dialog->Rueckgabe->text();
    // "-1" means cancelled or no match; "auto" remains if the dialog closed before Form_Paint ran.
    if (rueckgabe == QLatin1String("-1") || rueckgabe == QLatin1String("auto"))
        return;
    // Val reads " 12" as 12; the index becomes current, then the selection, and the appointment is
    // shown.
    haupt.Liste->setAktuellerIndex(int(platform::Val(rueckgabe)));
    haupt.Liste->anzeigeAuswahlSetzen(haupt.Liste->AktuellerIndex());
    haupt.TerminAnzeigen();
}

}  // namespace dialogs
