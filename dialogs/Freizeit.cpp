/*
 * Searches the records it is given for the appointments reported on one day and lists them, with a
 * date field that the user types into or steps through. The constructor builds the controls, and
 * Form_Load puts today into the field and runs the first search. Each button step sets the field,
 * whose change handler empties the list and describes the date, and then searches again; typed
 * text only empties the list until Suchen is pressed. A take-over writes the date into the hidden
 * BezUebergabe label, which FreizeitZeigen reads once exec returns and hands to the main window.
 */
#include "dialogs/Freizeit.h"

#include "library/Fehlerfalle.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/NurLesen.h"
#include "library/Ton.h"
#include "library/forms/Monatsblatt.h"
#include "library/gui/FensterPosition.h"
#include "library/gui/Schrift.h"
#include "library/gui/Steuerelemente.h"
#include "mainwin/Main.h"
#include "platform/Bildschirm.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Runtime.h"
#include "platform/gui/Gui.h"
#include "store/DatumIntervall.h"
#include "store/MeldungFormeln.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace dialogs {

using library::gui::Benannt;

namespace {

constexpr int kHilfeThema = library::hilfe::Terminsuche;
const QString kDatumMaske = QStringLiteral("dd.mm.yyyy");

QString datumText(const QDate& d)
{
    return platform::Format(d, kDatumMaske);
}

// One end of a reporting window: the date moved by the interval; where that leaves
// the years the dates can hold, the limit in that direction.
QDate fensterGrenze(const QString& intervall, const QDate& datum, const QDate& grenze)
{
    try {
        return store::IntervallAnwenden(intervall, datum);
    } catch (const platform::LaufzeitFehler&) {
        return grenze;
    }
}

}  // namespace

QStringList TermineAmTag(const QStringList& saetze, const QDate& tag)
{
    // These are the outer dates a window end falls back to when moving the appointment's date by
    // the interval throws; they match the years 100 to 9999 that the result lines allow.
    static const QDate kFrueheste(100, 1, 1);
    static const QDate kSpaeteste(9999, 12, 31);
    QStringList zeilen;
    for (const QString& satz : saetze) {
        // Program starts and separator lines are never listed, whatever their dates.
        const QStringView meldung = QStringView(satz).mid(qMin<qsizetype>(37, satz.size()));
        qsizetype erstes = 0;
        while (erstes < meldung.size() && meldung[erstes] == QLatin1Char(' '))
            ++erstes;
        // The "@" counts only as the first character after leading spaces, while seven hyphens
        // anywhere in the message mark a separator.
        if ((erstes < meldung.size() && meldung[erstes] == QLatin1Char('@')) ||
            meldung.contains(QLatin1String("-------")))
            continue;
        // The first eight characters are the key that holds the appointment's date; a key that
        // gives no date skips the record.
        QString schluessel = satz.left(8);
        const auto termin = platform::datumZerlegen(store::SchluesselZuDatum(schluessel));
        if (!termin)
            continue;
        // The "melden ab" field gets a minus in front so that the interval moves the date back.
        // Worked example: a window running from the 3rd to the 12th lists the record when
        // searching the 5th, while the 2nd fails this test and the 13th fails the one below.
        const QDate von =
            fensterGrenze(QLatin1Char('-') + platform::Trim(platform::Mid(satz, 9, 4)), termin->datum, kFrueheste);
        if (von > tag)
            continue;
        const QDate bis = fensterGrenze(platform::Trim(platform::Mid(satz, 13, 4)), termin->datum, kSpaeteste);
        if (tag > bis)
            continue;
        // Before the trimmed message there are 10 + 2 + 10 + 1 + 10 + 2 = 35 characters, the
        // offset at which Liste_DblClick cuts the message out again.
        zeilen << datumText(termin->datum) + QStringLiteral(" (") + datumText(von) + QLatin1Char('-') + datumText(bis) +
                      QStringLiteral(") ") + platform::Trim(meldung.toString());
    }
    return zeilen;
}

