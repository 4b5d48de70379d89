/*
 * Builds the appointment-entry window: a list view over the Termine model, a frame of entry fields
 * (date, five combo boxes, the message field), five menus and a status bar of named panels, all
 * placed in twips from a fixed design size. MeldungsFeld caps the message by counting each line
 * break as two characters, refusing keys and trimming pastes that would overflow. listeVerbinden
 * wires the model to the view through its hooks and a counter, m_auswahlSperre, that keeps the
 * view's own current-row changes from being reported back as selections. EinstellungenAnwenden
 * reads font, colours and window position from the settings, and EinstellungenSpeichern writes
 * them back unless the program is read-only. Form_Resize keeps the window within the screen and
 * splits its height between list and frame by a percentage from the settings.
 */
#include "mainwin/Main.h"

#include "library/Fehlerfalle.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/IniSchluessel.h"
#include "library/NurLesen.h"
#include "library/Text.h"
#include "library/gui/Begleitmenue.h"
#include "library/gui/FensterPosition.h"
#include "library/gui/Schrift.h"
#include "library/gui/Steuerelemente.h"
#include "library/gui/Zeichenfilter.h"
#include "mainwin/Termine.h"
#include "platform/Runtime.h"
#include "platform/Sortierung.h"
#include "platform/gui/Gui.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <utility>

namespace kalvomir {

namespace {

using library::Fehlerfalle;
using library::gui::Benannt;
using library::gui::EingabeKombi;
using library::gui::MenueAnlegen;
using library::gui::MenueEintrag;
using platform::gui::inTwips;
using platform::gui::twips;

// Design layout in twips: the inner area below the menu bar is 9255 wide and 6600 high.
constexpr int kInnenBreite = 9255;
constexpr int kInnenHoehe = 6600;
// Left margin of the list and of the frame; Form_Resize subtracts twice their x, so the same
// margin is kept on the right.
constexpr int kRand = 120;
// The list starts below the toolbar.
constexpr int kListeOben = 600;
// Top of the message field inside the frame; Form_Resize adds it to the frame's height and
// subtracts it again for the message field's height.
constexpr int kMeldungOben = 1320;

// The height of the status bar of one row.
int statusZeilenHoehe(const QStatusBar* leiste)
{
    // At least 345 twips, or the font height plus 6 pixels when the font is larger; Form_Resize
    // treats any status-bar height beyond this as extra rows.
    return qMax(twips(345), leiste->fontMetrics().height() + 6);
}

// Does what it is given each time the watched widget changes its size.
class GroesseBeobachter : public QObject {
public:
    GroesseBeobachter(QObject* eltern, std::function<void()> tun) : QObject(eltern), m_tun(std::move(tun)) {}

protected:
    // Returns the base result, so the resize still reaches the watched widget after the callback
    // has run.
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        if (ereignis->type() == QEvent::Resize)
            m_tun();
        return QObject::eventFilter(objekt, ereignis);
    }

private:
    std::function<void()> m_tun;
};

// The system colours that the list starts with: window text and window background.
constexpr qint64 kFensterText = qint64(qint32(0x80000008u));
constexpr qint64 kFensterGrund = qint64(qint32(0x80000005u));

// A colour setting as a whole number; nothing for a text that is no number.
// The Windows colour value of a colour that the list shows: the remembered value
// while the list still shows it, else the colour itself (set by the settings dialog).
qint64 farbwertVon(const QColor& farbe, qint64 gemerkt)
{
    // Example: when the remembered value still resolves to the colour the list shows, that value
    // is written back unchanged, so a value that is not a plain colour survives a load and save;
    // once the palette holds another colour, its plain value is returned.
    const auto gemerkteFarbe = library::farbeAusFarbwert(gemerkt);
    if (gemerkteFarbe && *gemerkteFarbe == farbe)
        return gemerkt;
    return platform::gui::alsFarbwert(farbe);
}

QKeySequence strg(Qt::Key taste)
{
    return QKeySequence(Qt::CTRL | taste);
}

// The list's and the message field's font until the settings give theirs.
QFont courierSchrift()
{
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(12);
    return courier;
}

// Sets only the Active and Inactive groups; the Disabled group keeps its default colours.
void farbeSetzen(QWidget* w, std::initializer_list<QPalette::ColorRole> rollen, const QColor& farbe)
{
    QPalette p = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole r : rollen)
            p.setColor(g, r, farbe);
    }
    w->setPalette(p);
}

}  // namespace

// ---------------------------------------------------------------- message field

int MeldungsFeld::platz() const
{
    // Remaining room is the maximum minus the text length, with each newline counted twice, plus
    // the selection, which typing replaces. selectedText gives line breaks as U+2029, hence both
    // counts. Example: maximum 10, text "ab\ncd" counts 6, selection "b" counts 1, so 10 - (6 - 1)
    // = 5.
    const QString text = toPlainText();
    const QString auswahl = textCursor().selectedText();
    const auto laenge = [](const QString& t) {
        return t.size() + t.count(QLatin1Char('\n')) + t.count(QChar::ParagraphSeparator);
    };
    return int(m_maxLength - (laenge(text) - laenge(auswahl)));
}

