/*
 * Runs the archive dialog. The constructor builds a button column, the list and a two-panel status
 * bar, wires the signals, and then calls Form_Load. Form_Load fills the filter box and reads the
 * archive through befListeLesen_Click, which is also the path every later reload takes. Moving the
 * selection updates the "Status" and "Position" panels. Every way out goes through
 * befZurueck_Click. An entry is handed back only as the text of the hidden label BezUebergabe,
 * which AltesZeigen reads after exec returns.
 */
#include "dialogs/Altes.h"

#include "dialogs/Hilfethema.h"
#include "library/Hilfethemen.h"
#include "library/Fehlerfalle.h"
#include "library/NurLesen.h"
#include "library/TageText.h"
#include "library/Text.h"
#include "library/forms/PrinterSet.h"
#include "library/gui/FensterPosition.h"
#include "library/gui/Listen.h"
#include "library/gui/Steuerelemente.h"
#include "mainwin/Main.h"
#include "platform/Bildschirm.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"
#include "platform/gui/Gui.h"
#include "store/Archiv.h"
#include "store/DatenPfade.h"
#include "store/MeldungFormeln.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <optional>

namespace dialogs {

using library::Fehlerfalle;
using library::gui::Benannt;
using platform::gui::twips;

namespace {

constexpr int kHilfeThema = library::hilfe::AbgelaufeneTermine;
// Passed to store::ArchivFiltern together with the archive path and the filter on every read.
constexpr int kHoechstens = 30000;

// Creates a named push button as a child of eltern, appends it to the column and returns it, so
// the caller can keep the pointer in its member.
QPushButton* knopf(QWidget* eltern, QVBoxLayout* spalte, const QString& name, const QString& text)
{
    auto* k = Benannt<QPushButton>(eltern, name, text);
    // Enter belongs to the filter field; no button is pressed by it.
    k->setAutoDefault(false);
    spalte->addWidget(k);
    return k;
}

}  // namespace

Altes::Altes(QWidget* hauptfenster) : QDialog(hauptfenster)
{
    setObjectName(QStringLiteral("Altes"));
    setWindowTitle(QStringLiteral("Abgelaufene Termine"));
    setSizeGripEnabled(true);

    QVBoxLayout* spalte = spalteAnlegen();

    Liste = Benannt<QListWidget>(this, QStringLiteral("Liste"));
    Liste->setSelectionMode(QAbstractItemView::SingleSelection);
    Liste->setUniformItemSizes(true);
    Liste->setMinimumSize(twips(6000), twips(3600));

    BezUebergabe = Benannt<QLabel>(this, QStringLiteral("BezÜbergabe"));
    BezUebergabe->hide();

    StatusBar = Benannt<QStatusBar>(this, QStringLiteral("StatusBar"));
    platform::gui::statusPanelsAnlegen(StatusBar, {{"Status", "Wie weit liegt der Termin zurück?"},
                                                   {"Position", "Position innerhalb der Oldie-Liste"}});
    // Form_Load clears this text again before the dialog is shown; until then the panel holds a
    // sample position text with five-digit counts.
    panelSetzen(QStringLiteral("Position"), QStringLiteral(" abgelaufener Termin 32888 von 32888 "));

    auto* oben = new QHBoxLayout;
    oben->addLayout(spalte);
    oben->addWidget(Liste, 1);
    auto* ganz = new QVBoxLayout(this);
    ganz->addLayout(oben, 1);
    ganz->addWidget(StatusBar);

    // "Zurück" comes first when the user tabs through the window.
    setTabOrder(BefZurueck, BefEinfuegen);
    setTabOrder(BefEinfuegen, BefLoeschen);
    setTabOrder(BefLoeschen, befKopieren);
    setTabOrder(befKopieren, txtFilter);
    setTabOrder(txtFilter, befListeLesen);
    setTabOrder(befListeLesen, befListeDrucken);
    setTabOrder(befListeDrucken, Liste);

    connect(BefEinfuegen, &QPushButton::clicked, this, &Altes::befEinfuegen_Click);
    connect(BefLoeschen, &QPushButton::clicked, this, &Altes::BefLoeschen_Click);
    connect(befKopieren, &QPushButton::clicked, this, &Altes::befKopieren_Click);
    connect(befListeLesen, &QPushButton::clicked, this, &Altes::befListeLesen_Click);
    connect(befListeDrucken, &QPushButton::clicked, this, &Altes::befListeDrucken_Click);
    connect(BefZurueck, &QPushButton::clicked, this, &Altes::befZurueck_Click);
    // Picking a line from the filter's drop-down list re-reads the archive with that text at once.
    connect(txtFilter, &QComboBox::activated, this, &Altes::txtFilter_Click);
    connect(Liste, &QListWidget::currentRowChanged, this, &Altes::Liste_Click);
    connect(Liste, &QListWidget::itemDoubleClicked, this, &Altes::Liste_DblClick);
    HilfethemaSetzen(this, kHilfeThema);

    // Runs inside the constructor, so the list is already filled when exec starts; every widget
    // member must exist by this point.
    Form_Load(hauptfenster);
}

// Builds the column from top to bottom: three action buttons, a gap, the filter label and box, the
// two list buttons, a stretch, and "Zurück" pinned to the bottom.
QVBoxLayout* Altes::spalteAnlegen()
{
    auto* spalte = new QVBoxLayout;
    BefEinfuegen = knopf(this, spalte, "BefEinfügen", "&Wieder einfügen");
    BefLoeschen = knopf(this, spalte, "BefLöschen", "&Löschen");
    befKopieren = knopf(this, spalte, "befKopieren", "&Kopieren");
    spalte->addSpacing(twips(120));
    Bezeichnung1 = Benannt<QLabel>(this, QStringLiteral("Bezeichnung1"), QStringLiteral("&Textfilter"));
    spalte->addWidget(Bezeichnung1);
    txtFilter = library::gui::EingabeKombi(this, QStringLiteral("txtFilter"));
    txtFilter->setMinimumContentsLength(14);
    txtFilter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The keys reach the box or, typed by the program, its edit field.
    txtFilter->installEventFilter(this);
    txtFilter->lineEdit()->installEventFilter(this);
    // The "&Textfilter" mnemonic of the label moves the focus into the filter box.
    Bezeichnung1->setBuddy(txtFilter);
    spalte->addWidget(txtFilter);
    befListeLesen = knopf(this, spalte, "befListeLesen", "Liste &neu lesen");
    befListeDrucken = knopf(this, spalte, "befListeDrucken", "Liste &drucken");
    spalte->addStretch();
    BefZurueck = knopf(this, spalte, "BefZurück", "&Zurück");
    return spalte;
}

void Altes::Form_Load(QWidget* hauptfenster)
{
    const platform::SanduhrWache sanduhr;
    panelSetzen(QStringLiteral("Status"), QStringLiteral("Bereit"));
    panelSetzen(QStringLiteral("Position"), QString());
    // Grows the dialog to at least 9600 by 6000 twips, even when the layout asks for less.
    resize(sizeHint().expandedTo(QSize(twips(9600), twips(6000))));
    Fehlerfalle::still([&] { library::DialogPlatzieren(this, hauptfenster); });
    txtFilter->clear();
    // The empty first item lets the user pick "no filter" from the drop-down list; the lines of
    // the notes file follow it, when that file exists.
    txtFilter->addItem(QString());
    Fehlerfalle::still([this] {
        const QString notizen = platform::vorhandeneDatei(store::NotizDatei());
        if (QFileInfo::exists(notizen))
            txtFilter->addItems(platform::dateiZeilenLesen(notizen));
    });
    // With no item current and an empty edit text, the first read below runs with an empty filter.
    txtFilter->setCurrentIndex(-1);
    txtFilter->setEditText(QString());
    befListeLesen_Click();
}

QString Altes::panel(const QString& schluessel) const
{
    return platform::gui::panelText(StatusBar, schluessel);
}

void Altes::panelSetzen(const QString& schluessel, const QString& text)
{
    platform::gui::panelTextSetzen(StatusBar, schluessel, text);
}

// The changing buttons need entries and a writable store; printing needs entries only. With an
// empty list all four are off; in read-only mode with entries only "Liste drucken" stays on.
void Altes::knoepfeSetzen(bool eintraege)
{
    const bool aendern = eintraege && !library::NurLesen();
    BefEinfuegen->setEnabled(aendern);
    BefLoeschen->setEnabled(aendern);
    befKopieren->setEnabled(aendern);
    befListeDrucken->setEnabled(eintraege);
}

void Altes::befListeLesen_Click()
{
    const platform::SanduhrWache sanduhr;
    panelSetzen(QStringLiteral("Position"), QString());
    panelSetzen(QStringLiteral("Status"), QStringLiteral("Lade abgelaufene Termine ..."));
    // Draws the loading text now, before the read below blocks the event loop.
    StatusBar->repaint();
    // The filter is lowercased and trimmed, so "  Arzt " is passed on as "arzt".
    const QString filter = txtFilter->currentText().toLower().trimmed();
    // Emits currentRowChanged with -1, which Liste_Click ignores.
    Liste->clear();
    QStringList eintraege;
    Fehlerfalle falle(QStringLiteral("Es ist ein Fehler beim Lesen der alten Termine aufgetreten."));
    falle.schritt([&] { eintraege = store::ArchivFiltern(store::ArchivDatei(), filter, kHoechstens); });
    // The list signals each row; one change at the end is enough.
    {
        const QSignalBlocker still(Liste);
        Liste->addItems(eintraege);
    }
    knoepfeSetzen(Liste->count() > 0);
    if (Liste->count() == 0)
        panelSetzen(QStringLiteral("Status"), QStringLiteral("Keine abgelaufenen Termine gefunden!"));
    else
        Liste->setCurrentRow(Liste->count() - 1);
    Fehlerfalle::still([this] { Liste->setFocus(); });
}

void Altes::txtFilter_Click()
{
    befListeLesen_Click();
}

// Return or Enter in the filter box or its edit field re-reads the list and is consumed, so
// neither the box nor the dialog handles that key as well. All other events take the normal path.
bool Altes::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if ((objekt == txtFilter || objekt == txtFilter->lineEdit()) && ereignis->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent*>(ereignis)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            befListeLesen_Click();
            return true;
        }
    }
    return QDialog::eventFilter(objekt, ereignis);
}

