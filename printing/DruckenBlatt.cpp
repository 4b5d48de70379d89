/*
 * Shows a modal dialog over the main window for printing monthly calendar sheets, with its
 * controls loaded from the ini settings. The constructor builds the three group boxes, the
 * progress bar and the buttons, and then Form_Load fills them. The start month lives only as the
 * text of TDruckenAb, which the arrow buttons, a double click or the print loop move. befOk_Click
 * gathers the controls into one BlattEinstellungen and then handles each month in turn: it
 * collects the appointments of the month's 42 cells and prints every copy through
 * KalenderblattSeiteDrucken, which reports each cell to the progress bar. m_druckt keeps out a
 * second start and any closing while this runs, and under an automatic print run the first showing
 * starts befOk_Click by itself.
 */
#include "printing/DruckenBlatt.h"

#include "library/Fehlerfalle.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/IniSchluessel.h"
#include "library/NurLesen.h"
#include "library/forms/PrinterSet.h"
#include "library/forms/Monatsblatt.h"
#include "library/gui/FensterPosition.h"
#include "library/gui/Listen.h"
#include "library/gui/Schrift.h"
#include "library/gui/Steuerelemente.h"
#include "mainwin/Main.h"
#include "platform/Befehlszeile.h"
#include "platform/Bildschirm.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/Runtime.h"
#include "platform/Sortierung.h"
#include "printing/Kalenderblatt.h"
#include "printing/TagesTexte.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>
#include <QStringListModel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace printing {

namespace {

using library::Fehlerfalle;
using library::IniLesen;
using library::IniSchreiben;
using library::gui::Benannt;
using library::gui::Beschriftung;

constexpr int kHilfeKontext = library::hilfe::Kalenderblatt;
// The font sizes offered, from the first item on.
constexpr int kKleinsteGroesse = 3;
// Ten sizes starting at kKleinsteGroesse, so the items run from "3" to "12", and a size's list
// index is the size minus 3; for example, 9 points sits at index 6.
constexpr int kGroessen = 10;
// The day cells of a sheet: six weeks of seven days.
constexpr int kZellen = 42;

// The form used both for TDruckenAb and for the AutoPrintZuletzt entry.
QString datumText(const QDate& d)
{
    return platform::Format(d, QStringLiteral("dd.mm.yyyy"));
}

}  // namespace