void MeldungsFeld::keyPressEvent(QKeyEvent* ereignis)
{
    // Only typing into an editable field is checked; keys with Ctrl or Alt pass, so shortcuts keep
    // working when the field is full.
    if (!isReadOnly() && !(ereignis->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // A line break costs two in platz(), so Return needs at least 2 free.
        const bool zeile = ereignis->key() == Qt::Key_Return || ereignis->key() == Qt::Key_Enter;
        const QString text = ereignis->text();
        // Backspace, Delete and the arrow keys give empty or non-printable text and always pass,
        // so a full field can still be shortened.
        const bool zeichen = !text.isEmpty() && text.at(0).isPrint();
        // Example: with 1 free, Return beeps but one letter is still accepted; with 0 free, any
        // printable key beeps and is dropped.
        if ((zeile && platz() < 2) || (zeichen && platz() < text.size())) {
            QApplication::beep();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(ereignis);
}

void MeldungsFeld::insertFromMimeData(const QMimeData* quelle)
{
    // Nothing without text, and no beep either.
    if (!quelle || !quelle->hasText())
        return;
    QString text = quelle->text();
    // CR LF becomes LF first, so a pasted line break costs 2 and not 3.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString gekuerzt;
    // platz() already counts the selection, which insertPlainText replaces.
    int frei = platz();
    for (const QChar c : text) {
        const int kosten = c == QLatin1Char('\n') ? 2 : 1;
        // Stops at the first character that does not fit, so shorter ones behind it are not taken.
        // Example: 3 free, "ab\nc": a leaves 2, b leaves 1, the newline costs 2 and ends the loop,
        // so "ab" is pasted with a beep.
        if (kosten > frei)
            break;
        frei -= kosten;
        gekuerzt += c;
    }
    if (gekuerzt.size() < text.size())
        QApplication::beep();
    insertPlainText(gekuerzt);
}

// ---------------------------------------------------------------- window

Main::Main(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Kalvomir - Termineingabe"));
    // The model exists before the controls, because listeVerbinden later joins it to the list
    // view.
    Liste = Benannt<Termine>(this, QStringLiteral("ListeTermine"));
    // The colour values start as the system colours, so farbwertVon returns them as long as the
    // palette has not been changed.
    m_textFarbe = kFensterText;
    m_grundFarbe = kFensterGrund;
    steuerelementeAnlegen();
    menueAnlegen();
    fensterBefehleZeigen();
    listeVerbinden();
    // The design inner area plus the menu bar's height, so the fields get their full design
    // height.
    resize(twips(kInnenBreite), twips(kInnenHoehe) + menuBar()->sizeHint().height());
    // The window may become as small as the user likes; what does not fit is cut off.
    setMinimumSize(twips(2000), twips(2000));

    // Calls Zeit_Timer every 5000 ms from construction on.
    Zeit = library::gui::Zeitgeber(this, QStringLiteral("Zeit"), 5000, &Main::Zeit_Timer);
    Zeit->start();
    // Started once the appointments are loaded.
    Abgleich = library::gui::Zeitgeber(this, QStringLiteral("Abgleich"), 30000, &Main::anderswoGespeichertZeigen);
}

Main::~Main()
{
    // Closing the window takes the focus from a field, and a combo box with typed text
    // then reports a choice: nothing of the half-destroyed window may answer.
    for (QObject* kind : findChildren<QObject*>())
        kind->blockSignals(true);
}

QComboBox* Main::kombiAnlegen(const QString& name, int links, int breite)
{
    // Every combo box shares the date field's top and height; only the left edge and width differ.
    QComboBox* kombi = EingabeKombi(Rahmen, name);
    kombi->setMaxVisibleItems(16);
    kombi->setGeometry(twips(links), twips(390), twips(breite), twips(345));
    kombi->installEventFilter(this);
    // Typed keys go to the combo box's line edit, so this window filters both it and the box.
    kombi->lineEdit()->installEventFilter(this);
    // activated is emitted only for a choice the user makes, not for a change made in code.
    connect(kombi, &QComboBox::activated, this, [this] { TerminAuswaehlen(1); });
    return kombi;
}

void Main::steuerelementeAnlegen()
{
    m_flaeche = Benannt<QWidget>(this, QStringLiteral("Flaeche"));
    setCentralWidget(m_flaeche);
    // The toolbar comes before the list, which is placed below it at kListeOben.
    symbolleisteAnlegen();

    ListeAnzeige = Benannt<QListView>(m_flaeche, QStringLiteral("ListeAnzeige"));
    // Design height of 2820 - 600 twips; Form_Resize later sets the height from the window.
    ListeAnzeige->setGeometry(twips(kRand), twips(kListeOben), twips(9015), twips(2820 - kListeOben));
    ListeAnzeige->setFont(courierSchrift());
    // Every row has the same height, so the view does not measure each one.
    ListeAnzeige->setUniformItemSizes(true);
    ListeAnzeige->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListeAnzeige->setSelectionMode(QAbstractItemView::SingleSelection);
    ListeAnzeige->setWordWrap(false);
    ListeAnzeige->setTextElideMode(Qt::ElideNone);
    ListeAnzeige->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // The frame must exist before the status bar, because statusLeisteAnlegen puts character
    // filters on its fields.
    eingabeRahmenAnlegen();
    statusLeisteAnlegen();

    auto* hilfe = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(hilfe, &QShortcut::activated, this, [this] {
        Fehlerfalle::still([this] { PulAnleitung_Click(); });
    });
}

void Main::eingabeRahmenAnlegen()
{
    Rahmen = Benannt<QFrame>(m_flaeche, QStringLiteral("Rahmen"));
    Rahmen->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Rahmen->setGeometry(twips(kRand), twips(3840), twips(9015), twips(2415));

    const struct {
        const char* text;
        int links;
        int breite;
    } bezeichnungen[] = {{"Datum", 120, 1500},   {"melden ab", 1740, 1380}, {"melden bis", 3240, 1380},
                         {"Filter", 4740, 1500}, {"Zyklus", 6360, 960},     {"Empfänger", 7440, 1455}};
    // One caption per column, named Bezeichnung_0 to Bezeichnung_5 in the order of the table.
    for (int i = 0; i < 6; ++i) {
        auto* l = Benannt<QLabel>(Rahmen, QStringLiteral("Bezeichnung_%1").arg(i), bezeichnungen[i].text);
        // A caption may use the gap to the next field.
        l->setGeometry(twips(bezeichnungen[i].links), twips(120), twips(bezeichnungen[i].breite + 110), twips(255));
        Bezeichnung.push_back(l);
    }

    STDatum = Benannt<QLineEdit>(Rahmen, QStringLiteral("STDatum"));
    STDatum->setMaxLength(10);
    STDatum->setGeometry(twips(120), twips(390), twips(1500), twips(345));
    STDatum->installEventFilter(this);

    SKVon = kombiAnlegen(QStringLiteral("SKVon"), 1740, 1380);
    SKBis = kombiAnlegen(QStringLiteral("SKBis"), 3240, 1380);
    SKFilter = kombiAnlegen(QStringLiteral("SKFilter"), 4740, 1500);
    SKZyklus = kombiAnlegen(QStringLiteral("SKZyklus"), 6360, 960);
    SKAdresse = kombiAnlegen(QStringLiteral("SKAdresse"), 7440, 1455);
    // Each address added to the model re-sorts the list; adressenSortieren guards against being
    // entered again.
    connect(SKAdresse->model(), &QAbstractItemModel::rowsInserted, this, [this] { adressenSortieren(); });

    BezIn = Benannt<QLabel>(Rahmen, QStringLiteral("BezIn"));
    BezIn->setGeometry(twips(120), twips(780), twips(1500), twips(480));
    BezIn->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The two clickable labels under "melden ab" and "melden bis", on the same left edges as SKVon
    // and SKBis.
    SBVon = grenzeAnlegen(QStringLiteral("SBVon"), 1740);
    SBBis = grenzeAnlegen(QStringLiteral("SBBis"), 3240);

    STMeldung = Benannt<MeldungsFeld>(Rahmen, QStringLiteral("STMeldung"));
    STMeldung->setGeometry(twips(120), twips(kMeldungOben), twips(8775), twips(975));
    STMeldung->setFont(courierSchrift());
    STMeldung->setTabChangesFocus(true);
    // The limit that platz() counts against.
    STMeldung->setMaxLength(store::MaxMeldungsLaenge);
    STMeldung->installEventFilter(this);

    bezZoomMeldung = Benannt<QPushButton>(Rahmen, QStringLiteral("bezZoomMeldung"), QStringLiteral("zoom"));
    bezZoomMeldung->setToolTip(QStringLiteral("Meldung in einem großen Fenster bearbeiten (Strg+F2)"));
    bezZoomMeldung->setFocusPolicy(Qt::NoFocus);
    // Right-aligned with the message field; Form_Resize moves it again when the field widens.
    bezZoomMeldung->setGeometry(STMeldung->x() + STMeldung->width() - twips(615), twips(1035), twips(615),
                                twips(255));
    connect(bezZoomMeldung, &QPushButton::clicked, this, &Main::bezZoomMeldung_Click);

    m_felder = {STDatum, SKVon, SKBis, SKFilter, SKZyklus, SKAdresse, STMeldung};
    // Tab moves through the fields in column order, then from the message field into the list.
    for (size_t i = 0; i + 1 < m_felder.size(); ++i)
        setTabOrder(m_felder[i], m_felder[i + 1]);
    setTabOrder(STMeldung, ListeAnzeige);
    // The help text of a field shows in the status bar while it has the focus, cut to
    // the panel's width; pointing at the field shows it whole.
    for (QWidget* feld : m_felder)
        feld->setToolTip(hilfeText(feld));
}

QLabel* Main::grenzeAnlegen(const QString& name, int links)
{
    // Shown as a sunken panel with a pointing-hand cursor; this window filters its events like
    // those of the fields.
    auto* l = Benannt<QLabel>(Rahmen, name);
    l->setGeometry(twips(links), twips(780), twips(1380), twips(285));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
    return l;
}

void Main::statusLeisteAnlegen()
{
    // The first entry of each row is the key that panel() and panelSetzen() use.
    StatusBar = platform::gui::statusLeisteAnlegen(
        this, {{"Status", "Allgemeiner Hinweis", "Status"},
               {"Position", "Position innerhalb der Terminliste", " Termin 888 von 888 "},
               {"Unsaved", "* für nicht gespeichert", " * "},
               {"Datum", "Aktuelles Datum"},
               {"Zeit", "Aktuelle Uhrzeit"}});
    StatusBar->setSizeGripEnabled(false);
    // The field help and what the merge and the reload say are read whole, and the frame of
    // the fields stays where it is as they come and go.
    platform::gui::statusEigeneZeile(StatusBar);

    // A character the filters refuse is not inserted; a hint naming it goes to the Status panel.
    const auto abgelehnt = [this](const QString& zeichen) {
        panelSetzen(QStringLiteral("Status"), library::gui::AbgelehntHinweis(zeichen));
    };
    library::gui::NurDateiZeichen(STDatum, abgelehnt);
    for (QComboBox* kombi : {SKVon, SKBis, SKFilter, SKZyklus, SKAdresse})
        library::gui::NurDateiZeichen(kombi->lineEdit(), abgelehnt);
    library::gui::NurDateiZeichen(STMeldung, abgelehnt);
    // The frame keeps 350 twips to the bottom of the inner area; the status bar lies there,
    // and where a long line gives it more rows, the frame rises by them.
    StatusBar->setMinimumHeight(statusZeilenHoehe(StatusBar));
    // When a long text gives the status bar more rows, its resize runs Form_Resize, so the frame
    // moves up by them.
    StatusBar->installEventFilter(new GroesseBeobachter(StatusBar, [this] { Form_Resize(); }));
}

void Main::menueAnlegen()
{
    // The order of these calls is the order of the menus in the bar; the search menu comes third
    // although it is defined first.
    dateiMenueAnlegen();
    bearbeitenMenueAnlegen();
    suchenMenueAnlegen();
    weiteresMenueAnlegen();
    hilfeMenueAnlegen();
}

void Main::suchenMenueAnlegen()
{
    PulSuchenUndBearbeiten = MenueAnlegen(menuBar(), "PulSuchenUndBearbeiten", "&Suchen");
    PulSuchen = MenueEintrag(PulSuchenUndBearbeiten, "PulSuchen", "&Text suchen...", strg(Qt::Key_F), this,
                             &Main::PulSuchen_Click);
    PulSuchenWdhg = MenueEintrag(PulSuchenUndBearbeiten, "PulSuchenWdhg", "Suche &wiederholen",
                                 QKeySequence(Qt::Key_F3), this, &Main::PulSuchenWdhg_Click);
    PulSuchenUndBearbeiten->addSeparator();
    mnuFreizeit = MenueEintrag(PulSuchenUndBearbeiten, "mnuFreizeit", "Termin&suche...", QKeySequence(Qt::Key_F4),
                               this, &Main::mnuFreizeit_Click);
}

void Main::dateiMenueAnlegen()
{
    PulDatei = MenueAnlegen(menuBar(), "PulDatei", "&Datei");
    PulSpeichern = MenueEintrag(PulDatei, "PulSpeichern", "&Speichern", strg(Qt::Key_S), this,
                                [this] { PulSpeichern_Click(); });
    mnuDrucke = MenueAnlegen(PulDatei, "mnuDrucke", "&Drucken");
    mnuDruckenBlatt = MenueEintrag(mnuDrucke, "mnuDruckenBlatt", "Termin-Kalender&blatt...", strg(Qt::Key_P), this,
                                   &Main::mnuDruckenBlatt_Click);
    PulDruckenListe = MenueEintrag(mnuDrucke, "PulDruckenListe", "Termin-&Liste...", strg(Qt::Key_B), this,
                                   &Main::PulDruckenListe_Click);
    mnuDruckenEinen = MenueEintrag(mnuDrucke, "mnuDruckenEinen", "Termin (&einzelnen)", QKeySequence(Qt::Key_F2),
                                   this, &Main::mnuDruckenEinen_Click);
    PulDatei->addSeparator();
    PulBeenden = MenueEintrag(PulDatei, "PulBeenden", "&Beenden", {}, this, &Main::PulBeenden_Click);
    PulBeendenUndSpeichern = MenueEintrag(PulDatei, "PulBeendenUndSpeichern", "Speichern und Be&enden",
                                          QKeySequence(Qt::Key_F12), this, &Main::PulBeendenUndSpeichern_Click);
}

void Main::bearbeitenMenueAnlegen()
{
    PulTermin = MenueAnlegen(menuBar(), "PulTermin", "&Bearbeiten");
    // PulTermin_Click runs each time before the menu opens, so it can bring its entries up to
    // date.
    connect(PulTermin, &QMenu::aboutToShow, this, &Main::PulTermin_Click);
    mnuUndo = MenueEintrag(PulTermin, "mnuUndo", "&Rückgängig", strg(Qt::Key_Z), this, &Main::mnuUndo_Click);
    PulTermin->addSeparator();
    PulEingeben = MenueEintrag(PulTermin, "PulEingeben", "Termin &neu erstellen", strg(Qt::Key_N), this,
                               &Main::PulEingeben_Click);
    PulKopieren = MenueEintrag(PulTermin, "PulKopieren", "Termin &kopieren", strg(Qt::Key_K), this,
                               &Main::PulKopieren_Click);
    PulAusschneiden = MenueEintrag(PulTermin, "PulAusschneiden", "Termin &löschen", strg(Qt::Key_Y), this,
                                   &Main::PulAusschneiden_Click);
    PulTermin->addSeparator();
    mnuTerminVorschauen = MenueEintrag(PulTermin, "mnuTerminVorschauen", "Termin&vorschau...", strg(Qt::Key_I), this,
                                       &Main::mnuTerminVorschauen_Click);

    PulEinfuegen = MenueAnlegen(PulTermin, "PulEinfügen", "&Einfügen");
    mnuFormelAssistent = MenueEintrag(PulEinfuegen, "mnuFormelAssistent", "&Formel-Assistent", strg(Qt::Key_L), this,
                                      &Main::mnuFormelAssistent_Click);
    mnuWizard = MenueAnlegen(PulEinfuegen, "mnuWizard", "&Vorgaben");
    mnuWizardGeb = MenueEintrag(mnuWizard, "mnuWizardGeb", "&Geburtstag mit Altersangabe", {}, this,
                                &Main::mnuWizardGeb_Click);
    PulEinfuegen->addSeparator();
    PulNotizEinfg = MenueEintrag(PulEinfuegen, "PulNotizEinfg", "&Notiz...", strg(Qt::Key_F3), this,
                                 &Main::PulNotizEinfg_Click);
    PulSonderzeichenEinfg = MenueEintrag(PulEinfuegen, "PulSonderzeichenEinfg", "&Sonderzeichen...", {}, this,
                                         &Main::PulSonderzeichenEinfg_Click);
    PulPrgStartEinfg = MenueEintrag(PulEinfuegen, "PulPrgStartEinfg", "Meldung führt &Programm aus...", {}, this,
                                    &Main::PulPrgStartEinfg_Click);

    mnuImport = MenueAnlegen(PulTermin, "mnuImport", "&Importieren");
    mnuImpGeb = MenueEintrag(mnuImport, "mnuImpGeb", "&Geburtstage von Quelbor...", {}, this, &Main::mnuImpGeb_Click);
    mnuTaustausch = MenueAnlegen(PulTermin, "mnuTaustausch", "Terminaus&tausch");
    mnuTaustauschSave = MenueEintrag(mnuTaustausch, "mnuTaustauschSave", "Termin speichern...", {}, this,
                                     &Main::mnuTaustauschSave_Click);
    mnuTaustauschLoad = MenueEintrag(mnuTaustausch, "mnuTaustauschLoad", "Termin(e) laden...", {}, this,
                                     &Main::mnuTaustauschLoad_Click);
}

void Main::weiteresMenueAnlegen()
{
    mnuWeiteres = MenueAnlegen(menuBar(), "mnuWeiteres", "&Weiteres");
    // As with the Bearbeiten menu, mnuWeiteres_Click runs before each opening.
    connect(mnuWeiteres, &QMenu::aboutToShow, this, &Main::mnuWeiteres_Click);
    PulSetup = MenueEintrag(mnuWeiteres, "PulSetup", "&Einstellungen...", {}, this, &Main::PulSetup_Click);
    PulOrdne = MenueAnlegen(mnuWeiteres, "PulOrdne", "&Ordnen nach");
    PulOrdneDatum = MenueEintrag(PulOrdne, "PulOrdneDatum", "&Datum", strg(Qt::Key_F4), this,
                                 &Main::PulOrdneDatum_Click);
    PulOrdneMeldung = MenueEintrag(PulOrdne, "PulOrdneMeldung", "&Meldung", {}, this, &Main::PulOrdneMeldung_Click);
    mnuWeiteres->addSeparator();
    PulAbgelaufeneZeigen = MenueEintrag(mnuWeiteres, "PulAbgelaufeneZeigen", "Abge&laufene Termine...", {}, this,
                                        &Main::PulAbgelaufeneZeigen_Click);
    mnuTageZaehlen = MenueEintrag(mnuWeiteres, "mnuTageZaehlen", "Tage zä&hlen...", {}, this,
                                  &Main::mnuTageZaehlen_Click);
    mnuWeiteres->addSeparator();
    PulGoDorvex = MenueEintrag(mnuWeiteres, "PulGoDorvex", "&Terminausgabe starten....", {}, this,
                               &Main::PulGoDorvex_Click);
    mnuProgramme = MenueAnlegen(mnuWeiteres, "mnuProgramme", "&Zusätzliche Programme");
    // The submenu of additional programs; its entries lead to mnuPrg_Click.
    mnuPrg = library::gui::BegleitMenueAnlegen(mnuProgramme, this, &Main::mnuPrg_Click);
}

void Main::hilfeMenueAnlegen()
{
    PulHilfe = MenueAnlegen(menuBar(), "PulHilfe", "&Hilfe");
    PulAnleitung = MenueEintrag(PulHilfe, "PulAnleitung", "&Anleitung...", {}, this, &Main::PulAnleitung_Click);
    mnuTips = MenueEintrag(PulHilfe, "mnuTips", "&Tipps...", {}, this, &Main::mnuTips_Click);
    PulInfo = MenueEintrag(PulHilfe, "PulInfo", "&Info / Nutzungs-Vertrag...", {}, this, &Main::PulInfo_Click);
    PulHilfe->addSeparator();
    PulWerbung = MenueEintrag(PulHilfe, "PulWerbung", "&Werbung...", {}, this, &Main::PulWerbung_Click);
    mnuHlpWeb = MenueAnlegen(PulHilfe, "mnuHlpWeb", "Inter&net");
    mnuURLHomePage = MenueEintrag(mnuHlpWeb, "mnuURLHomePage", "&Homepage", {}, this, &Main::mnuURLHomePage_Click);
    mnuURLUpdate = MenueEintrag(mnuHlpWeb, "mnuURLUpdate", "&Update (Infos und Download)", {}, this,
                                &Main::mnuURLUpdate_Click);
    // The day-file converter has an entry that nothing ever shows.
    mnuOstrim = MenueEintrag(PulHilfe, "mnuOstrim", "Ostrim", {}, this, &Main::mnuOstrim_Click);
    mnuOstrim->setVisible(false);
}

void Main::listeVerbinden()
{
    // The view's own changes of its current row while the model changes are not
    // selections: the model keeps its selection and reports it below.
    const auto sperren = [this] { ++m_auswahlSperre; };
    const auto freigeben = [this] { --m_auswahlSperre; };
    connect(Liste, &QAbstractItemModel::modelAboutToBeReset, this, sperren);
    connect(Liste, &QAbstractItemModel::rowsAboutToBeRemoved, this, sperren);
    connect(Liste, &QAbstractItemModel::rowsAboutToBeInserted, this, sperren);
    connect(Liste, &QAbstractItemModel::layoutAboutToBeChanged, this, sperren);
    // Qt calls slots in the order they were connected: the raise runs before the view handles the
    // "about to" signal, and the lowering, connected after setModel, runs once the view has
    // already moved its current row.
    ListeAnzeige->setModel(Liste);
    connect(Liste, &QAbstractItemModel::modelReset, this, freigeben);
    connect(Liste, &QAbstractItemModel::rowsRemoved, this, freigeben);
    connect(Liste, &QAbstractItemModel::rowsInserted, this, freigeben);
    connect(Liste, &QAbstractItemModel::layoutChanged, this, freigeben);

    // The model asking the view to show a row; the raised counter keeps the resulting
    // currentChanged from going back to the model as a new choice. A negative index clears the
    // selection.
    Liste->haken.anzeigeAuswahlGeaendert = [this](int index) {
        ++m_auswahlSperre;
        if (index < 0) {
            ListeAnzeige->selectionModel()->clear();
        } else {
            const QModelIndex i = Liste->index(index);
            ListeAnzeige->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
            ListeAnzeige->scrollTo(i);
        }
        --m_auswahlSperre;
    };
    connect(ListeAnzeige->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& aktuell) {
                // Only a change the user makes, onto a valid row, reaches the model.
                if (m_auswahlSperre == 0 && aktuell.isValid())
                    Liste->anzeigeAuswahlSetzen(aktuell.row());
            });
    connect(ListeAnzeige, &QAbstractItemView::doubleClicked, this, [this] { ListeAnzeige_DblClick(); });

    Liste->haken.panelSetzen = [this](const QString& schluessel, const QString& text) {
        panelSetzen(schluessel, text);
        if (StatusBar->isVisible())
            StatusBar->repaint();
    };
    Liste->haken.felderZeigen = [this](const store::TerminFelder& f) {
        felderSetzen(f);
        // Runs Zeit_Timer straight after the fields change instead of up to 5 seconds later.
        Zeit_Timer();
    };
    Liste->haken.anzeigeGewaehlt = [this](int index) {
        // The undo copies are taken only when the index lies inside both lists; otherwise the
        // earlier copies stay. The Status panel shows "Bereit" either way.
        if (index >= 0 && index < Liste->ListeTermine().size() && index < Liste->ListeAnzeige().size()) {
            UndoZeile = Liste->ListeAnzeige()[index];
            UndoSatz = Liste->ListeTermine()[index];
        }
        panelSetzen(QStringLiteral("Status"), QStringLiteral("Bereit"));
    };
    // Lets the model keep the window responsive during long runs.
    Liste->haken.ereignisseVerarbeiten = [] { QCoreApplication::processEvents(); };
    Liste->haken.listenUngleich = &Main::listenUngleichMelden;
    Liste->haken.verschwundeneErsetzen = &Main::verschwundeneFragen;
    Liste->haken.sicherungLaden = &Main::sicherungLadenFragen;
}

const QStringList& Main::ListeTermine() const
{
    return Liste->ListeTermine();
}

int Main::AktuellerIndex() const
{
    return Liste->AktuellerIndex();
}

QString Main::panel(const QString& schluessel) const
{
    return platform::gui::panelText(StatusBar, schluessel);
}

void Main::panelSetzen(const QString& schluessel, const QString& text)
{
    platform::gui::panelTextSetzen(StatusBar, schluessel, text);
}

void Main::adressenSortieren()
{
    // Set while the items are rewritten below, so a call made during that rewrite returns at once.
    if (m_sortiertGerade)
        return;
    auto* modell = qobject_cast<QStandardItemModel*>(SKAdresse->model());
    if (!modell)
        return;
    QStringList texte;
    for (int i = 0; i < SKAdresse->count(); ++i)
        texte.append(SKAdresse->itemText(i));
    const QStringList sortiert = platform::alphabetischSortiert(texte);
    // Nothing is rewritten when the order is already right, as after an address added in its
    // sorted place.
    if (sortiert == texte)
        return;
    m_sortiertGerade = true;
    // The texts are rewritten in place, keeping the row count, so rowsInserted does not fire
    // again; the typed text is saved first and restored after, because rewriting the current item
    // would change what the box shows.
    const QString text = SKAdresse->currentText();
    for (int i = 0; i < sortiert.size(); ++i)
        modell->item(i)->setText(sortiert[i]);
    SKAdresse->setEditText(text);
    m_sortiertGerade = false;
}

// ---------------------------------------------------------------- settings and layout

void Main::EinstellungenAnwenden()
{
    using library::IniLesen;
    // Window position from the settings section "Kalvomir".
    Fehlerfalle::still([this] { library::FensterPositionSetzen(this, QStringLiteral("Kalvomir")); });

    Fehlerfalle::still([this] { ListeAnzeige->setFont(library::SchriftAusEinstellungen(ListeAnzeige->font())); });
    Fehlerfalle::still([this] {
        // The present value is the default for IniLesen, so a missing setting yields the present
        // colour.
        const qint64 jetzt = farbwertVon(ListeAnzeige->palette().color(QPalette::Text), m_textFarbe);
        const auto farbe = library::farbeAusText(IniLesen(library::ini::SchriftVordergrundFarbe, jetzt));
        // A setting that is not a number leaves the palette and the remembered value unchanged.
        if (!farbe)
            return;
        farbeSetzen(ListeAnzeige, {QPalette::Text, QPalette::WindowText}, farbe->second);
        // Remembered so that farbwertVon writes this value back while the list still shows its
        // colour.
        m_textFarbe = farbe->first;
    });
    Fehlerfalle::still([this] {
        const qint64 jetzt = farbwertVon(ListeAnzeige->palette().color(QPalette::Base), m_grundFarbe);
        const auto farbe = library::farbeAusText(IniLesen(library::ini::SchriftHintergrundFarbe, jetzt));
        if (!farbe)
            return;
        farbeSetzen(ListeAnzeige, {QPalette::Base}, farbe->second);
        m_grundFarbe = farbe->first;
    });

    // The entry fields take the list's text colour, the message field also its font.
    for (QWidget* feld : std::initializer_list<QWidget*>{STDatum, SKVon, SKBis, SBVon, SBBis, SKFilter, SKZyklus,
                                                         SKAdresse}) {
        Fehlerfalle::still([&] { library::SchriftSetzen(feld, library::SchriftAlsText(ListeAnzeige), "Farben"); });
    }
    Fehlerfalle::still([this] { library::SchriftSetzen(STMeldung, library::SchriftAlsText(ListeAnzeige), "Alles"); });
    const QColor grund = ListeAnzeige->palette().color(QPalette::Base);
    for (QWidget* feld : std::initializer_list<QWidget*>{STDatum, SKVon, SKBis, SBVon, SBBis, SKFilter, SKZyklus,
                                                         SKAdresse, STMeldung}) {
        Fehlerfalle::still([&] {
            farbeSetzen(feld, {QPalette::Base, QPalette::Window}, grund);
            // A QLabel does not fill its background by default, so the Window colour would not
            // show without this.
            if (qobject_cast<QLabel*>(feld))
                feld->setAutoFillBackground(true);
        });
    }
    Fehlerfalle::still([this] {
        // A setting of 0 gives the toolbar button the list-printout tooltip; any other number
        // gives the calendar-sheet tooltip.
        befSymbol[55]->setToolTip(platform::Val(IniLesen(library::ini::Lieblingsausdruck)) == 0
                                      ? QStringLiteral("Termin-Liste drucken")
                                      : QStringLiteral("Termin-Kalenderblatt drucken"));
    });
}

void Main::EinstellungenSpeichern()
{
    using library::IniSchreiben;
    // In read-only mode nothing is written, the window position included.
    if (library::NurLesen())
        return;
    const QFont f = ListeAnzeige->font();
    Fehlerfalle::still([&] { IniSchreiben(library::ini::SchriftName, f.family()); });
    Fehlerfalle::still([&] {
        QString groesse = platform::CStr(f.pointSizeF());
        const qsizetype komma = groesse.indexOf(QLatin1Char(','));
        // Only the first comma is replaced, so 10,5 is stored as 10.5.
        if (komma >= 0)
            groesse[komma] = QLatin1Char('.');
        IniSchreiben(library::ini::SchriftGroesse, groesse);
    });
    Fehlerfalle::still([&] { IniSchreiben(library::ini::SchriftFett, f.bold()); });
    Fehlerfalle::still([&] { IniSchreiben(library::ini::SchriftKursiv, f.italic()); });
    Fehlerfalle::still([this] {
        IniSchreiben(library::ini::SchriftVordergrundFarbe,
                     farbwertVon(ListeAnzeige->palette().color(QPalette::Text), m_textFarbe));
    });
    Fehlerfalle::still([this] {
        IniSchreiben(library::ini::SchriftHintergrundFarbe,
                     farbwertVon(ListeAnzeige->palette().color(QPalette::Base), m_grundFarbe));
    });
    library::FensterPositionSpeichern(this, QStringLiteral("Kalvomir"));
    Fehlerfalle::still([this] {
        // Each address is followed by "|", the last one too: "Abel|Berg|".
        QString adressen;
        for (int i = 0; i < SKAdresse->count(); ++i)
            adressen += SKAdresse->itemText(i) + QLatin1Char('|');
        IniSchreiben(library::ini::DefAdress, adressen);
    });
}

void Main::Form_Resize()
{
    // A minimized window is left as it is.
    if (isMinimized())
        return;
    // A window that is not maximized is pulled back to the left and top screen edges and cut to
    // the screen's size.
    if (!isMaximized()) {
        Fehlerfalle::still([this] {
            const QScreen* bildschirm = screen() ? screen() : QGuiApplication::primaryScreen();
            if (!bildschirm)
                return;
            const QSize s = bildschirm->size();
            if (x() < 0)
                move(0, y());
            if (height() > s.height())
                resize(width(), s.height());
            if (y() < 0)
                move(x(), 0);
            if (width() > s.width())
                resize(s.width(), height());
        });
    }
    // The window manager draws the frame outside the window, so the width here is the
    // inner width: list and frame keep the left edge's margin on both sides.
    Fehlerfalle::still([this] {
        // Widths change only above 8000 twips; a narrower window keeps its last widths and cuts
        // off the rest.
        if (inTwips(width()) <= 8000)
            return;
        const int breite = inTwips(width());
        // Example: at the design width of 9255 twips and x of 120, the list is 9255 - 240 = 9015
        // twips wide, its design width.
        ListeAnzeige->resize(twips(breite - 2 * inTwips(ListeAnzeige->x())), ListeAnzeige->height());
        Rahmen->resize(twips(breite - 2 * inTwips(Rahmen->x())), Rahmen->height());
        // The message field keeps its x as a margin on both sides inside the frame: 9015 - 240 =
        // 8775 twips at the design size.
        STMeldung->resize(Rahmen->width() - 2 * STMeldung->x(), STMeldung->height());
        bezZoomMeldung->move(STMeldung->x() + STMeldung->width() - bezZoomMeldung->width(), bezZoomMeldung->y());
    });
    Fehlerfalle::still([this] {
        // Heights change only above 5500 twips.
        if (inTwips(height()) <= 5500)
            return;
        // A menu bar that is not visible yet has no laid-out height, so its size hint stands in
        // for it.
        const int menue = menuBar()->isVisible() ? menuBar()->height() : menuBar()->sizeHint().height();
        const int innen = inTwips(height() - menue);
        // Halves go to the even number.
        double g = platform::Round(platform::Val(library::IniLesen(library::ini::TxtEingabeGr)));
        // Percentages of the inner height outside 10 to 50, a setting that is not a number among
        // them, fall back to 20.
        if (g < 10 || g > 50)
            g = 20;
        // Example: inner height 6600 and 20 percent give 1320 + 1320 + 120 = 2760 twips, under the
        // cap of 3000.
        double rahmenHoehe = g * innen / 100 + kMeldungOben + 120;
        if (rahmenHoehe > 3000)
            rahmenHoehe = 3000;
        // Rows of the status bar beyond the first, converted to twips below, push the frame up by
        // their height.
        const int weitereZeilen = qMax(0, StatusBar->height() - statusZeilenHoehe(StatusBar));
        // The frame ends 350 twips above the inner bottom; with the example, 6600 - 2760 - 350 =
        // 3490 twips. The list gets 3490 - 600 - 10 = 2880 twips, the message field 2760 - 1320 -
        // 120 = 1320 twips.
        const double rahmenOben = innen - rahmenHoehe - 350 - inTwips(weitereZeilen);
        // Converts at a fixed 15 twips per pixel, rounded: 2760 twips become 184 pixels.
        const auto px = [](double t) { return int(std::lround(t / 15.0)); };
        // The frame keeps its x and the width set by the width step above, which must run first.
        Rahmen->setGeometry(Rahmen->x(), px(rahmenOben), Rahmen->width(), px(rahmenHoehe));
        ListeAnzeige->resize(ListeAnzeige->width(), px(rahmenOben - kListeOben - 10));
        STMeldung->resize(STMeldung->width(), px(rahmenHoehe - kMeldungOben - 120));
    });
}

void Main::resizeEvent(QResizeEvent* ereignis)
{
    QMainWindow::resizeEvent(ereignis);
    // Each resize of the window runs the clamping and the layout once the base class has handled
    // it.
    Form_Resize();
}

}  // namespace kalvomir
