/*
 * Shows and stores the program's settings on six tab pages. einstellungen() ties each control to
 * its ini key and format, so that reading (EinstellungenLesen) and writing
 * (einstellungenSchreiben) walk the same rows in the same order. The day-file list and the old
 * time-zone key are handled beside those rows. Form_Load fills the choice lists before reading the
 * keys, since Auswahl rows clamp to the list's count. Ok, Escape and the close box all save; the
 * close box also marks the dialog to be deleted. SetupZeigen keeps one dialog for the run and
 * rereads the keys when it is shown again.
 */
#include "dialogs/Setup.h"

#include "dialogs/Orte.h"
#include "dialogs/SetupSpeziell.h"
#include "dialogs/SortierteListe.h"
#include "library/Benutzer.h"
#include "library/Dateien.h"
#include "library/Editor.h"
#include "library/Fehlerfalle.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/IniSchluessel.h"
#include "library/Text.h"
#include "library/Ton.h"
#include "library/gui/FensterPosition.h"
#include "library/gui/Schrift.h"
#include "library/gui/Steuerelemente.h"
#include "mainwin/Main.h"
#include "platform/Dialogs.h"
#include "platform/Runtime.h"
#include "platform/gui/Gui.h"
#include "store/DatenOrdnerVerlegen.h"
#include "store/DatenPfade.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dialogs {

using library::Fehlerfalle;
using library::IniLesen;
using library::IniSchluessel;
using library::IniSchreiben;
using library::gui::Benannt;
using platform::Trim;
namespace ini = library::ini;

namespace {

const QString kTitel = QStringLiteral("Dorvex - Einstellungen");
const QString kVerlegen = QStringLiteral("Daten-Ordner verlegen");
// One help topic per page, indexed by the tab number of the six pages.
constexpr const int (&kHilfe)[6] = library::hilfe::EinstellungsSeiten;
// Returned by a read when the key is missing; no stored value holds it.
const QString kFehlt = QStringLiteral("\x01");
// As the main window reads it: a size outside the slider counts as 20.
constexpr int kSchieberErsatz = 20;

// How a control shows its key and how the key is written back.
enum class Format {
    Kasten,        // check box: 0 off, 2 greyed, any other number on; written 0 or 1
    KastenGrau,    // as Kasten, but a greyed box is written as 2
    KastenWert,    // check box on for any value but 0; written " 1" or " 0", blank and all
    KastenKopie,   // a second key of a box that another row reads: only written, as Kasten
    Text,          // the text of a field or list box as it stands
    TextOhneRand,  // as Text, written without surrounding blanks
    Schieber,      // the slider's value
    Auswahl,       // the index of a list, kept within the list
};

// One key of the dialog and its control. A text key that was missing stays missing
// while its field is left empty, so that its reader keeps its own default.
struct Einstellung {
    const IniSchluessel& schluessel;
    QWidget* steuer;
    Format format;
    const char* vorgabe = nullptr;  // the field's own default where it differs from the key's
};

// The keys of the pages in the order they are written, which is the order new keys
// take in the file. The day-file list and the old time-zone key are handled apart.
std::vector<Einstellung> einstellungen(const Setup& s)
{
    // Built anew on each call from the dialog's control pointers, so only valid after
    // steuerelementeAnlegen. OSetMond appears twice: read and written as Mondphase, and only
    // written as InfoAstro, which thus always matches it.
    return {
        {ini::AusgabeNurEinmal, s.OSetEinmal, Format::Kasten},
        {ini::Tagefrueher, s.KSetVon, Format::Text},
        {ini::Tagespaeter, s.KSetBis, Format::Text},
        {ini::Sound, s.OSetSound, Format::Kasten},
        // Left empty, the output program plays its own sound.
        {ini::SoundFile, s.OtxtSound, Format::TextOhneRand, ""},
        {ini::ZufallsTermine, s.OSetRndDat, Format::Kasten},
        {ini::ZufallsTermineFile, s.OTxtRndDat, Format::TextOhneRand},
        {ini::TerminAutoPrint2, s.oKombiListeAutoPrint, Format::TextOhneRand},
        {ini::Lieblingsausdruck, s.oKombiPrintLieblings, Format::Auswahl},
        {ini::DorvexAusBeiNix, s.OSetAusNull, Format::KastenGrau},
        {ini::SpeicherAlleGeloeschten, s.OSetSpeicherAlleGeloeschten, Format::Kasten},
        {ini::BestaetigeLoeschen, s.OSetBestaetigeLoeschen, Format::Kasten},
        {ini::Ostlaenge, s.TSetLaenge, Format::Text},
        {ini::NordBreite, s.TSetBreite, Format::Text},
        {ini::UT, s.TSetUT, Format::Text},
        {ini::Ortsname, s.TSetOrt, Format::Text},
        {ini::Mondphase, s.OSetMond, Format::Kasten},
        // The output program's astro notes follow the moon phases.
        {ini::InfoAstro, s.OSetMond, Format::KastenKopie},
        {ini::Sonnenzeit, s.OSetSonne, Format::Kasten},
        {ini::MESZ, s.oMESZauto, Format::Kasten},
        {ini::Neu2MonBlatt, s.OSetNeu2MonBlatt, Format::Kasten},
        {ini::TxtEingabeGr, s.oSliderMeldSize, Format::Schieber},
        {ini::MsgHeader1, s.oKombiMsgHead1, Format::TextOhneRand},
        {ini::UseMeldenAn4Out, s.OSetUseMeldenAn4Out, Format::KastenWert},
    };
}

int ganzeZahl(const QString& text)
{
    int n = 0;
    // n starts at 0, which is what the caller gets when no value is assigned.
    Fehlerfalle::still([&] { n = platform::CInt(platform::Val(text)); });
    return n;
}

// Every Text row's control is a QLineEdit or a QComboBox, so anything not a line edit is taken as
// a combo.
QString feldText(const QWidget* steuer)
{
    if (const auto* feld = qobject_cast<const QLineEdit*>(steuer))
        return feld->text();
    return static_cast<const QComboBox*>(steuer)->currentText();
}

// Shows a stored value in the row's control.
void anzeigen(const Einstellung& e, const QString& wert)
{
    switch (e.format) {
    // Example: "0" unchecked, "2" greyed, "5" checked.
    case Format::Kasten:
    case Format::KastenGrau: {
        const int n = ganzeZahl(wert);
        static_cast<QCheckBox*>(e.steuer)->setCheckState(n == 0   ? Qt::Unchecked
                                                         : n == 2 ? Qt::PartiallyChecked
                                                                  : Qt::Checked);
        break;
    }
    case Format::KastenWert:
        // Any nonzero value, " 1" included, checks the box.
        static_cast<QCheckBox*>(e.steuer)->setChecked(platform::Val(wert) != 0);
        break;
    case Format::KastenKopie:
        // Shows nothing: its control shows the key of its other row.
        break;
    case Format::Text:
    case Format::TextOhneRand:
        if (auto* feld = qobject_cast<QLineEdit*>(e.steuer))
            feld->setText(wert);
        else
            static_cast<QComboBox*>(e.steuer)->setEditText(wert);
        break;
    case Format::Schieber: {
        auto* schieber = static_cast<QSlider*>(e.steuer);
        const int n = ganzeZahl(wert);
        // Example: a stored 60 lies outside 10–50 and shows as 20.
        schieber->setValue(n < schieber->minimum() || n > schieber->maximum() ? kSchieberErsatz : n);
        break;
    }
    case Format::Auswahl: {
        auto* liste = static_cast<QComboBox*>(e.steuer);
        // Example: a stored 5 with two items selects item 1; a negative value selects 0.
        liste->setCurrentIndex(qBound(0, ganzeZahl(wert), liste->count() - 1));
        break;
    }
    }
}

// The value of the row's control as it is stored.
QString gespeichert(const Einstellung& e)
{
    // Null for controls that are not check boxes; it is used only by the box formats.
    const auto* box = qobject_cast<const QCheckBox*>(e.steuer);
    switch (e.format) {
    case Format::Kasten:
    case Format::KastenKopie:
        // A greyed box is written as 1.
        return box->checkState() == Qt::Unchecked ? QStringLiteral("0") : QStringLiteral("1");
    case Format::KastenGrau:
        return QString::number(box->checkState() == Qt::PartiallyChecked ? 2
                               : box->checkState() == Qt::Checked        ? 1
                                                                         : 0);
    case Format::KastenWert:
        // The leading blank is part of the written value.
        return box->isChecked() ? QStringLiteral(" 1") : QStringLiteral(" 0");
    case Format::Text:
        return feldText(e.steuer);
    case Format::TextOhneRand:
        return Trim(feldText(e.steuer));
    case Format::Schieber:
        return QString::number(static_cast<const QSlider*>(e.steuer)->value());
    case Format::Auswahl:
        return QString::number(static_cast<const QComboBox*>(e.steuer)->currentIndex());
    }
    return {};
}

bool istText(Format format)
{
    return format == Format::Text || format == Format::TextOhneRand;
}

// A page heading: bold, broken into lines.
QLabel* ueberschrift(QLabel* bezeichnung)
{
    bezeichnung->setWordWrap(true);
    QFont f = bezeichnung->font();
    f.setBold(true);
    bezeichnung->setFont(f);
    return bezeichnung;
}

// The picture at the top left of a page.
QLabel* seitenBild(QWidget* seite, QStyle::StandardPixmap art)
{
    auto* l = new QLabel(seite);
    l->setPixmap(seite->style()->standardIcon(art).pixmap(32, 32));
    l->setAlignment(Qt::AlignTop);
    return l;
}

// Editable so that values not in the list can be typed; NoInsert, set later, keeps them from
// becoming items.
QComboBox* eingabeListe(QComboBox* liste)
{
    liste->setEditable(true);
    return liste;
}

}  // namespace