QString TagesAbstand(const QDate& datum, const QDate& heute)
{
    // daysTo is positive when datum lies after heute, which picks "in". For n = -3 this gives "vor
    // 3 Tag", which the suffix below turns into "vor 3 Tagen"; n = 1 stays "in 1 Tag".
    const qint64 n = heute.daysTo(datum);
    QString text = platform::Format(datum, QStringLiteral("dddd"));
    if (n == 0)
        return text + QStringLiteral(", heute");
    text += QString::fromLatin1(n < 0 ? ", vor %1 Tag" : ", in %1 Tag").arg(qAbs(n));
    if (qAbs(n) > 1)
        text += QStringLiteral("en");
    return text;
}

Freizeit::Freizeit(const QStringList& termine, kalvomir::Main* haupt)
    : QDialog(haupt), m_termine(termine), m_haupt(haupt)
{
    setObjectName(QStringLiteral("Freizeit"));
    setWindowTitle(QStringLiteral("Terminsuche"));
    setSizeGripEnabled(true);

    datumRahmenAnlegen();
    QHBoxLayout* knopfZeile = datumKnoepfeAnlegen();

    befSuchen = Benannt<QPushButton>(this, QStringLiteral("befSuchen"), QStringLiteral("&Suchen"));
    // Only befSuchen is a default button, so Enter in the date field searches. The other buttons
    // turn auto-default off so that focus on them does not take Enter over.
    befSuchen->setDefault(true);
    befTerminNeu = Benannt<QPushButton>(this, QStringLiteral("befTerminNeu"), QStringLiteral("Über&nehmen"));
    befTerminNeu->setAutoDefault(false);
    befTerminNeu->setToolTip(QStringLiteral("Neuen Termin für dieses Datum anlegen"));
    befAbbrechen = Benannt<QPushButton>(this, QStringLiteral("befAbbrechen"), QStringLiteral("&Abbrechen"));
    befAbbrechen->setAutoDefault(false);
    connect(befSuchen, &QPushButton::clicked, this, &Freizeit::befSuchen_Click);
    connect(befTerminNeu, &QPushButton::clicked, this, &Freizeit::befTerminNeu_Click);
    connect(befAbbrechen, &QPushButton::clicked, this, &Freizeit::befAbbrechen_Click);

    Liste = Benannt<QListWidget>(this, QStringLiteral("Liste"));
    Liste->setMinimumSize(platform::gui::twips(8400), platform::gui::twips(3000));
    connect(Liste, &QListWidget::itemDoubleClicked, this, &Freizeit::Liste_DblClick);

    StatusBar = Benannt<QStatusBar>(this, QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    platform::gui::statusPanelsAnlegen(StatusBar, {{"Status", "Suchergebnis"}});

    BezUebergabe = Benannt<QLabel>(this, QStringLiteral("BezÜbergabe"));
    BezUebergabe->hide();

    auto* oben = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    links->addWidget(Rahmen1);
    links->addLayout(knopfZeile);
    oben->addLayout(links, 1);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(befSuchen);
    rechts->addWidget(befTerminNeu);
    rechts->addWidget(befAbbrechen);
    rechts->addStretch();
    oben->addLayout(rechts);
    auto* ganz = new QVBoxLayout(this);
    ganz->addLayout(oben);
    ganz->addWidget(Liste, 1);
    ganz->addWidget(StatusBar);

    // This is connected before Form_Load so that the date Form_Load sets already fills
    // bezInfoDate.
    connect(txtDatum, &QLineEdit::textChanged, this, &Freizeit::txtDatum_Change);

    Form_Load();
}

void Freizeit::datumRahmenAnlegen()
{
    Rahmen1 = Benannt<QGroupBox>(this, QStringLiteral("Rahmen1"), QStringLiteral("Suche Termine für..."));
    txtDatum = Benannt<QLineEdit>(Rahmen1, QStringLiteral("txtDatum"));
    txtDatum->setMaxLength(10);
    txtDatum->setMinimumWidth(platform::gui::twips(1215));
    txtDatum->installEventFilter(this);
    bezInfoDate = Benannt<QLabel>(Rahmen1, QStringLiteral("bezInfoDate"));
    bezInfoDate->setMinimumWidth(platform::gui::twips(2400));
    auto* datumZeile = new QHBoxLayout(Rahmen1);
    datumZeile->addWidget(txtDatum);
    datumZeile->addWidget(bezInfoDate, 1);
}

QHBoxLayout* Freizeit::datumKnoepfeAnlegen()
{
    const char* const texte[] = {"< Tag", "&Tag >", "heute", "< Woche", "Woche >", "Kalender"};
    auto* knopfZeile = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        auto* k = Benannt<QPushButton>(this, QStringLiteral("befDatum_%1").arg(i), texte[i]);
        k->setAutoDefault(false);
        // i is captured by value, so each button passes its own index in the order that
        // befDatum_Click expects.
        connect(k, &QPushButton::clicked, this, [this, i] { befDatum_Click(i); });
        knopfZeile->addWidget(k);
        befDatum.push_back(k);
    }
    knopfZeile->addStretch();
    return knopfZeile;
}

