/*
 * Builds and runs the dialog that sets up the appointment-list printout: the constructor lays out
 * the controls, then Form_Load fills them from today and the stored settings. A ten-second timer
 * and each change of the start day, period or end day keep the end day in step, and the option
 * handlers empty the working list Liste and the preview so that neither shows an outdated period.
 * Preview and print both rebuild Liste through FillDruckListe from the main window's records.
 * Printing runs one DruckListeKopieDrucken per copy inside a print run. In an automatic print run
 * the first showing starts the printout once by itself.
 */
#include "printing/Drucken.h"

#include "library/Fehlerfalle.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/IniSchluessel.h"
#include "library/NurLesen.h"
#include "library/forms/Monatsblatt.h"
#include "library/forms/PrinterSet.h"
#include "library/gui/FensterPosition.h"
#include "library/gui/Schrift.h"
#include "library/gui/Steuerelemente.h"
#include "library/gui/TextDruck.h"
#include "mainwin/Main.h"
#include "platform/Befehlszeile.h"
#include "platform/Bildschirm.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Runtime.h"
#include "platform/gui/Drucker.h"
#include "printing/DruckListe.h"
#include "store/DatumIntervall.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>


namespace printing {

namespace {

using library::Fehlerfalle;
using library::IniLesen;
using library::IniSchreiben;
using library::gui::Benannt;

constexpr int kHilfeKontext = library::hilfe::Terminliste;
// The preview shows no more of the list.
constexpr int kVorschauZeichen = 30000;

// The day format of both day fields and of the stored day of the last printout; FillDruckListe
// reads the field captions back through CDate.
QString datumText(const QDate& d)
{
    return platform::Format(d, QStringLiteral("dd.mm.yyyy"));
}

// A day shown as a field that a click changes.
QLabel* tagFeld(QWidget* eltern, const QString& name)
{
    auto* feld = Benannt<QLabel>(eltern, name);
    feld->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    feld->setAlignment(Qt::AlignCenter);
    // Wide enough for a sample one digit longer than a dd.mm.yyyy date, plus 12 pixels, so no date
    // caption is clipped.
    feld->setMinimumWidth(feld->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    // The hand cursor marks the field as clickable; the click itself arrives through eventFilter,
    // as a label has no click signal.
    feld->setCursor(Qt::PointingHandCursor);
    return feld;
}

// A horizontal scroll bar used as a small counter: single and page steps of 1 make every click
// move the value by exactly one, as from 1 to 2 pages.
QScrollBar* schieber(QWidget* eltern, const QString& name, int von, int bis)
{
    auto* s = Benannt<QScrollBar>(eltern, name, Qt::Horizontal);
    s->setRange(von, bis);
    s->setSingleStep(1);
    s->setPageStep(1);
    s->setMinimumWidth(110);
    return s;
}

// The key's number as the scroll bar's value; one outside its range is refused, as
// the control refused it, or in an automatic run taken as the key's default.
void schieberSetzen(QScrollBar* s, const library::IniSchluessel& schluessel)
{
    // mnuSetupSave writes these numbers with a leading blank, as ' 3', so the stored text goes
    // through Val and CInt before WertFuerSteuerelement checks it against the bar's range.
    const int wert = platform::CInt(platform::Val(IniLesen(schluessel)));
    s->setValue(library::WertFuerSteuerelement(wert, s->minimum(), s->maximum(), schluessel,
                                               platform::automatischerDruckLauf()));
}

}  // namespace

// Controls first, then Form_Load, which places the dialog and fills the controls that
// steuerelementeAnlegen created; the property carries the same help context that F1 opens.
Drucken::Drucken(kalvomir::Main& haupt) : QDialog(&haupt), m_haupt(haupt)
{
    setObjectName(QStringLiteral("Drucken"));
    setWindowTitle(QStringLiteral("Termin-Liste drucken"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setProperty("HelpContextID", kHilfeKontext);
    steuerelementeAnlegen();
    Form_Load();
}

Drucken::~Drucken()
{
    // Hidden while it is still whole: the focus leaving the period box reports the box's
    // text as chosen, which runs this dialog's handler.
    hide();
}

// Lays the frames and buttons into one area under the menu bar and fixes the dialog to that size;
// the preview is made outside that area and hidden, so it only appears once BefVorschau_Click
// widens the dialog. Signals are connected only after every control exists.
void Drucken::steuerelementeAnlegen()
{
    Menue = Benannt<QMenuBar>(this, QStringLiteral("Menue"));
    mnuSetup = library::gui::MenueAnlegen(Menue, "mnuSetup", "&Einstellungen");
    mnuSetupSave = library::gui::MenueEintrag(mnuSetup, "mnuSetupSave", "Jetzt &sichern", {}, this,
                                              &Drucken::mnuSetupSave_Click);
    // A read-only run changes no settings.
    mnuSetupSave->setEnabled(!library::NurLesen());

    m_flaeche = Benannt<QWidget>(this, QStringLiteral("Flaeche"));
    druckbereichAnlegen();
    druckoptionenAnlegen();

    QHBoxLayout* knoepfe = knopfZeileAnlegen();

    auto* ganz = new QVBoxLayout(m_flaeche);
    ganz->addWidget(Rahmen2);
    ganz->addWidget(Rahmen1);
    ganz->addLayout(knoepfe);
    // The area must take its final size before its width and height set the menu and the dialog
    // below.
    m_flaeche->adjustSize();

    const int menueHoehe = Menue->sizeHint().height();
    Menue->setGeometry(0, 0, m_flaeche->width(), menueHoehe);
    m_flaeche->move(0, menueHoehe);
    // A fixed size: only the preview ever widens the dialog.
    setFixedSize(m_flaeche->width(), menueHoehe + m_flaeche->height());

    Text = Benannt<QPlainTextEdit>(this, QStringLiteral("Text"));
    Text->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text->setReadOnly(true);
    Text->setTabChangesFocus(true);
    // Just past the right edge of the narrow dialog, level with the Druckbereich frame, so it
    // fills the half that the preview adds.
    Text->move(width(), menueHoehe + Rahmen2->y());
    Text->hide();
    Text->installEventFilter(this);

    // Every ten seconds Zeit_Timer derives the end day afresh, so a period typed into the box
    // shows its end day even when the box reports no choice.
    Zeit = library::gui::Zeitgeber(this, QStringLiteral("Zeit"), 10000, &Drucken::Zeit_Timer);
    Zeit->start();

    // Labels give no click signal; eventFilter turns a left-button release on either day into its
    // picker.
    TDruckenAb->installEventFilter(this);
    BDruckenBis->installEventFilter(this);
    connect(BefVorschau, &QPushButton::clicked, this, &Drucken::BefVorschau_Click);
    connect(BefAbbruch, &QPushButton::clicked, this, &Drucken::BefAbbruch_Click);
    connect(BefOk, &QPushButton::clicked, this, &Drucken::befOk_Click);
    connect(KDruckenBis, &QComboBox::activated, this, &Drucken::KDruckenBis_Click);
    connect(ODruckenAlleTage, &QCheckBox::toggled, this, &Drucken::ODruckenAlleTage_Click);
    connect(TDruckenLeerzeilen, &QScrollBar::valueChanged, this, &Drucken::TDruckenLeerzeilen_Change);
    connect(TDruckenMaxSeiten, &QScrollBar::valueChanged, this, &Drucken::TDruckenMaxSeiten_Change);
    // valueChanged fires only on a change, so these calls give both captions their first text for
    // the bars' initial values.
    TDruckenMaxSeiten_Change();
    TDruckenLeerzeilen_Change();

    auto* hilfe = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(hilfe, &QShortcut::activated, this, [this] {
        Fehlerfalle::still([this] { library::HilfeAnzeigen(m_haupt.HilfeDatei, kHilfeKontext); });
    });
}

void Drucken::druckbereichAnlegen()
{
    Rahmen2 = Benannt<QGroupBox>(m_flaeche, QStringLiteral("Rahmen2"), QStringLiteral("Druckbereich"));
    Bezeichnung5 = Benannt<QLabel>(Rahmen2, QStringLiteral("Bezeichnung5"), QStringLiteral("Drucken ab dem"));
    TDruckenAb = tagFeld(Rahmen2, QStringLiteral("TDruckenAb"));
    Bezeichnung1 = Benannt<QLabel>(Rahmen2, QStringLiteral("Bezeichnung1"), QStringLiteral("Drucken bis zum"));
    BDruckenBis = tagFeld(Rahmen2, QStringLiteral("BDruckenBis"));
    KDruckenBis = library::gui::EingabeKombi(Rahmen2, QStringLiteral("KDruckenBis"));
    // Room for a period such as 9999T, plus 40 pixels.
    KDruckenBis->setMinimumWidth(KDruckenBis->fontMetrics().horizontalAdvance(QStringLiteral("9999T")) + 40);
    BezDruckenMaxSeiten = Benannt<QLabel>(Rahmen2, QStringLiteral("BezDruckenMaxSeiten"));
    TDruckenMaxSeiten = schieber(Rahmen2, QStringLiteral("TDruckenMaxSeiten"), 1, 5);
    auto* bereich = new QGridLayout(Rahmen2);
    bereich->addWidget(Bezeichnung5, 0, 0);
    bereich->addWidget(TDruckenAb, 0, 1);
    bereich->addWidget(Bezeichnung1, 1, 0);
    bereich->addWidget(BDruckenBis, 1, 1);
    bereich->addWidget(KDruckenBis, 1, 2);
    bereich->addWidget(BezDruckenMaxSeiten, 2, 0);
    bereich->addWidget(TDruckenMaxSeiten, 2, 1, 1, 2);
}

void Drucken::druckoptionenAnlegen()
{
    Rahmen1 = Benannt<QGroupBox>(m_flaeche, QStringLiteral("Rahmen1"), QStringLiteral("Druckoptionen"));
    ODruckenAlleTage = Benannt<QCheckBox>(Rahmen1, QStringLiteral("ODruckenAlleTage"),
                                          QStringLiteral("auch Tage &ohne Termin drucken"));
    TDruckenLeerzeilen = schieber(Rahmen1, QStringLiteral("TDruckenLeerzeilen"), 0, 5);
    BezDruckenLeerzeilen = Benannt<QLabel>(Rahmen1, QStringLiteral("BezDruckenLeerzeilen"));
    // Sized to the longest caption TDruckenLeerzeilen_Change can write, so the frame keeps its
    // width as the count changes.
    BezDruckenLeerzeilen->setMinimumWidth(
        BezDruckenLeerzeilen->fontMetrics().horizontalAdvance(QStringLiteral("5 Leerzeilen für Notizen pro Tag")) + 4);
    auto* optionen = new QGridLayout(Rahmen1);
    optionen->addWidget(ODruckenAlleTage, 0, 0, 1, 2);
    optionen->addWidget(TDruckenLeerzeilen, 1, 0);
    optionen->addWidget(BezDruckenLeerzeilen, 1, 1);
}

QHBoxLayout* Drucken::knopfZeileAnlegen()
{
    const auto knopf = [this](const QString& name, const QString& text) {
        auto* k = Benannt<QPushButton>(m_flaeche, name, text);
        // Enter in the period field takes the period; it prints nothing.
        k->setAutoDefault(false);
        return k;
    };
    BefVorschau = knopf(QStringLiteral("BefVorschau"), QStringLiteral("&Vorschau"));
    BefAbbruch = knopf(QStringLiteral("BefAbbruch"), QStringLiteral("&Zurück"));
    BefOk = knopf(QStringLiteral("BefOk"), QStringLiteral("&Drucken"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(BefVorschau);
    knoepfe->addStretch(1);
    knoepfe->addWidget(BefAbbruch);
    knoepfe->addWidget(BefOk);
    return knoepfe;
}

// Each setting is one step of the trap; the start day and the period are set before the closing
// Zeit_Timer, which derives the end day from both and greys the note-line caption to match the
// checkbox.
void Drucken::Form_Load()
{
    Fehlerfalle falle(QStringLiteral("Es ist ein Fehler aufgetreten."));
    falle.schritt([this] { library::DialogPlatzieren(this, &m_haupt); });
    falle.schritt([this] { startTagSetzen(datumText(platform::heute())); });
    falle.schritt([this] { schieberSetzen(TDruckenMaxSeiten, library::ini::DruckenMaxSeiten); });
    falle.schritt([this] {
        // Any value but 0 is a ticked box, also the greyed state "2" of a box.
        ODruckenAlleTage->setChecked(platform::Val(IniLesen(library::ini::DruckenAlleTage)) != 0);
    });
    falle.schritt([this] { schieberSetzen(TDruckenLeerzeilen, library::ini::DruckenLeerzeilen); });
    falle.schritt([this] {
        KDruckenBis->clear();
        KDruckenBis->addItems({QStringLiteral("1W"), QStringLiteral("2W"), QStringLiteral("3W"), QStringLiteral("4W"),
                               QStringLiteral("1M")});
        // The stored period need not be one of the list entries; a day count such as 10T, as
        // BDruckenBis_Click writes it, stands as typed.
        KDruckenBis->setEditText(IniLesen(library::ini::DruckenBis));
    });
    falle.schritt([this] { Zeit_Timer(); });
}

void Drucken::startTagSetzen(const QString& tag)
{
    // An unchanged caption returns early, so picking the same day again keeps the built list and
    // the preview.
    if (TDruckenAb->text() == tag)
        return;
    TDruckenAb->setText(tag);
    Liste.clear();
    Text->clear();
}

void Drucken::endTagSetzen(const QString& tag)
{
    // The timer lands here every ten seconds; the early return keeps the built list while the end
    // day stays the same.
    if (BDruckenBis->text() == tag)
        return;
    BDruckenBis->setText(tag);
    Liste.clear();
}

void Drucken::Zeit_Timer()
{
    try {
        QString periode = KDruckenBis->currentText();
        QString tag = TDruckenAb->text();
        endTagSetzen(store::DatumPlusIntervall(periode, tag));
    } catch (const platform::LaufzeitFehler&) {
        // A period beyond the years that a date can take keeps the last end day.
    }
    const bool alleTage = ODruckenAlleTage->isChecked();
    // Note lines count only with alleTage, as DruckListeBilden ignores them otherwise, so without
    // that option the bar is disabled and its caption greyed.
    TDruckenLeerzeilen->setEnabled(alleTage);
    QPalette farben = BezDruckenLeerzeilen->palette();
    farben.setColor(QPalette::WindowText, alleTage ? QColor(0, 0, 0) : QColor(128, 128, 128));
    BezDruckenLeerzeilen->setPalette(farben);
}

void Drucken::TDruckenAb_Click()
{
    // The picker opens on the current start day; Zeit_Timer then moves the end day to keep the
    // same period from the new start.
    startTagSetzen(library::Monatsblatt::DatumWaehlen(this, QStringLiteral("Drucken ab dem"), TDruckenAb->text()));
    Zeit_Timer();
}

void Drucken::BDruckenBis_Click()
{
    // A picked end day becomes a day count in the period box, so later timer runs keep it: an end
    // day ten days after the start gives daysTo 10 and the period 10T.
    const QString tag =
        library::Monatsblatt::DatumWaehlen(this, QStringLiteral("Drucken bis zum"), BDruckenBis->text());
    endTagSetzen(tag);
    const qint64 tage = platform::CDate(TDruckenAb->text()).date().daysTo(platform::CDate(tag).date());
    KDruckenBis->setEditText(QString::number(tage) + QLatin1Char('T'));
    Zeit_Timer();
}

void Drucken::KDruckenBis_Click()
{
    // A new period gives a new end day through Zeit_Timer; the preview no longer matches and is
    // emptied.
    Zeit_Timer();
    Text->clear();
}

void Drucken::ODruckenAlleTage_Click()
{
    // Days without appointments change the list itself, so the list and the preview are emptied;
    // Zeit_Timer then enables or greys the note-line controls.
    Liste.clear();
    Zeit_Timer();
    Text->clear();
}

void Drucken::TDruckenLeerzeilen_Change()
{
    Liste.clear();
    Text->clear();
    const int n = TDruckenLeerzeilen->value();
    // Singular only for one: 1 Leerzeile, but 0 or 2 Leerzeilen.
    BezDruckenLeerzeilen->setText(QString::number(n) + QStringLiteral(" Leerzeile") + (n != 1 ? "n" : "")
                                  + QStringLiteral(" für Notizen pro Tag"));
}

void Drucken::TDruckenMaxSeiten_Change()
{
    // Only the caption changes: the page limit applies while printing, not to the built list, so
    // Liste and the preview stay.
    const int n = TDruckenMaxSeiten->value();
    BezDruckenMaxSeiten->setText(QStringLiteral("oder max. ") + QString::number(n) + QStringLiteral(" Seite")
                                 + (n != 1 ? "n" : ""));
}

void Drucken::mnuSetupSave_Click()
{
    // The numbers are stored with a leading blank and the checkbox as 1 or 0; the period goes as
    // typed. The two days are not stored, as Form_Load always starts from today.
    IniSchreiben(library::ini::DruckenMaxSeiten, QLatin1Char(' ') + QString::number(TDruckenMaxSeiten->value()));
    IniSchreiben(library::ini::DruckenAlleTage, ODruckenAlleTage->isChecked() ? "1" : "0");
    IniSchreiben(library::ini::DruckenLeerzeilen, QLatin1Char(' ') + QString::number(TDruckenLeerzeilen->value()));
    IniSchreiben(library::ini::DruckenBis, KDruckenBis->currentText());
}

void Drucken::FillDruckListe()
{
    const platform::SanduhrWache sanduhr;
    // The end day is brought up to date before both captions are read back as the period of the
    // list.
    Zeit_Timer();
    const QDate von = platform::CDate(TDruckenAb->text()).date();
    const QDate bis = platform::CDate(BDruckenBis->text()).date();
    // The records come from the main window's list on every call, so each preview or copy uses the
    // records as they stand then.
    Liste = DruckListeBilden(m_haupt.ListeTermine(), von, bis, ODruckenAlleTage->isChecked(),
                             TDruckenLeerzeilen->value());
}

void Drucken::befOk_Click()
{
    // A click while the printout runs (it lets events run) starts no second one.
    if (m_druckt)
        return;
    m_druckt = true;
    // The guard clears the flag on every way out, also on the early returns below.
    const auto ende = qScopeGuard([this] { m_druckt = false; });

    Fehlerfalle falle(QStringLiteral("Es ist ein Fehler aufgetreten."));
    // The automatic run waits for nobody.
    library::DruckLauf lauf(falle, this, QStringLiteral("Dorvex_Terminliste"));
    // When the options query returns false nothing is printed and the dialog stays open.
    if (!library::DruckOptionenErfragen(lauf, windowTitle(),
                                        {.automatisch = platform::automatischerDruckLauf()}))
        return;
    // The caption and its immediate repaint show that the printout has begun; the page callback in
    // kopieDrucken later overwrites it.
    BefOk->setText(QStringLiteral("Moment..."));
    BefOk->repaint();
    // Each copy runs kopieDrucken with its number, and each builds the list afresh.
    lauf.kopienDrucken([&](int kopie) { kopieDrucken(falle, kopie); });
    const bool gedruckt = lauf.beenden();
    if (lauf.abgebrochen()) {
        // The dialog stays open for another try.
        BefOk->setText(QStringLiteral("&Drucken"));
        return;
    }
    // A print that did not reach its printer does not stand for the day's printout.
    if (gedruckt)
        falle.schritt([] { IniSchreiben(library::ini::AutoPrintZuletzt, datumText(platform::heute())); });
    // A finished printout, whether it reached the printer or not, closes the dialog.
    BefAbbruch_Click();
}

void Drucken::kopieDrucken(library::Fehlerfalle& falle, int kopie)
{
    // Built for every copy, since Liste is emptied after each copy and may also be emptied by
    // events in between.
    falle.schritt([this] { FillDruckListe(); });
    const ListenEinstellungen einstellungen{TDruckenAb->text(), BDruckenBis->text(), TDruckenMaxSeiten->value(),
                                            library::DruckSchrift(m_haupt.ListeAnzeige->font(), true)};
    falle.schritt([] { QCoreApplication::processEvents(); });
    // Events that run while it prints may empty the working list (a new end day).
    const QStringList zeilen = Liste;
    // Before each page the print button shows where the copy stands, as Kopie: 2, Seite: 3.
    DruckListeKopieDrucken(falle, zeilen, einstellungen, [this, kopie](int seite) {
        BefOk->setText(QStringLiteral("Kopie: ") + QString::number(kopie) + QStringLiteral(", Seite: ")
                       + QString::number(seite));
        BefOk->repaint();
    });
    // The next copy or preview builds its list afresh.
    Liste.clear();
}

void Drucken::BefVorschau_Click()
{
    // The preview takes the main list's font, capped at 9 points, on a white ground.
    Fehlerfalle::still([this] {
        library::SchriftSetzen(Text, library::SchriftAlsText(m_haupt.ListeAnzeige), QStringLiteral("Alles"));
        if (Text->font().pointSizeF() > 9) {
            QFont f = Text->font();
            f.setPointSizeF(9);
            Text->setFont(f);
        }
        QPalette farben = Text->palette();
        farben.setColor(QPalette::Base, Qt::white);
        Text->setPalette(farben);
    });
    // Only the first preview widens the dialog; later ones reuse the text field already shown.
    if (!Text->isVisible()) {
        const int breite = 2 * width();
        setFixedSize(breite, height());
        Menue->resize(breite, Menue->height());
        const int rahmenLinks = Rahmen1->mapTo(this, QPoint(0, 0)).x();
        const QPoint knopf = BefAbbruch->mapTo(this, QPoint(0, BefAbbruch->height()));
        // The field runs from its left edge to one and a half frame margins short of the right
        // edge (a margin of 9 pixels leaves 13 by integer division) and down to the foot of the
        // back button.
        Text->resize(breite - Text->x() - rahmenLinks * 3 / 2, knopf.y() - Text->y());
        Text->show();
        // Twice as wide, it is centred over the main window again and may reach beyond
        // the screen's edge; only a dialog that would stand wholly off the screen is
        // brought back onto it.
        library::UeberFensterZentrieren(this, &m_haupt);
        const QScreen* schirm = m_haupt.screen() ? m_haupt.screen() : QGuiApplication::primaryScreen();
        if (schirm && !QRect(pos(), size()).intersects(schirm->geometry()))
            library::DialogPlatzieren(this, &m_haupt);
    }
    // Pending events run first, such as the drawing of the widened dialog, before the list is
    // built.
    QCoreApplication::processEvents();
    FillDruckListe();
    QString text;
    for (const QString& zeile : std::as_const(Liste))
        text += zeile + QStringLiteral("\r\n");
    // The preview is cut at 30000 characters; a cut falling between a line's CR and LF leaves a
    // lone CR, which is dropped.
    text.truncate(kVorschauZeichen);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    // Lines are joined with CR LF for the cut and turned into plain newlines for the text field.
    Text->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void Drucken::BefAbbruch_Click()
{
    // Ends exec in DruckenZeigen with Rejected; every way out of the dialog, after a printout or
    // not, comes here.
    done(QDialog::Rejected);
}

void Drucken::reject()
{
    // Escape reaches here and ends the dialog the same way as the back button.
    BefAbbruch_Click();
}

void Drucken::closeEvent(QCloseEvent* ereignis)
{
    // The close request is ignored and the dialog ended through done instead, so closing takes the
    // same path as the back button.
    ereignis->ignore();
    BefAbbruch_Click();
}

void Drucken::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    // Deferred to the event loop so Form_Paint runs after the dialog is actually shown; Form_Paint
    // then checks isVisible.
    QTimer::singleShot(0, this, &Drucken::Form_Paint);
}

void Drucken::Form_Paint()
{
    // Only in an automatic print run, only while visible, and only once per program run, as the
    // static flag outlives each dialog.
    if (!isVisible() || AutoDruckGestartet || !platform::automatischerDruckLauf())
        return;
    AutoDruckGestartet = true;
    befOk_Click();
}

bool Drucken::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == Text) {
        // The preview only shows: it takes no key and passes the focus on.
        if (ereignis->type() == QEvent::FocusIn) {
            // Returning false lets the field take the focus; the queued call then hands it to the
            // preview button, so the read-only preview never keeps it.
            QTimer::singleShot(0, BefVorschau, [this] { BefVorschau->setFocus(Qt::OtherFocusReason); });
            return false;
        }
        if (ereignis->type() == QEvent::KeyPress)
            return true;
    }
    // A left-button release on a day field opens its picker and is consumed there.
    if (ereignis->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(ereignis)->button() == Qt::LeftButton) {
        if (objekt == TDruckenAb) {
            TDruckenAb_Click();
            return true;
        }
        if (objekt == BDruckenBis) {
            BDruckenBis_Click();
            return true;
        }
    }
    return QDialog::eventFilter(objekt, ereignis);
}

void DruckenZeigen(kalvomir::Main& haupt)
{
    // A local modal dialog: exec blocks until done ends it, and the dialog is destroyed on return.
    Drucken dialog(haupt);
    dialog.exec();
}

}  // namespace printing