// m_haupt may be null; each use of it is checked.
Setup::Setup(kalvomir::Main* haupt, QWidget* eltern) : QDialog(eltern), m_haupt(haupt)
{
    setObjectName(QStringLiteral("Setup"));
    setWindowTitle(kTitel);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    steuerelementeAnlegen();
    Form_Load();
}

void Setup::steuerelementeAnlegen()
{
    SSTab = Benannt<QTabWidget>(this, QStringLiteral("SSTab"));
    // Every tab shows its whole caption; the dialog is as wide as the tabs need.
    SSTab->setUsesScrollButtons(false);
    SSTab->setElideMode(Qt::ElideNone);
    // The pages are created in tab order, which is the index into kHilfe.
    const struct {
        const char* reiter;
        void (Setup::*anlegen)(QWidget*);
    } seiten[] = {{"Terminausgabe", &Setup::seiteAusgabeAnlegen},
                  {"Termineingabe", &Setup::seiteEingabeAnlegen},
                  {"Vorgaben", &Setup::seiteVorgabenAnlegen},
                  {"Sonne, Mond und...", &Setup::seiteAstroAnlegen},
                  {"Sonstiges", &Setup::seiteSonstigesAnlegen},
                  {"Einzugs-Dateien", &Setup::seiteEinzugAnlegen}};
    for (const auto& seite : seiten) {
        // The name uses the count before adding: Seite_0 to Seite_5.
        auto* s = Benannt<QWidget>(SSTab, QStringLiteral("Seite_%1").arg(SSTab->count()));
        SSTab->addTab(s, QString::fromUtf8(seite.reiter));
        (this->*seite.anlegen)(s);
    }

    befSetupSpeziell = Benannt<QPushButton>(this, QStringLiteral("befSetupSpeziell"),
                                            QStringLiteral("Einstellungen &spezial"));
    befSetupSpeziell->setProperty("HelpContextID", library::hilfe::SetupSpeziell);
    befOk = Benannt<QPushButton>(this, QStringLiteral("befOk"), QStringLiteral("Ok"));
    befOk->setDefault(true);
    befOk->setProperty("HelpContextID", library::hilfe::Terminausgabe);
    auto* unten = new QHBoxLayout;
    unten->addWidget(befSetupSpeziell);
    unten->addStretch();
    unten->addWidget(befOk);
    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(SSTab);
    haupt->addLayout(unten);

    // Enter means "Ok" wherever the focus is; a greyed state comes only from a stored
    // 2, the user switches on and off.
    for (QPushButton* k : findChildren<QPushButton*>()) {
        if (k != befOk)
            k->setAutoDefault(false);
    }
    // A stored 2 makes the box tristate; after the first click it is two-state for good.
    for (QCheckBox* b : findChildren<QCheckBox*>())
        connect(b, &QCheckBox::clicked, b, [b] { b->setTristate(false); });
    // Typing into an editable combo never adds an item.
    for (QComboBox* k : findChildren<QComboBox*>())
        k->setInsertPolicy(QComboBox::NoInsert);
    // Only focusable controls get a topic, since F1 looks at the focus widget.
    for (int i = 0; i < SSTab->count(); ++i) {
        for (QWidget* w : SSTab->widget(i)->findChildren<QWidget*>()) {
            if (w->focusPolicy() != Qt::NoFocus)
                w->setProperty("HelpContextID", kHilfe[i]);
        }
    }
    verbinden();
}