void Freizeit::Form_Load()
{
    if (m_haupt) {
        library::Fehlerfalle::still([this] {
            const QListView* vorlage = m_haupt->ListeAnzeige;
            // The main window's display list lends its font and base colour; the point size and
            // weight are overridden below in any case.
            library::SchriftSetzen(Liste, library::SchriftAlsText(vorlage), QStringLiteral("Alles"));
            QPalette farben = Liste->palette();
            farben.setColor(QPalette::Base, vorlage->palette().color(QPalette::Base));
            Liste->setPalette(farben);
        });
    }
    QFont f = Liste->font();
    f.setPointSizeF(9);
    f.setBold(false);
    Liste->setFont(f);
    // The dialog is sized before it is placed, so DialogPlatzieren works with the final size.
    adjustSize();
    library::Fehlerfalle::still([this] { library::DialogPlatzieren(this, m_haupt); });
    txtDatum->setText(datumText(platform::heute()));
    befSuchen_Click();
    // Taking a date over is switched off while NurLesen holds.
    befTerminNeu->setEnabled(!library::NurLesen());
}

QString Freizeit::panel(const QString& schluessel) const
{
    return platform::gui::panelText(StatusBar, schluessel);
}

void Freizeit::panelSetzen(const QString& text)
{
    platform::gui::panelTextSetzen(StatusBar, QStringLiteral("Status"), text);
}

std::optional<QDate> Freizeit::gueltigesDatum(bool melden)
{
    const auto d = platform::datumZerlegen(txtDatum->text());
    if (d)
        return d->datum;
    // The sound plays on every invalid date, but the message box appears only when melden is set,
    // so a date button pressed on an invalid field just beeps.
    library::TonAusgeben(QStringLiteral("#SystemExclamation"));
    if (melden) {
        platform::MsgBox(QStringLiteral("»") + txtDatum->text() + QStringLiteral("« ist kein gültiges Datum."),
                         platform::vbExclamation, QStringLiteral("Terminsuche"));
    }
    return std::nullopt;
}

void Freizeit::befSuchen_Click()
{
    const auto tag = gueltigesDatum(true);
    if (!tag)
        return;
    QStringList zeilen;
    {
        // The hourglass lasts only for this block; the repaint lets the status text show before
        // the search runs.
        const platform::SanduhrWache sanduhr;
        Liste->clear();
        panelSetzen(QStringLiteral("Suche Termine..."));
        StatusBar->repaint();
        zeilen = TermineAmTag(m_termine, *tag);
    }
    if (zeilen.isEmpty()) {
        // This placeholder has no date in its first ten characters, which is how Liste_DblClick
        // passes it over.
        Liste->addItem(QStringLiteral("*** keine Termine gefunden ***"));
        panelSetzen(QStringLiteral("Keine Termine für den ") + txtDatum->text() + QStringLiteral(" gefunden."));
    } else {
        Liste->addItems(zeilen);
        panelSetzen(QString::number(zeilen.size()) + QStringLiteral(" Termine für den ") + txtDatum->text() +
                    QStringLiteral(" gefunden."));
    }
    txtDatum->setFocus();
    txtDatum->setCursorPosition(0);
}

