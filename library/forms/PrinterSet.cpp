/*
 * Builds and runs the print dialog, which sets printer, orientation, left and top margin, number
 * of copies, print range, and whether the dialog is skipped and its settings saved. The
 * constructor builds the group boxes and wires their signals. Form_Load then fills the lists and
 * the printer list, and PresetLoad overrides them with the values stored under the job's section
 * of ZedeRod.ini. OK saves (when asked), applies printer, orientation and job name to Printer()
 * and accepts. Cancel, Escape and the close box set the hidden Abbruch box instead.
 * DruckOptionenErfragen runs the dialog modally and reads the chosen values from it afterwards, or
 * returns nothing when Abbruch is set.
 */
#include "library/forms/PrinterSet.h"

#include "library/Benutzer.h"
#include "library/FehlerMelden.h"
#include "library/Fehlerfalle.h"
#include "library/Ini.h"
#include "library/NurLesen.h"
#include "library/Text.h"
#include "library/Ton.h"
#include "library/gui/Steuerelemente.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/Keys.h"
#include "platform/Runtime.h"
#include "platform/gui/Drucker.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDebug>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <cmath>

namespace library {

namespace {

using library::gui::Benannt;
using platform::gui::Printer;

// A sheet of paper, portrait or landscape, with lines of text; with `rand` the side
// of the margin ('l' left, 'o' top) drawn as a dashed line; `stapel` sheets behind.
QPixmap blattBild(bool quer, char rand = 0, int stapel = 1)
{
    // A 40 by 40 transparent picture. The sheets are drawn from the back (i = stapel - 1) to the
    // front (i = 0), so the front sheet is painted last and covers the others.
    QPixmap bild(40, 40);
    bild.fill(Qt::transparent);
    QPainter m(&bild);
    m.setRenderHint(QPainter::Antialiasing);
    const QSizeF groesse = quer ? QSizeF(30, 22) : QSizeF(22, 30);
    for (int i = stapel - 1; i >= 0; --i) {
        // Each sheet further back moves 3 right and 3 up, and the stack stays centred. With stapel
        // 3 in portrait: base x = 9 and y = 5, so sheet 2 sits at (12, 2) and the front sheet at
        // (6, 8). With stapel 1 both offsets are zero.
        const QRectF blatt(QPointF((40 - groesse.width()) / 2 + 3 * i - 3 * (stapel - 1) / 2.0,
                                   (40 - groesse.height()) / 2 - 3 * i + 3 * (stapel - 1) / 2.0),
                           groesse);
        m.setPen(QPen(Qt::black, 1));
        m.setBrush(Qt::white);
        m.drawRect(blatt);
        // Only the front sheet gets text lines and the margin mark.
        if (i > 0)
            continue;
        m.setPen(QPen(Qt::gray, 1));
        // Text lines every 4 pixels, starting 6 below the top edge and stopping 3 above the
        // bottom.
        for (double y = blatt.top() + 6; y < blatt.bottom() - 3; y += 4)
            m.drawLine(QPointF(blatt.left() + 6, y), QPointF(blatt.right() - 4, y));
        if (rand) {
            m.setPen(QPen(Qt::red, 1, Qt::DashLine));
            if (rand == 'l')
                m.drawLine(QPointF(blatt.left() + 4, blatt.top() + 1), QPointF(blatt.left() + 4, blatt.bottom() - 1));
            else
                m.drawLine(QPointF(blatt.left() + 1, blatt.top() + 4), QPointF(blatt.right() - 1, blatt.top() + 4));
        }
    }
    return bild;
}

QLabel* bildLabel(const QString& name, const QPixmap& bild, QWidget* eltern)
{
    auto* l = Benannt<QLabel>(eltern, name);
    l->setPixmap(bild);
    // A fixed size keeps the layout from stretching the label around the picture.
    l->setFixedSize(bild.size());
    return l;
}

// The text begins with a number, as Val reads one.
bool istZahl(const QString& text)
{
    // Matches an optional sign, an optional point, then a digit at the start. After all whitespace
    // is removed, "1.5", ".5" and " - 5" match, while "abc" and "-x" do not.
    static const QRegularExpression zahl(QStringLiteral("^[+-]?\\.?[0-9]"));
    QString ohne = text;
    ohne.remove(QRegularExpression(QStringLiteral("\\s")));
    return zahl.match(ohne).hasMatch();
}

}  // namespace

// The controls must exist before Form_Load fills them and PresetLoad selects in them.
PrinterSet::PrinterSet(QString job, QWidget* besitzer) : QDialog(besitzer), m_job(std::move(job))
{
    setObjectName(QStringLiteral("PrinterSet"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    steuerelementeAnlegen();
    Form_Load();
}

void PrinterSet::steuerelementeAnlegen()
{
    // Kept as a member because Form_Load enables or disables the whole printer frame from the ini
    // file.
    Frame4 = druckerRahmenAnlegen();
    QGroupBox* ausrichtung = ausrichtungRahmenAnlegen();
    QGroupBox* raender = raenderRahmenAnlegen();
    QGroupBox* exemplare = exemplareRahmenAnlegen();
    QGroupBox* bereich = bereichRahmenAnlegen();
    QGroupBox* ausdruck = ausdruckRahmenAnlegen();

    Abbruch = Benannt<QCheckBox>(this, QStringLiteral("Abbruch"));
    Abbruch->hide();

    // Created with 750 as its interval but not started here. PresetLoad or DruckOptionenErfragen
    // start it for an automatic run.
    TimerAutoJob = library::gui::Zeitgeber(this, QStringLiteral("TimerAutoJob"), 750, &PrinterSet::TimerAutoJob_Timer);

    auto* ganz = new QGridLayout(this);
    ganz->addWidget(Frame4, 0, 0, 1, 3);
    ganz->addWidget(ausrichtung, 1, 0);
    ganz->addWidget(raender, 1, 1);
    ganz->addWidget(exemplare, 1, 2);
    ganz->addWidget(bereich, 2, 0, 1, 3);
    ganz->addWidget(ausdruck, 3, 0, 1, 3);
    // The dialog takes the fixed size of its layout and cannot be resized.
    ganz->setSizeConstraint(QLayout::SetFixedSize);

    // Connected after every control exists. Adding the first printer in Form_Load already changes
    // the current index, so ComboDrucker_Click runs during loading.
    connect(befOk, &QPushButton::clicked, this, &PrinterSet::befOk_Click);
    connect(befAbbrechen, &QPushButton::clicked, this, &PrinterSet::befAbbrechen_Click);
    connect(CheckAutomatisch, &QCheckBox::toggled, this, &PrinterSet::CheckAutomatisch_Click);
    connect(CheckSichern, &QCheckBox::toggled, this, &PrinterSet::CheckSichern_Click);
    connect(ComboDrucker, &QComboBox::currentIndexChanged, this, &PrinterSet::ComboDrucker_Click);
}

QGroupBox* PrinterSet::druckerRahmenAnlegen()
{
    auto* rahmen = Benannt<QGroupBox>(this, QStringLiteral("Frame4"), QStringLiteral("Drucker-Name"));
    ComboDrucker = Benannt<QComboBox>(rahmen, QStringLiteral("ComboDrucker"));
    ComboDrucker->setMinimumWidth(320);
    bezDrucker = Benannt<QLabel>(rahmen, QStringLiteral("bezDrucker"));
    // Three lines high, enough for the type and place text, which ComboDrucker_Click joins with a
    // blank line between them.
    bezDrucker->setMinimumHeight(bezDrucker->fontMetrics().lineSpacing() * 3);
    bezDrucker->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bezDrucker->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* druckerLayout = new QVBoxLayout(rahmen);
    druckerLayout->addWidget(ComboDrucker);
    druckerLayout->addWidget(bezDrucker);
    return rahmen;
}

QGroupBox* PrinterSet::ausrichtungRahmenAnlegen()
{
    auto* rahmen = Benannt<QGroupBox>(this, QStringLiteral("FrameAusrichtung"), QStringLiteral("Ausrichtung"));
    // Index 0 is portrait and 1 is landscape; this matches the orientation values 1 and 2 used
    // later.
    optAusrichtung = {Benannt<QRadioButton>(rahmen, QStringLiteral("optAusrichtung_0"), QStringLiteral("&Hochformat")),
                      Benannt<QRadioButton>(rahmen, QStringLiteral("optAusrichtung_1"), QStringLiteral("&Querformat"))};
    imgAusrichtung = {bildLabel(QStringLiteral("imgAusrichtung_0"), blattBild(false), rahmen),
                      bildLabel(QStringLiteral("imgAusrichtung_1"), blattBild(true), rahmen)};
    auto* ausrichtungLayout = new QGridLayout(rahmen);
    for (int i = 0; i < 2; ++i) {
        ausrichtungLayout->addWidget(optAusrichtung[size_t(i)], i, 0);
        // Both pictures share one cell spanning the two rows. optAusrichtung_Click shows only the
        // one that matches the choice.
        ausrichtungLayout->addWidget(imgAusrichtung[size_t(i)], 0, 1, 2, 1, Qt::AlignCenter);
        // toggled fires for the button being switched off as well; only the button switched on
        // acts.
        connect(optAusrichtung[size_t(i)], &QRadioButton::toggled, this, [this, i](bool an) {
            if (an)
                optAusrichtung_Click(i);
        });
    }
    // Checked after connecting, so the landscape picture is hidden straight away.
    optAusrichtung[0]->setChecked(true);
    return rahmen;
}

QGroupBox* PrinterSet::raenderRahmenAnlegen()
{
    auto* rahmen = Benannt<QGroupBox>(this, QStringLiteral("FrameRaender"), QStringLiteral("Ränder"));
    const auto randListe = [rahmen](const QString& name) {
        auto* k = Benannt<QComboBox>(rahmen, name);
        // Up to 12 of the 51 margin entries are visible at a time in the open list.
        k->setMaxVisibleItems(12);
        return k;
    };
    ComboRandX = randListe(QStringLiteral("ComboRandX"));
    ComboRandY = randListe(QStringLiteral("ComboRandY"));
    imgRandX = bildLabel(QStringLiteral("imgRandX"), blattBild(false, 'l'), rahmen);
    imgRandY = bildLabel(QStringLiteral("imgRandY"), blattBild(false, 'o'), rahmen);
    QLabel* links = library::gui::Beschriftung(rahmen, QStringLiteral("&Links"), ComboRandX);
    QLabel* oben = library::gui::Beschriftung(rahmen, QStringLiteral("&Oben"), ComboRandY);
    auto* randLayout = new QGridLayout(rahmen);
    randLayout->addWidget(imgRandX, 0, 0);
    randLayout->addWidget(links, 0, 1);
    randLayout->addWidget(ComboRandX, 0, 2);
    randLayout->addWidget(imgRandY, 1, 0);
    randLayout->addWidget(oben, 1, 1);
    randLayout->addWidget(ComboRandY, 1, 2);
    return rahmen;
}

QGroupBox* PrinterSet::exemplareRahmenAnlegen()
{
    auto* rahmen = Benannt<QGroupBox>(this, QStringLiteral("FrameExemplare"), QStringLiteral("Exemplare"));
    ImageAnzahl = bildLabel(QStringLiteral("ImageAnzahl"), blattBild(false, 0, 3), rahmen);
    bezAnzahl = Benannt<QLabel>(rahmen, QStringLiteral("bezAnzahl"), QStringLiteral("An&zahl"));
    ComboAnzahl = Benannt<QComboBox>(rahmen, QStringLiteral("ComboAnzahl"));
    // The buddy lets the mnemonic in "An&zahl" move the focus to the list.
    bezAnzahl->setBuddy(ComboAnzahl);
    auto* anzahlLayout = new QGridLayout(rahmen);
    anzahlLayout->addWidget(ImageAnzahl, 0, 0, 2, 1, Qt::AlignCenter);
    anzahlLayout->addWidget(bezAnzahl, 0, 1);
    anzahlLayout->addWidget(ComboAnzahl, 1, 1);
    return rahmen;
}

QGroupBox* PrinterSet::bereichRahmenAnlegen()
{
    auto* rahmen = Benannt<QGroupBox>(this, QStringLiteral("FrameBereich"), QStringLiteral("Bereich"));
    optBereich = {Benannt<QRadioButton>(rahmen, QStringLiteral("optBereich_0"), QStringLiteral("&Alles")),
                  Benannt<QRadioButton>(rahmen, QStringLiteral("optBereich_1"), QStringLiteral("&Markierung"))};
    auto* bereichLayout = new QHBoxLayout(rahmen);
    for (QRadioButton* option : optBereich)
        bereichLayout->addWidget(option);
    bereichLayout->addStretch(1);
    optBereich[0]->setChecked(true);
    // The marked range stays disabled unless DruckOptionenErfragen is told that a part is marked.
    optBereich[1]->setEnabled(false);
    return rahmen;
}

QGroupBox* PrinterSet::ausdruckRahmenAnlegen()
{
    auto* rahmen = Benannt<QGroupBox>(this, QStringLiteral("FrameAusdruck"), QStringLiteral("Ausdruck"));
    CheckAutomatisch = Benannt<QCheckBox>(rahmen, QStringLiteral("CheckAutomatisch"),
                                          QStringLiteral("Diesen Dialog künftig übergehen"));
    CheckSichern = Benannt<QCheckBox>(rahmen, QStringLiteral("CheckSichern"), QStringLiteral("Einstellungen sichern"));
    befOk = Benannt<QPushButton>(rahmen, QStringLiteral("befOk"), QStringLiteral("&Drucken"));
    // As the default button, Enter prints.
    befOk->setDefault(true);
    befAbbrechen = Benannt<QPushButton>(rahmen, QStringLiteral("befAbbrechen"), QStringLiteral("Abbr&echen"));
    auto* ausdruckLayout = new QGridLayout(rahmen);
    ausdruckLayout->addWidget(CheckAutomatisch, 0, 0);
    ausdruckLayout->addWidget(CheckSichern, 1, 0);
    ausdruckLayout->setColumnStretch(0, 1);
    ausdruckLayout->addWidget(befOk, 0, 1);
    ausdruckLayout->addWidget(befAbbrechen, 1, 1);
    return rahmen;
}

QString PrinterSet::zedeRod() const
{
    // One file serves both the per-job presets and the Allgemein/Druckerauswahl switch.
    return WindowsOrdner() + QStringLiteral("/ZedeRod.ini");
}

// A list left without a selection prints as its first item: a confirmed print prints,
// and no margin reaches into the part of the sheet that a printer cannot print on.
int PrinterSet::Exemplare() const
{
    // Index n stands for n + 1 copies: index 0 ("1") gives 1, index 8 gives 9, and no selection
    // (-1) also gives 1.
    return std::max(ComboAnzahl->currentIndex(), 0) + 1;
}

double PrinterSet::RandLinks() const
{
    // Index n stands for n/10 cm, matching the list text: index 15 gives 1.5, and -1 gives 0.
    return std::max(ComboRandX->currentIndex(), 0) / 10.0;
}

double PrinterSet::RandOben() const
{
    return std::max(ComboRandY->currentIndex(), 0) / 10.0;
}

// Each step is wrapped on its own in Fehlerfalle::still. The lists are filled before PresetLoad
// runs, because it selects by index in them.
void PrinterSet::Form_Load()
{
    Fehlerfalle::still([this] {
        QWidget* haupt = parentWidget() ? parentWidget()->window() : nullptr;
        setWindowIcon(haupt ? haupt->windowIcon() : QApplication::windowIcon());
    });
    Fehlerfalle::still([this] { setWindowTitle(QStringLiteral("Drucken - ") + platform::appTitle()); });
    Fehlerfalle::still([this] {
        // 51 entries, 0.0 cm to 5.0 cm, so index i equals i/10 cm.
        for (int i = 0; i <= 50; ++i) {
            const QString text = platform::Format(i / 10.0, QStringLiteral("0.0")) + QStringLiteral(" cm");
            ComboRandX->addItem(text);
            ComboRandY->addItem(text);
        }
        ComboRandX->setCurrentIndex(0);
        ComboRandY->setCurrentIndex(0);
    });
    Fehlerfalle::still([this] {
        for (int i = 1; i <= 9; ++i)
            ComboAnzahl->addItem(platform::Format(double(i), QStringLiteral("0")));
        // Left without a selection; Exemplare then yields 1.
        ComboAnzahl->setCurrentIndex(-1);
    });
    Fehlerfalle::still([this] {
        // The default "1" enables the frame, and "0" disables it. A disabled frame also makes
        // ComboDrucker report itself as disabled, which the checks below and in PresetLoad,
        // PresetSave, befOk_Click and ComboDrucker_Click rely on.
        Frame4->setEnabled(platform::Val(IniLesen(zedeRod(), "Allgemein", "Druckerauswahl", "1")) != 0);
    });
    if (ComboDrucker->isEnabled()) {
        Fehlerfalle::still([this] {
            // Preselects the printer Printer() currently uses, or the first one if it is not in
            // the list.
            const QString aktuell = Printer().DeviceName();
            for (const platform::gui::DruckerInfo& d : platform::gui::Printers()) {
                ComboDrucker->addItem(d.DeviceName);
                if (d.DeviceName == aktuell)
                    ComboDrucker->setCurrentIndex(ComboDrucker->count() - 1);
            }
            if (ComboDrucker->currentIndex() < 0 && ComboDrucker->count() > 0)
                ComboDrucker->setCurrentIndex(0);
        });
    } else {
        bezDrucker->setText(QStringLiteral("Keine Drucker-Auswahl möglich."));
    }
    Fehlerfalle::still([this] {
        if (NurLesen())
            CheckSichern->setEnabled(false);
    });
    // Runs last, so stored job values override the defaults set above.
    PresetLoad();
}

void PrinterSet::PresetLoad()
{
    // A blank job name means no stored settings; PresetSave skips in the same way.
    const QString job = platform::Trim(m_job);
    if (job.isEmpty())
        return;
    const QString datei = zedeRod();
    // Values that no list holds take the defaults without a question, so that an
    // automatic run waits for nobody; the note is for whoever looks into the output.
    QStringList unbrauchbar;
    // Reads a key with "0" as its default. It notes the value when the text is not a number, or,
    // for list keys, when it lies outside -1..hoechstens. For example, Anzahl=12 with 9 items
    // (hoechstens 8) is noted.
    const auto lesen = [&](const char* schluessel, bool liste, int hoechstens) {
        const QString text = platform::Trim(IniLesen(datei, job, QString::fromLatin1(schluessel), "0"));
        const double v = platform::Val(text);
        if ((!text.isEmpty() && !istZahl(text)) || (liste && (v < -1 || v > hoechstens)))
            unbrauchbar << QString::fromLatin1(schluessel) + QLatin1Char('=') + text;
        return v;
    };
    // 0 selects "Alles"; any other value selects the marked range, even while it is disabled.
    // DruckOptionenErfragen ignores that choice unless the option was enabled.
    Fehlerfalle::still([&] { optBereich[lesen("Bereich", false, 0) == 0 ? 0 : 1]->setChecked(true); });
    Fehlerfalle::still([&] { optAusrichtung[lesen("Ausrichtung", false, 0) == 0 ? 0 : 1]->setChecked(true); });
    const struct {
        QComboBox* liste;
        const char* schluessel;
    } listen[] = {{ComboRandX, "RandX"}, {ComboRandY, "RandY"}, {ComboAnzahl, "Anzahl"}};
    for (const auto& eintrag : listen) {
        QComboBox* liste = eintrag.liste;
        const char* schluessel = eintrag.schluessel;
        Fehlerfalle::still([&] {
            // For example, RandX=15 selects 1.5 cm, while RandX=60 exceeds the last index 50 and
            // selects 0.0 cm.
            const double v = lesen(schluessel, true, liste->count() - 1);
            if (v > liste->count() - 1) {
                liste->setCurrentIndex(0);
                return;
            }
            const int index = platform::CInt(v);
            // "-1" leaves the list without a selection; the list refuses an index below
            // that and keeps its selection.
            if (index >= -1)
                liste->setCurrentIndex(index);
        });
    }
    if (ComboDrucker->isEnabled()) {
        Fehlerfalle::still([&] {
            // Defaults to the current printer name and matches the list text exactly. With no
            // match, the selection from Form_Load stays.
            const QString drucker = IniLesen(datei, job, "Drucker", Printer().DeviceName());
            for (int i = 0; i < ComboDrucker->count(); ++i) {
                if (ComboDrucker->itemText(i) == drucker)
                    ComboDrucker->setCurrentIndex(i);
            }
            if (ComboDrucker->currentIndex() < 0 && ComboDrucker->count() > 0)
                ComboDrucker->setCurrentIndex(0);
            // Called directly, because a selection that did not change emits no signal and the
            // description would stay stale.
            ComboDrucker_Click();
        });
    }
    bool automatisch = false;
    // Only 1 or -1 switch the automatic run on.
    Fehlerfalle::still([&] { automatisch = std::abs(lesen("Automatisch", false, 0)) == 1; });
    if (!unbrauchbar.isEmpty()) {
        qWarning().noquote() << QStringLiteral("%1 [%2]: unbrauchbare Werte, es gelten die Vorgaben: %3")
                                    .arg(datei, job, unbrauchbar.join(QStringLiteral(", ")));
    }
    if (automatisch)
        TimerAutoJob->start();
}

void PrinterSet::PresetSave()
{
    const QString job = platform::Trim(m_job);
    if (job.isEmpty())
        return;
    const QString datei = zedeRod();
    if (ComboDrucker->isEnabled())
        IniSchreiben(datei, job, "Drucker", ComboDrucker->currentText());
    // Written as "0" for portrait and "1" for landscape; PresetLoad reads any non-zero value as
    // landscape.
    IniSchreiben(datei, job, "Ausrichtung", optAusrichtung[0]->isChecked() ? "0" : "1");
    // List indices are stored, not the texts, so PresetLoad can select them back directly.
    IniSchreiben(datei, job, "RandX", ComboRandX->currentIndex());
    IniSchreiben(datei, job, "RandY", ComboRandY->currentIndex());
    IniSchreiben(datei, job, "Anzahl", ComboAnzahl->currentIndex());
    IniSchreiben(datei, job, "Automatisch", CheckAutomatisch->isChecked() ? "1" : "0");
    IniSchreiben(datei, job, "LastSave", platform::Format(platform::heute(), QStringLiteral("dd.mm.yyyy")));
    IniSchreiben(datei, job, "LastUser", BenutzerNameErmitteln());
}

// Order: save, switch the printer, let events run, then set orientation and job name on Printer(),
// stop the timer and accept.
void PrinterSet::befOk_Click()
{
    if (CheckSichern->isChecked()) {
        // The user asked for the settings to be kept: a failure is told, the print goes on.
        try {
            PresetSave();
        } catch (const std::exception& e) {
            const int nummer = fehlerNummerVon(e);
            platform::MsgBox(QStringLiteral("Die Druck-Einstellungen konnten nicht in der Datei »") + zedeRod()
                                 + QStringLiteral("« gesichert werden: ") + FehlerStandardText(nummer)
                                 + QStringLiteral(" (Fehler ") + QString::number(nummer) + QStringLiteral(")."),
                             platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Druck-Optionen"));
        }
    }
    Fehlerfalle::still([this] {
        // Nothing to switch when the printer frame is disabled or the chosen name is already the
        // current printer.
        if (!ComboDrucker->isEnabled() || Printer().DeviceName() == ComboDrucker->currentText())
            return;
        // Only a name still found among the installed printers is set.
        for (const platform::gui::DruckerInfo& d : platform::gui::Printers()) {
            if (d.DeviceName == ComboDrucker->currentText())
                Printer().setDrucker(d.DeviceName);
        }
    });
    Fehlerfalle::still([] { QCoreApplication::processEvents(); });
    Fehlerfalle::still([this] { Printer().setOrientation(optAusrichtung[0]->isChecked() ? 1 : 2); });
    Fehlerfalle::still([this] { Printer().setJobName(platform::Trim(m_job)); });
    // Stopped so a pending automatic tick cannot press OK again after closing.
    TimerAutoJob->stop();
    done(QDialog::Accepted);
}

void PrinterSet::befAbbrechen_Click()
{
    // The caller reads Abbruch, not the exec result, to tell a cancel from a print.
    Abbruch->setChecked(true);
    TimerAutoJob->stop();
    done(QDialog::Rejected);
}

void PrinterSet::CheckAutomatisch_Click()
{
    if (!CheckAutomatisch->isChecked())
        return;
    // Skipping the dialog is only remembered through PresetSave, which runs only with saving
    // checked. Together with CheckSichern_Click this keeps the rule that Automatisch implies
    // Sichern.
    CheckSichern->setChecked(true);
    platform::MsgBox(QStringLiteral("Dieser Dialog wird künftigt nicht mehr angezeigt.\r\n\r\n"
                                    "Wollen Sie dennoch einmal Änderungen vornehmen,\r\n"
                                    "so halten Sie beim Aufrufen der Druck-Funktion die Shift-Taste gedrückt."),
                     platform::vbInformation | platform::vbOKOnly, QStringLiteral("Druck-Optionen übergehen"));
}

void PrinterSet::CheckSichern_Click()
{
    if (!CheckSichern->isChecked() && CheckAutomatisch->isChecked())
        CheckAutomatisch->setChecked(false);
    // Returns the focus to the print button so Enter prints.
    befOk->setFocus(Qt::OtherFocusReason);
}

void PrinterSet::ComboDrucker_Click()
{
    if (!ComboDrucker->isEnabled())
        return;
    QString text;
    // The last matching printer wins; no match leaves the description empty. The TextErsetzen call
    // turns each tilde into a line break.
    for (const platform::gui::DruckerInfo& d : platform::gui::Printers()) {
        if (d.DeviceName == ComboDrucker->currentText())
            text = QStringLiteral("Typ: ") + d.DeviceName + QStringLiteral("~~") + QStringLiteral("Ort: ") + d.Port;
    }
    bezDrucker->setText(TextErsetzen(text, QStringLiteral("~"), QStringLiteral("\r\n")));
}

void PrinterSet::optAusrichtung_Click(int index)
{
    for (size_t i = 0; i < imgAusrichtung.size(); ++i)
        imgAusrichtung[i]->setVisible(int(i) == index);
}

void PrinterSet::TimerAutoJob_Timer()
{
    // Stopped first, so each start yields at most one tick. While exec has not shown the dialog
    // yet, the timer is restarted to wait for it.
    TimerAutoJob->stop();
    // Switched on before the dialog shows: it waits for the showing.
    if (!isVisible()) {
        TimerAutoJob->start();
        return;
    }
    // The Shift key counts when it is held for this dialog, not for another window.
    if (platform::tastenZustand().umschalt && isActiveWindow()) {
        Fehlerfalle::still([] { TonAusgeben(QStringLiteral("#SystemExclamation")); });
        // Saving is switched on so that printing now stores the changed settings again.
        CheckSichern->setChecked(true);
        return;
    }
    befOk_Click();
}

void PrinterSet::Form_Paint()
{
    // A disabled copies list greys its label and picture and is forced to one copy.
    if (!ComboAnzahl->isEnabled()) {
        bezAnzahl->setEnabled(false);
        ImageAnzahl->setEnabled(false);
        ComboAnzahl->setCurrentIndex(0);
    }
    // Disabling portrait also disables landscape.
    if (!optAusrichtung[0]->isEnabled())
        optAusrichtung[1]->setEnabled(false);
}

void PrinterSet::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    // Queued with zero delay, so Form_Paint runs after the show has been processed.
    QTimer::singleShot(0, this, &PrinterSet::Form_Paint);
}

void PrinterSet::closeEvent(QCloseEvent* ereignis)
{
    // The close box does not close directly; it goes through the cancel path so that Abbruch is
    // set.
    ereignis->ignore();
    befAbbrechen_Click();
}

void PrinterSet::reject()
{
    // Escape cancels in the same way.
    befAbbrechen_Click();
}

std::optional<DruckOptionen> DruckOptionenErfragen(QWidget* besitzer, const QString& job, const QString& fenster,
                                                   DruckAnfrage anfrage)
{
    QCoreApplication::processEvents();
    PrinterSet dialog(job, besitzer);
    // Replaces the title that Form_Load set, adding the window name when one is given.
    dialog.setWindowTitle(QStringLiteral("Drucken - ") + platform::appTitle()
                          + (fenster.isEmpty() ? QString() : QStringLiteral(", ") + fenster));
    if (anfrage.markierung)
        dialog.optBereich[1]->setEnabled(true);
    // Started before exec; TimerAutoJob_Timer waits until the dialog is visible.
    if (anfrage.automatisch)
        dialog.TimerAutoJob->start();
    dialog.exec();
    QCoreApplication::processEvents();
    // The result of exec is not used; Abbruch alone decides.
    if (dialog.Abbruch->isChecked())
        return std::nullopt;
    DruckOptionen optionen;
    optionen.exemplare = dialog.Exemplare();
    optionen.randLinks = dialog.RandLinks();
    optionen.randOben = dialog.RandOben();
    // 1 for portrait and 2 for landscape, the same values befOk_Click passes to
    // Printer().setOrientation.
    optionen.ausrichtung = dialog.optAusrichtung[0]->isChecked() ? 1 : 2;
    // A stored choice of the marked part counts only where a part is marked to offer it.
    optionen.nurMarkierung = dialog.optBereich[1]->isEnabled() && dialog.optBereich[1]->isChecked();
    return optionen;
}

bool DruckOptionenErfragen(DruckLauf& lauf, const QString& fenster, DruckAnfrage anfrage)
{
    // Runs the dialog through lauf.beginnen with the run's window and job, and returns what
    // beginnen returns.
    return lauf.beginnen([&] { return DruckOptionenErfragen(lauf.fenster(), lauf.job(), fenster, anfrage); });
}

}  // namespace library