void Setup::seiteAusgabeAnlegen(QWidget* s)
{
    Label1 = ueberschrift(Benannt<QLabel>(s, QStringLiteral("Label1"),
                                          QStringLiteral("Grundsätzliche Einstellungen zur Terminausgabe.")));
    OSetEinmal =
        Benannt<QCheckBox>(s, QStringLiteral("OSetEinmal"), QStringLiteral("Termine nur einmal täglich ausgeben "));
    OSetSound = Benannt<QCheckBox>(s, QStringLiteral("OSetSound"), QStringLiteral("Erkennungsmelodie bei Ausgabe"));
    OtxtSound = Benannt<QLineEdit>(s, QStringLiteral("OtxtSound"));
    befSuchSnd = Benannt<QPushButton>(s, QStringLiteral("befSuchSnd"), QStringLiteral("Suche"));
    OSetRndDat = Benannt<QCheckBox>(s, QStringLiteral("OSetRndDat"), QStringLiteral("Zufallsmeldung ausgeben"));
    OTxtRndDat = Benannt<QLineEdit>(s, QStringLiteral("OTxtRndDat"));
    befSuchRnd = Benannt<QPushButton>(s, QStringLiteral("befSuchRnd"), QStringLiteral("Suche"));
    oKombiListeAutoPrint = eingabeListe(Benannt<QComboBox>(s, QStringLiteral("oKombiListeAutoPrint")));
    oKombiPrintLieblings = Benannt<QComboBox>(s, QStringLiteral("oKombiPrintLieblings"));
    OSetAusNull =
        Benannt<QCheckBox>(s, QStringLiteral("OSetAusNull"), QStringLiteral("Sofort beenden, wenn keine Termine"));
    oKombiMsgHead1 = eingabeListe(Benannt<QComboBox>(s, QStringLiteral("oKombiMsgHead1")));
    OSetUseMeldenAn4Out = Benannt<QCheckBox>(s, QStringLiteral("OSetUseMeldenAn4Out"),
                                             QStringLiteral("\"Melden an\" berücksichtigen"));
    auto* g = new QGridLayout(s);
    g->addWidget(seitenBild(s, QStyle::SP_MessageBoxInformation), 0, 0);
    g->addWidget(Label1, 0, 1, 1, 2);
    g->addWidget(OSetEinmal, 1, 1, 1, 2);
    g->addWidget(OSetSound, 2, 1, 1, 2);
    g->addWidget(OtxtSound, 3, 1);
    g->addWidget(befSuchSnd, 3, 2);
    g->addWidget(OSetRndDat, 4, 1, 1, 2);
    g->addWidget(OTxtRndDat, 5, 1);
    g->addWidget(befSuchRnd, 5, 2);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Automatischer Ausdruck wenn"), oKombiListeAutoPrint);
    f->addRow(QStringLiteral("Bevorzugter Terminausdruck als"), oKombiPrintLieblings);
    f->addRow(QStringLiteral("Hinweis-Text für Terminausgaben"), oKombiMsgHead1);
    g->addLayout(f, 6, 1, 1, 2);
    g->addWidget(OSetAusNull, 7, 1, 1, 2);
    g->addWidget(OSetUseMeldenAn4Out, 8, 1, 1, 2);
    g->setRowStretch(9, 1);
    g->setColumnStretch(1, 1);
}