void Freizeit::befDatum_Click(int index)
{
    const auto tag = gueltigesDatum(false);
    if (!tag)
        return;
    // These are the day offsets for buttons 0, 1, 3 and 4; the 0 at index 2 is never read, because
    // "heute" is handled first. For example, index 3 moves the date seven days back.
    static const int schritte[] = {-1, 1, 0, -7, 7};
    QDate neu;
    if (index == 2) {
        neu = platform::heute();
    } else if (index == 5) {
        // If the calendar yields no readable date, value_or keeps the current date.
        neu = platform::datumZerlegen(library::Monatsblatt::DatumWaehlen(this, QStringLiteral("Datum Terminsuche"),
                                                                           datumText(*tag)))
                  .value_or(platform::DatumZeit{*tag, {}})
                  .datum;
    } else if (index >= 0 && index < 5) {
        neu = tag->addDays(schritte[index]);
    } else {
        return;
    }
    // A step beyond the dates the program can hold keeps the date.
    if (!platform::datumImBereich(neu)) {
        library::TonAusgeben(QStringLiteral("#SystemExclamation"));
        return;
    }
    txtDatum->setText(datumText(neu));
    befSuchen_Click();
}

void Freizeit::txtDatum_DblClick()
{
    befDatum_Click(5);
}

void Freizeit::txtDatum_Change()
{
    // Any edit empties the list, so it never shows results for a date other than the field's; the
    // label stays blank while the text is no date.
    Liste->clear();
    const auto d = platform::datumZerlegen(txtDatum->text());
    bezInfoDate->setText(d ? TagesAbstand(d->datum, platform::heute()) : QString());
}

void Freizeit::Liste_DblClick()
{
    const QListWidgetItem* eintrag = Liste->currentItem();
    if (!eintrag)
        return;
    const QString zeile = eintrag->text();
    // The first ten characters are the appointment's date. It is passed with today so that the
    // message's formulas are expanded for that appointment.
    const QString datum = zeile.left(10);
    // The line that tells of an empty result holds no appointment to preview.
    if (!platform::datumZerlegen(datum))
        return;
    QString text;
    {
        const platform::SanduhrWache sanduhr;
        text = store::MeldungFormelnAuswerten(platform::Mid(zeile, 36), platform::heute(), datum);
    }
    platform::MsgBox(text, platform::vbInformation, QStringLiteral("Dorvex-Terminvorschau ") + datum);
}

void Freizeit::befTerminNeu_Click()
{
    // Only a real date goes to the main window, which would otherwise make an
    // appointment of whatever the field holds.
    const auto tag = gueltigesDatum(true);
    if (!tag)
        return;
    // This label's text is the only result that FreizeitZeigen looks at; it stays empty on every
    // other way out.
    BezUebergabe->setText(datumText(*tag) + QStringLiteral(" ?"));
    hide();
    done(QDialog::Accepted);
}

void Freizeit::befAbbrechen_Click()
{
    hide();
    done(QDialog::Rejected);
}

void Freizeit::closeEvent(QCloseEvent* ereignis)
{
    // Closing the window is turned into the cancel path, which ends exec with Rejected; reject
    // sends Esc the same way.
    ereignis->ignore();
    befAbbrechen_Click();
}

void Freizeit::reject()
{
    befAbbrechen_Click();
}

void Freizeit::keyPressEvent(QKeyEvent* ereignis)
{
    if (ereignis->key() == Qt::Key_F1) {
        // Without a main window, the help file name is empty.
        library::HilfeAnzeigen(m_haupt ? m_haupt->HilfeDatei : QString(), kHilfeThema);
        return;
    }
    QDialog::keyPressEvent(ereignis);
}

bool Freizeit::eventFilter(QObject* objekt, QEvent* ereignis)
{
    // The filter is installed on txtDatum in datumRahmenAnlegen. Returning true keeps the line
    // edit from handling the double-click itself.
    if (objekt == txtDatum && ereignis->type() == QEvent::MouseButtonDblClick) {
        txtDatum_DblClick();
        return true;
    }
    return QDialog::eventFilter(objekt, ereignis);
}

void FreizeitZeigen(kalvomir::Main& haupt)
{
    // The dialog searches the main window's current records; exec blocks until a button or a close
    // ends it.
    Freizeit suche(haupt.ListeTermine(), &haupt);
    suche.exec();
    const QString uebergabe = suche.BezUebergabe->text();
    if (uebergabe.isEmpty())
        return;
    // NeuVorgabe gets "dd.mm.yyyy ?" before PulEingeben_Click runs.
    haupt.NeuVorgabe = uebergabe;
    haupt.PulEingeben_Click();
}

}  // namespace dialogs