// The first ten characters of the entry are read as its date. Today's day difference to that date
// goes to TageRelativText; an entry three days back gives -3. Position is one-based: row 0 of 12
// shows " abgelaufener Termin 1 von 12 ".
void Altes::Liste_Click()
{
    const int i = Liste->currentRow();
    if (i < 0)
        return;
    const QString eintrag = Liste->item(i)->text();
    Fehlerfalle::still([&] {
        const auto datum = platform::datumLesen(eintrag.left(10));
        panelSetzen(QStringLiteral("Status"),
                    datum ? library::TageRelativText(double(platform::heute().daysTo(datum->date())))
                          : QStringLiteral("Kein gültiges Datum"));
    });
    panelSetzen(QStringLiteral("Position"),
                QStringLiteral(" abgelaufener Termin %1 von %2 ").arg(i + 1).arg(Liste->count()));
}

// Splits the entry into its date (first ten characters) and the rest. The rest's formulas are
// worked out against today and that date. Each "°°" becomes a line break before the text is shown
// with the date in the title.
void Altes::Liste_DblClick()
{
    const QListWidgetItem* gewaehlt = Liste->currentItem();
    if (!gewaehlt)
        return;
    const QString eintrag = gewaehlt->text();
    const QString datum = eintrag.left(10);
    QString text;
    {
        const platform::SanduhrWache sanduhr;
        text = store::MeldungFormelnAuswerten(eintrag.mid(10), platform::heute(), datum);
        text = library::TextErsetzen(text, QStringLiteral("°°"), QStringLiteral("\r\n"));
    }
    platform::MsgBox(text, platform::vbInformation | platform::vbOKOnly,
                     QStringLiteral("Dorvex-Terminvorschau ") + datum);
}