void Setup::seiteEingabeAnlegen(QWidget* s)
{
    Label2 = ueberschrift(Benannt<QLabel>(s, QStringLiteral("Label2"),
                                          QStringLiteral("Grundsätzliche Einstellungen zur Termineingabe.")));
    // The range 10–50 is what anzeigen checks before falling back to 20.
    oSliderMeldSize = Benannt<QSlider>(s, QStringLiteral("oSliderMeldSize"), Qt::Horizontal);
    oSliderMeldSize->setRange(10, 50);
    oSliderMeldSize->setTickPosition(QSlider::TicksBelow);
    oSliderMeldSize->setTickInterval(5);
    OSetNeu2MonBlatt = Benannt<QCheckBox>(s, QStringLiteral("OSetNeu2MonBlatt"),
                                          QStringLiteral("Termin neu erstellen startet das &Monatsblatt"));
    OSetSpeicherAlleGeloeschten = Benannt<QCheckBox>(s, QStringLiteral("OSetSpeicherAlleGelöschten"),
                                                     QStringLiteral("&Speichere auch manuell Gelöschtes"));
    OSetBestaetigeLoeschen = Benannt<QCheckBox>(s, QStringLiteral("OSetBestätigeLöschen"),
                                                QStringLiteral("&Bestätigung bei manuellem Löschen"));
    auto* g = new QGridLayout(s);
    g->addWidget(seitenBild(s, QStyle::SP_FileDialogDetailedView), 0, 0);
    g->addWidget(Label2, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Größe des Meldungs-Eingabefeldes"), s), 1, 1);
    g->addWidget(oSliderMeldSize, 2, 1);
    g->addWidget(OSetNeu2MonBlatt, 3, 1);
    g->addWidget(OSetSpeicherAlleGeloeschten, 4, 1);
    g->addWidget(OSetBestaetigeLoeschen, 5, 1);
    g->setRowStretch(6, 1);
    g->setColumnStretch(1, 1);
}

void Setup::seiteVorgabenAnlegen(QWidget* s)
{
    Label3 = ueberschrift(Benannt<QLabel>(
        s, QStringLiteral("Label3"), QStringLiteral("Für einige Eingaben könne Sie die Vorschläge fest vorgeben.")));
    KSetVon = eingabeListe(Benannt<QComboBox>(s, QStringLiteral("KSetVon")));
    KSetBis = eingabeListe(Benannt<QComboBox>(s, QStringLiteral("KSetBis")));
    KSetAdresse = eingabeListe(Benannt<QComboBox>(s, QStringLiteral("KSetAdresse")));
    // Index 0 removes and index 1 adds; the lambda passes the index to BefAdrEdit_Click.
    for (int i = 0; i < 2; ++i) {
        auto* k = Benannt<QPushButton>(s, QStringLiteral("BefAdrEdit_%1").arg(i),
                                       i == 1 ? QStringLiteral("&hinzufügen") : QStringLiteral("&entfernen"));
        connect(k, &QPushButton::clicked, this, [this, i] { BefAdrEdit_Click(i); });
        BefAdrEdit.push_back(k);
    }
    befUserName = Benannt<QPushButton>(s, QStringLiteral("befUserName"), QStringLiteral("Benutzer&name..."));
    auto* g = new QGridLayout(s);
    g->addWidget(seitenBild(s, QStyle::SP_FileDialogContentsView), 0, 0);
    g->addWidget(Label3, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Termin früher melden"), s), 1, 1);
    g->addWidget(KSetVon, 1, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Termin später melden"), s), 2, 1);
    g->addWidget(KSetBis, 2, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Netzadressen Auswahl"), s), 3, 1);
    g->addWidget(KSetAdresse, 3, 2, 1, 2);
    g->addWidget(BefAdrEdit[1], 4, 2);
    g->addWidget(BefAdrEdit[0], 4, 3);
    g->addWidget(befUserName, 5, 2, 1, 2);
    g->setRowStretch(6, 1);
    g->setColumnStretch(2, 1);
    g->setColumnStretch(3, 1);
}

void Setup::seiteAstroAnlegen(QWidget* s)
{
    Label4 = ueberschrift(Benannt<QLabel>(
        s, QStringLiteral("Label4"),
        QStringLiteral("Astronomische Hinweise. Wenn Sie die Hinweise stören, schalten Sie einfach alles aus.")));
    KSetStadt = Benannt<QComboBox>(s, QStringLiteral("KSetStadt"));
    TSetOrt = Benannt<QLineEdit>(s, QStringLiteral("TSetOrt"));
    TSetBreite = Benannt<QLineEdit>(s, QStringLiteral("TSetBreite"));
    TSetLaenge = Benannt<QLineEdit>(s, QStringLiteral("TSetLänge"));
    TSetUT = Benannt<QLineEdit>(s, QStringLiteral("TSetUT"));
    oMESZauto =
        Benannt<QCheckBox>(s, QStringLiteral("oMESZauto"), QStringLiteral("Sommerzeit automatisch berücksichtigen"));
    OSetMond = Benannt<QCheckBox>(s, QStringLiteral("OSetMond"), QStringLiteral("Mondphasen anzeigen"));
    OSetSonne = Benannt<QCheckBox>(s, QStringLiteral("OSetSonne"),
                                   QStringLiteral("Sonnen Auf- und Untergangszeiten anzeigen"));
    befNoAstro = Benannt<QPushButton>(s, QStringLiteral("befNoAstro"), QStringLiteral("Keine Astro-Hinweise mehr"));
    auto* g = new QGridLayout(s);
    g->addWidget(seitenBild(s, QStyle::SP_DesktopIcon), 0, 0);
    g->addWidget(Label4, 0, 1);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Einige Städte..."), KSetStadt);
    f->addRow(QStringLiteral("Ort"), TSetOrt);
    f->addRow(QStringLiteral("Grad nördliche Breite"), TSetBreite);
    f->addRow(QStringLiteral("Grad östliche Länge"), TSetLaenge);
    f->addRow(QStringLiteral("Zeitzone (GMT ±)"), TSetUT);
    g->addLayout(f, 1, 1);
    g->addWidget(oMESZauto, 2, 1);
    g->addWidget(OSetMond, 3, 1);
    g->addWidget(OSetSonne, 4, 1);
    g->addWidget(befNoAstro, 5, 1, Qt::AlignLeft);
    g->setRowStretch(6, 1);
    g->setColumnStretch(1, 1);
}

void Setup::seiteSonstigesAnlegen(QWidget* s)
{
    BefSchrift = Benannt<QPushButton>(s, QStringLiteral("BefSchrift"), QStringLiteral("&Schrift und Farbe..."));
    befHintergrund = Benannt<QPushButton>(s, QStringLiteral("befHintergrund"), QStringLiteral("&Hintergrundfarbe..."));
    befDatenOrdnerFestlegen = Benannt<QPushButton>(s, QStringLiteral("befDatenOrdnerFestlegen"),
                                                   QStringLiteral("&Daten-Ordner verlegen..."));
    auto* g = new QGridLayout(s);
    g->addWidget(seitenBild(s, QStyle::SP_DriveHDIcon), 0, 0, 3, 1);
    g->addWidget(BefSchrift, 0, 1);
    g->addWidget(befHintergrund, 1, 1);
    g->addWidget(befDatenOrdnerFestlegen, 2, 1);
    g->setRowStretch(3, 1);
    g->setColumnStretch(2, 1);
}

void Setup::seiteEinzugAnlegen(QWidget* s)
{
    Label9 = ueberschrift(Benannt<QLabel>(
        s, QStringLiteral("Label9"),
        QStringLiteral("Wählen Sie aus, welche Einzugs-Dateien bei der Ausgabe berücksichtigt werden sollen.")));
    ListDCI = Benannt<QListWidget>(s, QStringLiteral("ListDCI"));
    // MultiSelection: each click toggles one file without Ctrl.
    ListDCI->setSelectionMode(QAbstractItemView::MultiSelection);
    bezDCIInfo = Benannt<QLabel>(s, QStringLiteral("bezDCIInfo"));
    bezDCIInfo->setWordWrap(true);
    bezDCIInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* g = new QGridLayout(s);
    g->addWidget(seitenBild(s, QStyle::SP_FileIcon), 0, 0);
    g->addWidget(Label9, 0, 1, 1, 2);
    g->addWidget(ListDCI, 1, 1);
    g->addWidget(bezDCIInfo, 1, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
}

void Setup::verbinden()
{
    // F1: the help topic of the focused control, else of the page shown.
    auto* hilfe = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(hilfe, &QShortcut::activated, this, [this] {
        const QWidget* w = focusWidget();
        // Labels and other unfocusable controls carry no topic, so SSTab's topic is the fallback.
        const int thema = w && w->property("HelpContextID").isValid() ? w->property("HelpContextID").toInt()
                                                                      : SSTab->property("HelpContextID").toInt();
        Fehlerfalle::still([thema] { library::HilfeAnzeigen(library::hilfe::Datei, thema); });
    });

    connect(befOk, &QPushButton::clicked, this, &Setup::befOk_Click);
    connect(befSetupSpeziell, &QPushButton::clicked, this, &Setup::befSetupSpeziell_Click);
    connect(SSTab, &QTabWidget::currentChanged, this, &Setup::SSTab_Click);
    connect(befSuchSnd, &QPushButton::clicked, this, &Setup::befSuchSnd_Click);
    connect(befSuchRnd, &QPushButton::clicked, this, &Setup::befSuchRnd_Click);
    // stateChanged also fires on states set by code, so the fields follow a loaded value.
    connect(OSetSound, &QCheckBox::stateChanged, this, &Setup::OSetSound_Click);
    connect(OSetRndDat, &QCheckBox::stateChanged, this, &Setup::OSetRndDat_Click);
    connect(befUserName, &QPushButton::clicked, this, &Setup::befUserName_Click);
    // activated fires only on the user's choice, not on the setCurrentIndex(-1) in Form_Load.
    connect(KSetStadt, &QComboBox::activated, this, &Setup::KSetStadt_Click);
    connect(befNoAstro, &QPushButton::clicked, this, &Setup::befNoAstro_Click);
    connect(BefSchrift, &QPushButton::clicked, this, &Setup::BefSchrift_Click);
    connect(befHintergrund, &QPushButton::clicked, this, &Setup::befHintergrund_Click);
    connect(befDatenOrdnerFestlegen, &QPushButton::clicked, this, &Setup::befDatenOrdnerFestlegen_Click);
    connect(ListDCI, &QListWidget::itemClicked, this, &Setup::ListDCI_Click);
    connect(ListDCI, &QListWidget::itemDoubleClicked, this, &Setup::ListDCI_DblClick);
}

void Setup::Form_Load()
{
    Fehlerfalle::still([this] {
        if (m_haupt)
            setWindowIcon(m_haupt->windowIcon());
    });
    SSTab->setCurrentIndex(0);
    // The first tab became current before the connects, so currentChanged did not reach
    // SSTab_Click.
    SSTab_Click(0);

    if (m_haupt) {
        for (int i = 0; i < m_haupt->SKVon->count(); ++i)
            KSetVon->addItem(m_haupt->SKVon->itemText(i));
    }
    for (const char* v : {"-", "1, 7, 14, 21, 28", "Montag", "Montag, Donnerstag", "Samstag", "1", "1, 15, 30, Montag",
                          "1, Sonntag"})
        sortiertEinfuegen(oKombiListeAutoPrint, QString::fromUtf8(v));
    // Three head texts: empty, the {User} form and one with the current user's name.
    for (const QString& v : {QString(), QStringLiteral("Meldungen für {User}."),
                             QStringLiteral("Meldungen für ") + library::BenutzerNameErmitteln() + QLatin1Char('.')})
        sortiertEinfuegen(oKombiMsgHead1, v);
    // Two items: Auswahl values clamp to 0 or 1.
    oKombiPrintLieblings->addItems({QStringLiteral("Liste"), QStringLiteral("Kalenderblatt")});
    oKombiPrintLieblings->setCurrentIndex(0);

    Fehlerfalle::still([this] {
        // The list shows the names; each entry keeps its numbers beside it.
        for (const Ort& ort : OrteLesen(library::ProgrammOrdner() + QStringLiteral("/Orte.Lst"))) {
            // The returned row receives the entry with the numbers, which KSetStadt_Click reads
            // back.
            const int i = sortiertEinfuegen(KSetStadt, Trim(ort.name));
            KSetStadt->setItemData(i, OrtEintrag(ort));
        }
        // No city is chosen, so the fields keep the stored values.
        KSetStadt->setCurrentIndex(-1);
    });
    // KSetBis copies KSetVon's items only after KSetVon is filled.
    for (int i = 0; i < KSetVon->count(); ++i)
        KSetBis->addItem(KSetVon->itemText(i));
    if (m_haupt) {
        for (int i = 0; i < m_haupt->SKAdresse->count(); ++i)
            KSetAdresse->addItem(m_haupt->SKAdresse->itemText(i));
    }
    // No address is preselected.
    KSetAdresse->setCurrentIndex(-1);

    Fehlerfalle::still([this] {
        QStringList namen = QDir(library::ProgrammOrdner())
                                .entryList({QStringLiteral("*.dci")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        namen = platform::alphabetischSortiert(namen);
        ListDCI->addItems(namen);
    });

    // Read after all lists are filled, so Auswahl clamps against the real count.
    EinstellungenLesen();
    Fehlerfalle::still([this] {
        const int breite = qMax(sizeHint().width(), platform::gui::twips(7800));
        resize(breite, sizeHint().height());
        library::DialogPlatzieren(this, m_haupt);
    });
}

void Setup::EinstellungenLesen()
{
    // Refilled with the lower-case names of the keys not present in the file.
    m_fehlend.clear();
    const auto lesen = [this](const IniSchluessel& schluessel, const char* vorgabe) {
        // kFehlt never occurs as a stored value, so receiving it means the key is missing.
        const QString wert = IniLesen(schluessel, kFehlt);
        if (wert != kFehlt)
            return wert;
        // Lower case, as the lookup in einstellungenSchreiben compares it.
        m_fehlend.append(QString::fromUtf8(schluessel.name).toLower());
        return QString::fromUtf8(vorgabe ? vorgabe : schluessel.vorgabe);
    };

    Fehlerfalle::still([&] {
        ListDCI->clearSelection();
        // Example: "a.dci*b.dci*" selects a.dci and b.dci, matched in any case; a name with no
        // file in the list is dropped.
        library::ListeZerlegen(lesen(ini::DCIout, nullptr), QStringLiteral("*"));
        const QStringList teile(library::WortListe.begin() + 1, library::WortListe.begin() + 1 + library::WortAnzahl);
        for (const QString& teil : teile) {
            for (int i = 0; i < ListDCI->count(); ++i) {
                if (ListDCI->item(i)->text().toLower() == teil.toLower())
                    ListDCI->item(i)->setSelected(true);
            }
        }
    });
    // A KastenKopie row is only written; its key is never read.
    for (const Einstellung& e : einstellungen(*this)) {
        if (e.format != Format::KastenKopie)
            anzeigen(e, lesen(e.schluessel, e.vorgabe));
    }
    // The offset keeps its fraction (India is 5.5 hours ahead): shown as stored.
    TSetUT->setText(Trim(TSetUT->text()));
    // Called directly because stateChanged does not fire when a box keeps its state.
    OSetSound_Click();
    OSetRndDat_Click();
}

// Checks latitude, longitude and offset in that order and stops at the first bad one, with its
// page shown and its text selected. Example: "53,48" becomes "53.48"; "95" as latitude is outside
// −90 to 90.
bool Setup::eingabenPruefen()
{
    const struct {
        QLineEdit* feld;
        const char* name;
        const char* beispiel;
        double grenze;
    } zahlen[] = {{TSetBreite, "nördliche Breite", "53.48", GrenzeBreite},
                  {TSetLaenge, "östliche Länge", "10.25", GrenzeLaenge},
                  {TSetUT, "Zeitzone", "1", GrenzeZeitzone}};
    for (const auto& z : zahlen) {
        // A decimal comma stands for the point, which the output program reads.
        const QString punkt = GradMitPunkt(z.feld->text());
        // The comma is replaced only when that gives a number; otherwise the text stays for the
        // message.
        if (punkt != z.feld->text() && IstGradZahl(punkt))
            z.feld->setText(punkt);
        const QString t = z.feld->text();
        QString fehler;
        if (!IstGradZahl(t))
            fehler = QStringLiteral("Die %1 »%2« ist keine Zahl. Bitte geben Sie eine Zahl ein, zum Beispiel %3.")
                         .arg(QString::fromUtf8(z.name), t, QString::fromUtf8(z.beispiel));
        else if (std::abs(platform::Val(t)) > z.grenze)
            fehler = QStringLiteral("Die %1 »%2« liegt außerhalb von -%3 bis %3.")
                         .arg(QString::fromUtf8(z.name), t)
                         .arg(z.grenze);
        if (!fehler.isEmpty()) {
            platform::MsgBox(fehler + QStringLiteral("\n\nEs wurde nichts gespeichert."),
                             platform::vbExclamation | platform::vbOKOnly, kTitel);
            // Page 3 is the astro page, which holds all three fields.
            SSTab->setCurrentIndex(3);
            z.feld->setFocus();
            z.feld->selectAll();
            return false;
        }
    }
    return true;
}

bool Setup::einstellungenSchreiben()
{
    // A refused input writes no key at all.
    if (!eingabenPruefen())
        return false;
    for (const Einstellung& e : einstellungen(*this)) {
        const QString wert = gespeichert(e);
        // A missing text key left empty stays missing, so its reader keeps its own default.
        if (istText(e.format) && wert.isEmpty() && m_fehlend.contains(QString::fromUtf8(e.schluessel.name).toLower()))
            continue;
        IniSchreiben(e.schluessel, wert);
    }
    {
        QString dci;
        // Written from the bottom up, each name followed by "*": selected x.dci and y.dci give
        // "y.dci*x.dci*".
        for (int i = ListDCI->count() - 1; i >= 0; --i) {
            if (ListDCI->item(i)->isSelected())
                dci += ListDCI->item(i)->text() + QLatin1Char('*');
        }
        IniSchreiben(ini::DCIout, dci);
    }
    // The old key is overwritten with a note only when it still holds something.
    if (!IniLesen(ini::Zeitzone).isEmpty())
        IniSchreiben(ini::Zeitzone, QStringLiteral("Eintrag kann gelöscht werden!"));
    // Cleared: every key now counts as present until the next read.
    m_fehlend.clear();
    return true;
}

// When a value is refused, the dialog stays open with the field marked.
void Setup::befOk_Click()
{
    if (!einstellungenSchreiben())
        return;
    if (m_haupt) {
        QComboBox* adressen = m_haupt->SKAdresse;
        const QString text = adressen->currentText();
        adressen->clear();
        for (int i = 0; i < KSetAdresse->count(); ++i)
            adressen->addItem(KSetAdresse->itemText(i));
        // The main combo takes the edited addresses and keeps its typed text.
        adressen->setEditText(text);
    }
    library::TonAusgeben(QString());
    hide();
    done(QDialog::Accepted);
}

void Setup::closeEvent(QCloseEvent* ereignis)
{
    // The close box saves as "Ok" does and unloads the dialog; refused input keeps
    // it open.
    ereignis->ignore();
    // Checked here so that m_entladen is set only when befOk_Click will go through.
    if (!eingabenPruefen())
        return;
    m_entladen = true;
    befOk_Click();
}

void Setup::reject()
{
    // Escape saves just as Ok does, and a refused value keeps the dialog open.
    befOk_Click();
}

void Setup::SSTab_Click(int seite)
{
    // Only valid tab numbers index kHilfe.
    if (seite >= 0 && seite < 6)
        SSTab->setProperty("HelpContextID", kHilfe[seite]);
}

// The name is the first 7 characters, trimmed, with only the first letter upper case: "MAILBOXES"
// becomes "Mailbox". Adding needs a new, non-empty name; removing needs a match in any case, and
// the last match is taken. The edit field is cleared after either.
void Setup::BefAdrEdit_Click(int index)
{
    QString name = Trim(KSetAdresse->currentText().left(7).toLower());
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    int gefunden = -1;
    for (int i = 0; i < KSetAdresse->count(); ++i) {
        if (KSetAdresse->itemText(i).toLower() == name.toLower())
            gefunden = i;
    }
    if (index == 1 && gefunden < 0 && !name.isEmpty()) {
        sortiertEinfuegen(KSetAdresse, name);
        KSetAdresse->setCurrentIndex(-1);
        KSetAdresse->setEditText(QString());
    } else if (index == 0 && gefunden >= 0) {
        KSetAdresse->removeItem(gefunden);
        KSetAdresse->setCurrentIndex(-1);
        KSetAdresse->setEditText(QString());
    }
}

// Asks for confirmation and a folder, then moves the data. It returns without moving when the new
// folder is the current one, or when an appointment file there is not to be replaced.
void Setup::befDatenOrdnerFestlegen_Click()
{
    const QString alt = store::DatenOrdner();
    const int antwort = platform::MsgBox(
        library::TextErsetzen(QStringLiteral("Derzeit werden die Dorvex-Daten im Ordner »") + alt
                                  + QStringLiteral("« abgelegt.~~Wenn Sie einen neuen Ordner festlegen, dann wählen Sie "
                                                   "bitte einen, der nur für die Dorvex-Daten reserviert ist.~~Möchten "
                                                   "Sie jetzt einen neuen Ordner festlegen?"),
                              QStringLiteral("~"), QStringLiteral("\n")),
        platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2, kVerlegen);
    if (antwort != platform::vbYes)
        return;
    QString neu = platform::InputBox(QStringLiteral("Geben Sie bitte einen neuen Ordner für die Dorvex-Daten ein."),
                                     kVerlegen, alt);
    if (neu.isEmpty())
        return;
    // One trailing slash is dropped, but a lone "/" stays: "/daten/" gives "/daten".
    if (neu.size() > 1 && neu.endsWith(QLatin1Char('/')))
        neu.chop(1);
    // The same folder moves nothing; the message appears only when it was written differently.
    if (store::GleicherOrdner(neu, alt)) {
        // The folder as it stands in the input box, unchanged, needs no word.
        if (!store::GleicherPfad(neu, alt))
            platform::MsgBox(QStringLiteral("Der neue Daten-Ordner »%1« ist derselbe Ordner wie der bisherige »%2«. "
                                            "Es wurde nichts verlegt.")
                                 .arg(neu, alt),
                             platform::vbInformation | platform::vbOKOnly, kVerlegen);
        return;
    }
    if (store::HaeltTermindatei(neu)) {
        const int ersetzen = platform::MsgBox(
            QStringLiteral("Im Ordner »%1« liegt schon eine Termindatei Dorvex.DzD.\n\nSoll sie durch die Termine aus »%2« "
                           "ersetzt werden? Die Termine, die jetzt dort liegen, gehen dabei verloren.")
                .arg(neu, alt),
            platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2, kVerlegen);
        if (ersetzen != platform::vbYes)
            return;
    }

    // The dialog is locked with FormSperren for the length of the move.
    library::FormSperren(false, this);
    const store::VerlegenErgebnis e = store::DatenOrdnerVerlegen(alt, neu);
    library::FormSperren(true, this);
    if (!e.verlegt) {
        platform::MsgBox(QStringLiteral("Irgend etwas ist beim Verlegen des Daten-Ordners schief gelaufen.\n\n") + e.ursache
                             + QStringLiteral("\n\nDie Daten liegen unverändert im Ordner »") + alt + QStringLiteral("«."),
                         platform::vbCritical, QStringLiteral("Daten-Ordner nicht verlegt"));
        return;
    }
    // The move has entered the new folder into Lormask.ini and Revuviv.ini.
    store::DatenPfadeSetzen();
    QString meldung = QStringLiteral("Daten wurden in den Ordner »") + neu + QStringLiteral("« verlegt.");
    if (!e.hinweis.isEmpty())
        meldung += QStringLiteral("\n\n") + e.hinweis;
    if (!e.nichtGeloescht.isEmpty())
        meldung += QStringLiteral("\n\nDiese alten Dateien konnten nicht gelöscht werden und liegen noch dort:\n")
            + e.nichtGeloescht.join(QLatin1Char('\n'));
    platform::MsgBox(meldung, platform::vbInformation, QStringLiteral("Daten-Ordner verlegt."));
}

// Applied to the main window's list at once, not at Ok; a cancelled dialog changes nothing.
void Setup::befHintergrund_Click()
{
    if (!m_haupt)
        return;
    QListView* liste = m_haupt->ListeAnzeige;
    quint32 farbe = platform::gui::alsFarbwert(liste->palette().color(QPalette::Base));
    if (!platform::farbDialog(farbe))
        return;
    QPalette p = liste->palette();
    p.setColor(QPalette::Base, platform::gui::ausFarbwert(farbe));
    liste->setPalette(p);
}

void Setup::BefSchrift_Click()
{
    if (!m_haupt)
        return;
    QListView* liste = m_haupt->ListeAnzeige;
    platform::SchriftWahl wahl =
        platform::gui::alsSchriftWahl(liste->font(), platform::gui::alsFarbwert(liste->palette().color(QPalette::Text)));
    if (!platform::schriftDialog(wahl))
        return;
    // A font that is not installed is refused, and the list keeps its font.
    if (!QFontDatabase::families().contains(wahl.name, Qt::CaseInsensitive)) {
        platform::MsgBox(QStringLiteral("Die Schrift »%1« ist auf diesem Rechner nicht installiert. Die Liste behält "
                                        "ihre Schrift.")
                             .arg(wahl.name),
                         platform::vbExclamation, kTitel);
        return;
    }
    // The size is kept within 4–25 points: 30 becomes 25.
    wahl.groesse = qBound(4.0, wahl.groesse, 25.0);
    liste->setFont(platform::gui::alsFont(wahl));
    QPalette p = liste->palette();
    p.setColor(QPalette::Text, platform::gui::ausFarbwert(wahl.farbe));
    p.setColor(QPalette::WindowText, platform::gui::ausFarbwert(wahl.farbe));
    liste->setPalette(p);
}

// Only switches controls; nothing is stored until Ok. Day files with "astro" in their name, in any
// case, are deselected.
void Setup::befNoAstro_Click()
{
    OSetMond->setCheckState(Qt::Unchecked);
    OSetSonne->setCheckState(Qt::Unchecked);
    oMESZauto->setCheckState(Qt::Unchecked);
    for (int i = 0; i < ListDCI->count(); ++i) {
        if (ListDCI->item(i)->text().contains(QLatin1String("astro"), Qt::CaseInsensitive))
            ListDCI->item(i)->setSelected(false);
    }
}

void Setup::befSetupSpeziell_Click()
{
    // The editor's key list gets four key names at their sorted places.
    SetupSpeziell editor(this);
    // The key list is sorted: the names take their places in it.
    for (const IniSchluessel* schluessel : {&ini::Berechnungen, &ini::DefZyklen, &ini::DefVonBis, &ini::DefFilter})
        sortiertEinfuegen(editor.txtSchluessel, QString::fromUtf8(schluessel->name));
    editor.exec();
    // What the editor changed shows here, and the next OK does not undo it.
    EinstellungenLesen();
}

void Setup::befSuchRnd_Click()
{
    OTxtRndDat->setFocus();
    const QString feld = OTxtRndDat->text();
    // The dialog starts at the field's file only if it exists.
    const QString vorgabe = library::DateiExistiert(feld) ? feld : QString();
    const auto datei = platform::dateiOeffnenDialog(
        QStringLiteral("Wählen Sie eine Zufalls-Termin-Datei"), vorgabe,
        QStringLiteral("Zufallstermine (*.daz *.Daz *.DAZ);;Zitatsammlungen (*.bib *.Bib *.BIB);;Alles (*)"));
    // A cancelled or empty choice leaves the field as it was.
    if (datei && !datei->isEmpty())
        OTxtRndDat->setText(*datei);
}

void Setup::befSuchSnd_Click()
{
    OtxtSound->setFocus();
    const QString feld = OtxtSound->text();
    const QString vorgabe = library::DateiExistiert(feld) ? feld : QString();
    const auto datei = platform::dateiOeffnenDialog(QStringLiteral("Wählen Sie eine Tondatei"), vorgabe,
                                                    QStringLiteral("Ton (*.wav *.Wav *.WAV)"));
    if (!datei || datei->isEmpty())
        return;
    OtxtSound->setText(*datei);
    // The new path is drawn before the sound plays.
    OtxtSound->repaint();
    library::TonAusgeben(*datei);
}

void Setup::befUserName_Click()
{
    // Names are limited to 99 characters, the proposal and the answer alike.
    const QString name = library::BenutzerNameErmitteln().left(99);
    const QString antwort =
        platform::InputBox(QStringLiteral("Wählen Sie bitte einen Benutzernamen aus."), QStringLiteral("Benutzername"), name)
            .left(99);
    // Written at once, outside the Ok path; an empty answer writes nothing.
    if (!antwort.isEmpty())
        IniSchreiben(ini::User, antwort);
}

void Setup::KSetStadt_Click()
{
    // No city is chosen until the user picks one.
    if (KSetStadt->currentIndex() < 0)
        return;
    const Ort ort = OrtAusEintrag(KSetStadt->currentData().toString());
    TSetOrt->setText(ort.name);
    TSetBreite->setText(ort.breite);
    TSetLaenge->setText(ort.laenge);
    TSetUT->setText(ort.ut);
}

void Setup::ListDCI_Click(QListWidgetItem* eintrag)
{
    if (!eintrag)
        return;
    // Shows the Beschreibung key from the Allgemein section of the chosen file, or an empty text.
    bezDCIInfo->setText(
        IniLesen(library::ProgrammOrdner() + QLatin1Char('/') + eintrag->text(), "Allgemein", "Beschreibung", ""));
}

void Setup::ListDCI_DblClick(QListWidgetItem* eintrag)
{
    if (!eintrag)
        return;
    Fehlerfalle::still(
        [&] { library::TextDateiBearbeiten(library::ProgrammOrdner() + QLatin1Char('/') + eintrag->text()); });
}

void Setup::OSetRndDat_Click()
{
    // The field is enabled unless the box is unchecked; a greyed box counts as on.
    OTxtRndDat->setEnabled(OSetRndDat->checkState() != Qt::Unchecked);
}

void Setup::OSetSound_Click()
{
    OtxtSound->setEnabled(OSetSound->checkState() != Qt::Unchecked);
}

void SetupZeigen(kalvomir::Main& haupt)
{
    // The main window keeps the dialog for the run; it goes with the main window.
    static QPointer<Setup> instanz;
    // QPointer turns null once the dialog is deleted, so a new one is made after the close box.
    if (!instanz)
        instanz = new Setup(&haupt, &haupt);
    else
        instanz->EinstellungenLesen();
    instanz->exec();
    // Checked again after exec(), since the dialog may be gone by then.
    if (instanz && instanz->entladen())
        delete instanz;
}

}  // namespace dialogs