DruckenBlatt::DruckenBlatt(kalvomir::Main& haupt) : QDialog(&haupt), m_haupt(haupt)
{
    setObjectName(QStringLiteral("DruckenBlatt"));
    setWindowTitle(QStringLiteral("Kalenderblatt drucken"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setProperty("HelpContextID", kHilfeKontext);
    // The controls must exist before Form_Load fills them, so the order of these two calls
    // matters.
    steuerelementeAnlegen();
    Form_Load();
}

void DruckenBlatt::steuerelementeAnlegen()
{
    auto* ganz = new QVBoxLayout(this);
    Menue = Benannt<QMenuBar>(this, QStringLiteral("Menue"));
    ganz->setMenuBar(Menue);
    mnuEinstellungen = library::gui::MenueAnlegen(Menue, "mnuEinstellungen", "&Einstellungen");
    mnuEinstellungenSichern = library::gui::MenueEintrag(mnuEinstellungen, "mnuEinstellungenSichern", "Jetzt &sichern",
                                                         QKeySequence(Qt::CTRL | Qt::Key_S), this,
                                                         &DruckenBlatt::mnuEinstellungenSichern_Click);
    // The shortcut works wherever the focus is in the dialog, also with the menu closed.
    addAction(mnuEinstellungenSichern);
    // A read-only run changes no settings.
    mnuEinstellungenSichern->setEnabled(!library::NurLesen());

    // Creating the group boxes here also creates LaufAnzMon, which the connect below needs. The
    // list is kept so that eingabenSperren can disable all three boxes together.
    m_rahmen = {vonRahmenAnlegen(), optionenRahmenAnlegen(), bereichRahmenAnlegen()};

    ProgressBar = Benannt<QProgressBar>(this, QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setTextVisible(false);
    // The bar keeps its room while hidden, so showing it during printing does not change the
    // fixed-size dialog.
    QSizePolicy platz = ProgressBar->sizePolicy();
    platz.setRetainSizeWhenHidden(true);
    ProgressBar->setSizePolicy(platz);
    ProgressBar->hide();

    befOk = Benannt<QPushButton>(this, QStringLiteral("befOk"), QStringLiteral("&Drucken"));
    befOk->setDefault(true);
    BefAbbruch = Benannt<QPushButton>(this, QStringLiteral("BefAbbruch"), QStringLiteral("&Zurück"));
    BefAbbruch->setAutoDefault(false);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(befOk);
    knoepfe->addWidget(BefAbbruch);

    for (QGroupBox* r : m_rahmen)
        ganz->addWidget(r);
    ganz->addWidget(ProgressBar);
    ganz->addLayout(knoepfe);
    // The dialog takes its layout's size hint and cannot be resized.
    ganz->setSizeConstraint(QLayout::SetFixedSize);

    connect(befOk, &QPushButton::clicked, this, &DruckenBlatt::befOk_Click);
    connect(BefAbbruch, &QPushButton::clicked, this, &DruckenBlatt::BefAbbruch_Click);
    connect(LaufAnzMon, &QScrollBar::valueChanged, this, &DruckenBlatt::LaufAnzMon_Change);

    // F1 opens the help file at the same context number as the HelpContextID property.
    auto* hilfe = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(hilfe, &QShortcut::activated, this, [this] {
        Fehlerfalle::still([this] { library::HilfeAnzeigen(m_haupt.HilfeDatei, kHilfeKontext); });
    });
}

QGroupBox* DruckenBlatt::vonRahmenAnlegen()
{
    auto* von = new QGroupBox(QStringLiteral("Druck von..."), this);
    // The box is editable, because Form_Load puts the stored recipient into its edit text even
    // when that name is not among the items.
    kombiAdresse = library::gui::EingabeKombi(von, QStringLiteral("kombiAdresse"));
    strgNoData = Benannt<QCheckBox>(von, QStringLiteral("strgNoData"), QStringLiteral("&Keine Termine drucken"));
    kombiMonBltNochRestTg = Benannt<QComboBox>(von, QStringLiteral("kombiMonBltNochRestTg"));
    auto* vonLayout = new QGridLayout(von);
    vonLayout->addWidget(Beschriftung(von, QStringLiteral("&Meldungen für..."), kombiAdresse), 0, 0);
    vonLayout->addWidget(kombiAdresse, 0, 1);
    vonLayout->addWidget(strgNoData, 1, 1);
    vonLayout->addWidget(Beschriftung(von, QStringLiteral("&Verstrichene / verbleibende...."), kombiMonBltNochRestTg),
                         2, 0);
    vonLayout->addWidget(kombiMonBltNochRestTg, 2, 1);
    vonLayout->setColumnStretch(1, 1);
    return von;
}

QGroupBox* DruckenBlatt::optionenRahmenAnlegen()
{
    auto* optionen = new QGroupBox(QStringLiteral("Druck-Optionen"), this);
    strgPrnSW = Benannt<QCheckBox>(optionen, QStringLiteral("strgPrnSW"), QStringLiteral("Drucken in &Schwarz/Weiß"));
    // Three states, which mnuEinstellungenSichern stores as 0 to 2.
    strgPrnSW->setTristate(true);
    auto* optionenLayout = new QGridLayout(optionen);
    optionenLayout->addWidget(strgPrnSW, 0, 0, 1, 2);
    const char* groessen[] = {"Schriftgröße &Datum", "Schriftgröße &Text"};
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the date size and index 1 the text size; each box sits one row below the
        // black-and-white box.
        auto* k = Benannt<QComboBox>(optionen, QStringLiteral("kombiFontSize_%1").arg(i));
        kombiFontSize.push_back(k);
        optionenLayout->addWidget(k, i + 1, 0);
        optionenLayout->addWidget(Beschriftung(optionen, groessen[i], k), i + 1, 1);
    }
    optionenLayout->setColumnStretch(1, 1);
    return optionen;
}

QGroupBox* DruckenBlatt::bereichRahmenAnlegen()
{
    auto* bereich = new QGroupBox(QStringLiteral("Druck-Bereich"), this);
    TDruckenAb = Benannt<QLabel>(bereich, QStringLiteral("TDruckenAb"));
    TDruckenAb->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    TDruckenAb->setAlignment(Qt::AlignCenter);
    // The label is as wide as a sample text longer than any date, so changing months does not
    // resize it.
    TDruckenAb->setMinimumWidth(TDruckenAb->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    TDruckenAb->setToolTip(QStringLiteral("Doppelklick wählt den Monat im Kalenderblatt"));
    // QLabel has no double-click signal; eventFilter catches the event and calls
    // TDruckenAb_DblClick.
    TDruckenAb->installEventFilter(this);
    const struct {
        QStyle::StandardPixmap bild;
        const char* tipp;
    } pfeile[] = {{QStyle::SP_ArrowLeft, "Monat zurück"}, {QStyle::SP_ArrowRight, "Monat weiter"}};
    for (int i = 0; i < 2; ++i) {
        auto* k = Benannt<QPushButton>(bereich, QStringLiteral("befSwitch_%1").arg(i));
        k->setIcon(style()->standardIcon(pfeile[i].bild));
        k->setToolTip(QString::fromUtf8(pfeile[i].tipp));
        k->setAutoDefault(false);
        connect(k, &QPushButton::clicked, this, [this, i] { befSwitch_Click(i); });
        befSwitch.push_back(k);
    }
    LaufAnzMon = Benannt<QScrollBar>(bereich, QStringLiteral("LaufAnzMon"), Qt::Horizontal);
    LaufAnzMon->setRange(1, 12);
    LaufAnzMon->setSingleStep(1);
    // With a page step of 1, a click beside the handle moves the count by one month, just as an
    // arrow does.
    LaufAnzMon->setPageStep(1);
    LaufAnzMon->setMinimumWidth(120);
    BezAnzMon = Benannt<QLabel>(bereich, QStringLiteral("BezAnzMon"), QStringLiteral("1 Monat"));
    // The label is sized for its longest text, so counting up to 12 does not shift the layout.
    BezAnzMon->setMinimumWidth(BezAnzMon->fontMetrics().horizontalAdvance(QStringLiteral("12 Monate")) + 4);
    strgPrnGrenzMon =
        Benannt<QCheckBox>(bereich, QStringLiteral("strgPrnGrenzMon"), QStringLiteral("Anliegende Monate"));
    auto* bereichLayout = new QGridLayout(bereich);
    bereichLayout->addWidget(new QLabel(QStringLiteral("Drucken ab dem"), bereich), 0, 0);
    auto* monat = new QHBoxLayout;
    monat->addWidget(befSwitch[0]);
    monat->addWidget(TDruckenAb);
    monat->addWidget(befSwitch[1]);
    monat->addStretch(1);
    bereichLayout->addLayout(monat, 0, 1);
    auto* anzahl = new QHBoxLayout;
    anzahl->addWidget(LaufAnzMon);
    anzahl->addWidget(BezAnzMon);
    anzahl->addStretch(1);
    bereichLayout->addLayout(anzahl, 1, 1);
    bereichLayout->addWidget(strgPrnGrenzMon, 2, 1);
    bereichLayout->setColumnStretch(1, 1);
    return bereich;
}

void DruckenBlatt::Form_Load()
{
    Fehlerfalle falle(QStringLiteral("Es ist ein Fehler aufgetreten."));
    // The flag is read once here and handed to each WertFuerSteuerelement step below.
    const bool automatisch = platform::automatischerDruckLauf();
    falle.schritt([this] {
        adjustSize();
        library::DialogPlatzieren(this, &m_haupt);
    });
    falle.schritt([this] {
        // The print starts on the first day of the current month, shown as "01." followed by the
        // month and the year.
        TDruckenAb->setText(QStringLiteral("01.") + platform::Format(platform::heute(), QStringLiteral("mm.yyyy")));
    });
    falle.schritt([this] {
        // The recipients are the main window's SKAdresse items, joined with ";" and split again
        // into a list model, then offered in alphabetical order.
        QStringListModel teile;
        library::TextZuListe(&teile, library::ListeZuText(m_haupt.SKAdresse->model(), QStringLiteral(";")),
                             QStringLiteral(";"));
        kombiAdresse->clear();
        kombiAdresse->addItems(platform::alphabetischSortiert(teile.stringList()));
        kombiAdresse->setEditText(IniLesen(library::ini::KalenderBlattFuer));
    });
    falle.schritt([this, automatisch] {
        kombiMonBltNochRestTg->clear();
        kombiMonBltNochRestTg->addItems({QStringLiteral("[---]"), QStringLiteral("Tage pro Monat"),
                                         QStringLiteral("Tage pro Jahr"), QStringLiteral("Arbeitstage pro Monat"),
                                         QStringLiteral("Arbeitstage pro Jahr")});
        // Mod 5 folds the stored value onto the five list positions; a stored 7, for example,
        // gives position 2, "Tage pro Jahr".
        const auto position = int(platform::Mod(platform::Val(IniLesen(library::ini::KalenderBltNochRestTg)), 5));
        kombiMonBltNochRestTg->setCurrentIndex(
            library::WertFuerSteuerelement(position, -1, 4, library::ini::KalenderBltNochRestTg, automatisch));
    });
    falle.schritt([this, automatisch] {
        // The stored number is used directly as a Qt::CheckState: 0 is unchecked, 1 partly checked
        // and 2 checked.
        const int zustand = platform::CInt(platform::Val(IniLesen(library::ini::KalenderBlattSW)));
        strgPrnSW->setCheckState(
            Qt::CheckState(library::WertFuerSteuerelement(zustand, 0, 2, library::ini::KalenderBlattSW, automatisch)));
    });
    falle.schritt([this] {
        // Any stored value other than 0 checks the box.
        strgPrnGrenzMon->setChecked(platform::Val(IniLesen(library::ini::KalenderBltGrenzMon)) != 0);
    });
    // The raw stored sizes are read here; the list steps below bring each one into range and write
    // it back into its field.
    falle.schritt([this] { FntSzDatum = platform::CInt(platform::Val(IniLesen(library::ini::DruckenMonFntSz1))); });
    falle.schritt([this] { FntSzText = platform::CInt(platform::Val(IniLesen(library::ini::DruckenMonFntSz2))); });
    for (int i = 0; i < 2; ++i) {
        falle.schritt([this, i, automatisch] {
            QComboBox* liste = kombiFontSize[size_t(i)];
            liste->clear();
            for (int g = kKleinsteGroesse; g < kKleinsteGroesse + kGroessen; ++g)
                liste->addItem(QString::number(g));
            // Index 2, the size 5, is selected first, before the stored size is checked and
            // selected.
            liste->setCurrentIndex(2);
            int& groesse = i == 0 ? FntSzDatum : FntSzText;
            // The size is limited to 3 to 12 and then selected at the size minus 3; for example, a
            // stored 9 selects index 6.
            groesse = library::WertFuerSteuerelement(groesse, kKleinsteGroesse, kKleinsteGroesse + kGroessen - 1,
                                                     i == 0 ? library::ini::DruckenMonFntSz1
                                                            : library::ini::DruckenMonFntSz2,
                                                     automatisch);
            liste->setCurrentIndex(groesse - kKleinsteGroesse);
        });
    }
    // Neither of these two choices is stored: each opening starts with the appointments printed
    // and one month.
    strgNoData->setChecked(false);
    LaufAnzMon->setValue(1);
    // The scroll bar's value already starts at its minimum of 1, so setValue(1) emits no change,
    // and the label must be set by this direct call.
    LaufAnzMon_Change();
}

void DruckenBlatt::befSwitch_Click(int index)
{
    // The label's text is read back as a date; index 0 goes back one month and any other index
    // goes forward one.
    const QDate d = platform::CDate(TDruckenAb->text()).date();
    TDruckenAb->setText(datumText(platform::monateAddieren(d, index == 0 ? -1 : 1)));
}

void DruckenBlatt::TDruckenAb_DblClick()
{
    const QString gewaehlt =
        library::Monatsblatt::DatumWaehlen(this, QStringLiteral("Drucken ab Monat/Jahr"), TDruckenAb->text());
    // Whatever day is picked, the start is set to the first day of that month.
    TDruckenAb->setText(QStringLiteral("01.")
                        + platform::Format(platform::CDate(gewaehlt), QStringLiteral("mm.yyyy")));
}

void DruckenBlatt::LaufAnzMon_Change()
{
    const int n = LaufAnzMon->value();
    // The "e" is added for every count other than 1: 1 gives "1 Monat" and 3 gives "3 Monate".
    BezAnzMon->setText(QString::number(n) + QStringLiteral(" Monat") + (n != 1 ? "e" : ""));
}

// The font sizes are saved as the numbers of the selected items and the recipient is trimmed. The
// "no appointments" box and the month count are not saved.
void DruckenBlatt::mnuEinstellungenSichern_Click()
{
    IniSchreiben(library::ini::KalenderBlattSW, int(strgPrnSW->checkState()));
    IniSchreiben(library::ini::KalenderBlattFuer, platform::Trim(kombiAdresse->currentText()));
    IniSchreiben(library::ini::KalenderBltNochRestTg, kombiMonBltNochRestTg->currentIndex());
    IniSchreiben(library::ini::KalenderBltGrenzMon, strgPrnGrenzMon->isChecked() ? 1 : 0);
    IniSchreiben(library::ini::DruckenMonFntSz1, platform::CInt(platform::Val(kombiFontSize[0]->currentText())));
    IniSchreiben(library::ini::DruckenMonFntSz2, platform::CInt(platform::Val(kombiFontSize[1]->currentText())));
}

void DruckenBlatt::eingabenSperren(bool sperren)
{
    for (QGroupBox* r : m_rahmen)
        r->setEnabled(!sperren);
    // The menu bar is disabled too, so no settings can be saved from it in the middle of a run.
    for (QWidget* w : std::initializer_list<QWidget*>{befOk, BefAbbruch, Menue})
        w->setEnabled(!sperren);
}

void DruckenBlatt::befOk_Click()
{
    // The flag blocks a second start, such as an automatic start meeting a click, and makes reject
    // ignore closing. The scope guard clears the flag on every return.
    if (m_druckt)
        return;
    m_druckt = true;
    const auto ende = qScopeGuard([this] { m_druckt = false; });

    Fehlerfalle falle(QStringLiteral("Es ist ein Fehler beim Drucken aufgetreten."));
    // The automatic run waits for nobody.
    library::DruckLauf lauf(falle, this, QStringLiteral("Dorvex_Terminblatt"));
    // If the print options come back declined, the function returns before the progress bar or any
    // control changes.
    if (!library::DruckOptionenErfragen(lauf, windowTitle(),
                                        {.automatisch = platform::automatischerDruckLauf()}))
        return;

    ProgressBar->setValue(0);
    ProgressBar->show();
    eingabenSperren(true);

    BlattEinstellungen e;
    int monate = 1;
    // The settings are read once before the loop, so every month and copy is printed with the same
    // choices; the font sizes also go back into their fields.
    falle.schritt([&] {
        FntSzDatum = platform::CInt(platform::Val(kombiFontSize[0]->currentText()));
        FntSzText = platform::CInt(platform::Val(kombiFontSize[1]->currentText()));
        e.datumGroesse = FntSzDatum;
        e.textGroesse = FntSzText;
        e.schwarzWeiss = strgPrnSW->checkState() != Qt::Unchecked;
        e.grenzMonate = strgPrnGrenzMon->isChecked();
        e.keineTermine = strgNoData->isChecked();
        e.zaehlerArt = kombiMonBltNochRestTg->currentIndex();
        e.empfaenger = kombiAdresse->currentText();
        e.listenSchrift = library::DruckSchrift(m_haupt.ListeAnzeige->font(), false);
        monate = LaufAnzMon->value();
    });
    // One step per cell of every page; for example, 3 months times 2 copies times 42 cells gives
    // 252 steps, and the last one reaches 100.
    const int gesamt = monate * lauf.optionen().exemplare * kZellen;
    int zaehler = 0;
    const auto schritt = [&] {
        ++zaehler;
        ProgressBar->setValue(zaehler * 100 / gesamt);
    };

    // All months and copies of the run are one printout.
    for (int m = 0; m < monate && !lauf.abgebrochen(); ++m) {
        QDate monat;
        // Each month rereads the start label, which the end of the loop moves on by one month.
        // Starting at March with 2 months prints March and April, and the label ends at May.
        falle.schritt([&] { monat = platform::CDate(TDruckenAb->text()).date(); });
        TagesTexte texte;
        falle.schritt([&] {
            // The texts cover all 42 days from the first cell, including the days of the
            // neighbouring months.
            const QDate erste = ErsteZelle(monat);
            texte = TagesTexte(m_haupt.ListeTermine(), e.empfaenger, erste, erste.addDays(kZellen - 1));
        });
        // Each copy prints the same page and the same cells, so every copy advances the progress
        // bar.
        lauf.kopienDrucken([&](int) { KalenderblattSeiteDrucken(monat, e, texte, schritt); });
        falle.schritt([&] { TDruckenAb->setText(datumText(platform::monateAddieren(monat, 1))); });
    }

    eingabenSperren(false);
    // Abandoned, the dialog stays open with its progress.
    const bool gedruckt = lauf.beenden();
    if (lauf.abgebrochen())
        return;
    // After a finished run the count goes back to 1, while the start label keeps the month after
    // the last one printed.
    LaufAnzMon->setValue(1);
    // A print that did not reach its printer does not stand for the day's printout.
    if (gedruckt)
        falle.schritt([] { IniSchreiben(library::ini::AutoPrintZuletzt, datumText(platform::heute())); });
    ProgressBar->hide();
    // A finished print closes the dialog.
    BefAbbruch_Click();
}

void DruckenBlatt::BefAbbruch_Click()
{
    // The result is always Rejected, even after printing; DruckenBlattZeigen does not look at it.
    done(QDialog::Rejected);
}

void DruckenBlatt::reject()
{
    // The sheets being printed keep the dialog.
    if (!m_druckt)
        BefAbbruch_Click();
}

// The zero-delay timer runs Form_Paint only after the show event has returned, so the dialog is on
// screen before an automatic print starts.
void DruckenBlatt::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    QTimer::singleShot(0, this, &DruckenBlatt::Form_Paint);
}

void DruckenBlatt::Form_Paint()
{
    // The flag is static, so it is shared by all instances: a second opening in the same automatic
    // run does not print again.
    if (!isVisible() || AutoDruckErledigt >= 1 || !platform::automatischerDruckLauf())
        return;
    AutoDruckErledigt = 1;
    befOk_Click();
}

bool DruckenBlatt::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == TDruckenAb && ereignis->type() == QEvent::MouseButtonDblClick) {
        TDruckenAb_DblClick();
        // The double click is consumed here and goes no further.
        return true;
    }
    return QDialog::eventFilter(objekt, ereignis);
}

void DruckenBlattZeigen(kalvomir::Main& haupt)
{
    // The dialog lives on the stack and is destroyed when exec returns.
    DruckenBlatt dialog(haupt);
    dialog.exec();
}

}  // namespace printing