// Leaves the chosen entry in BezUebergabe for AltesZeigen. Without a selection the label keeps its
// text, which starts out empty, and the dialog still closes.
void Altes::befEinfuegen_Click()
{
    if (const QListWidgetItem* gewaehlt = Liste->currentItem())
        BezUebergabe->setText(gewaehlt->text());
    befZurueck_Click();
}

void Altes::befKopieren_Click()
{
    const QListWidgetItem* gewaehlt = Liste->currentItem();
    if (!gewaehlt)
        return;
    // The clipboard is emptied first, so only the entry's plain text remains on it.
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(gewaehlt->text());
    Liste->setFocus();
}

void Altes::BefLoeschen_Click()
{
    const QListWidgetItem* gewaehlt = Liste->currentItem();
    if (!gewaehlt)
        return;
    {
        const platform::SanduhrWache sanduhr;
        panelSetzen(QStringLiteral("Status"), QStringLiteral("Lösche abgelaufenen Termin ..."));
        StatusBar->repaint();
    }
    // Taken before the reload, which always moves the selection to the last row.
    int position = Liste->currentRow();
    const QString eintrag = gewaehlt->text();
    try {
        store::ArchivZeileLoeschen(store::ArchivDatei(), eintrag);
    } catch (const platform::LaufzeitFehler& f) {
        // The archive stays as it was; the user learns that the entry is still there.
        platform::MsgBox(QStringLiteral("Der Termin konnte nicht aus dem Archiv gelöscht werden, es bleibt "
                                        "unverändert: ")
                             + f.text(),
                         platform::vbExclamation | platform::vbOKOnly, windowTitle());
    }
    // Runs after both success and failure, so the list always shows the archive as it now is.
    befListeLesen_Click();
    // Keeps the old row where possible. Deleting row 4 of 5 leaves four rows, and min(4, 3)
    // selects row 3. An emptied list gives -1 and selects nothing.
    position = qMin(position, Liste->count() - 1);
    if (position >= 0) {
        // The panels follow the position even when the reload selected it already.
        Liste->setCurrentRow(position);
        Liste_Click();
    }
    Fehlerfalle::still([this] { Liste->setFocus(); });
}

void Altes::befListeDrucken_Click()
{
    panelSetzen(QStringLiteral("Status"), QStringLiteral("Drucke Liste..."));
    StatusBar->repaint();
    library::DruckLauf lauf(nullptr, this, QStringLiteral("Dorvex_Abgelaufenes"));
    if (library::DruckOptionenErfragen(lauf, windowTitle())) {
        // The lambda ignores its int argument and prints the whole list model each time it is
        // called.
        lauf.kopienDrucken([this](int) {
            library::ListeDrucken(Liste->model(), QStringLiteral("Dorvex, abgelaufene Termine, Seite &[Seite]"),
                                  DruckSchrift, 8, 0);
        });
        lauf.beenden();
    }
    // Puts the selected entry's text back into the "Status" panel, which "Drucke Liste..."
    // overwrote.
    Liste_Click();
    Fehlerfalle::still([this] { Liste->setFocus(); });
}

// The single exit path: the result code is always Rejected, even after "Wieder einfügen".
// AltesZeigen therefore looks at BezUebergabe, not at what exec returns.
void Altes::befZurueck_Click()
{
    Liste->clear();
    hide();
    done(QDialog::Rejected);
}

void Altes::closeEvent(QCloseEvent* ereignis)
{
    // The close box hands nothing back, as "Zurück" does.
    ereignis->ignore();
    befZurueck_Click();
}

// Escape reaches QDialog::reject; routing it here makes it behave like "Zurück".
void Altes::reject()
{
    befZurueck_Click();
}

// The dialog lives on the stack, so BezUebergabe can still be read after exec returns. The print
// font is the family of the main window's list font. Only a non-empty entry becomes NeuVorgabe and
// starts PulEingeben_Click.
void AltesZeigen(kalvomir::Main& haupt)
{
    Altes archiv(&haupt);
    archiv.DruckSchrift = haupt.ListeAnzeige->font().family();
    archiv.exec();
    const QString vorgabe = archiv.BezUebergabe->text();
    if (!vorgabe.isEmpty()) {
        haupt.NeuVorgabe = vorgabe;
        haupt.PulEingeben_Click();
    }
}

}  // namespace dialogs
