/*
 * A day counter: two date fields set the period, and two columns of eight boxes, Sunday to
 * Saturday plus holidays, say which days count and which do not. befOk_Click checks the dates,
 * puts them in order, reads the boxes into Zaehlregeln, loads holidays only when a column needs
 * them, and runs TageAuszaehlen with a progress bar. ZaehlErgebnis turns the result into the text
 * shown. TageAuszaehlen and ZaehlErgebnis use no widgets. Printing puts a bold heading above that
 * text. Coupled columns keep each day ticked in at most one of them.
 */
#include "dialogs/TageZaehlen.h"

#include "library/Fehlerfalle.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/Kalendertage.h"
#include "library/forms/PrinterSet.h"
#include "library/gui/FensterPosition.h"
#include "library/gui/Schrift.h"
#include "library/gui/Steuerelemente.h"
#include "library/gui/TextDruck.h"
#include "mainwin/Main.h"
#include "platform/Bildschirm.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Runtime.h"
#include "platform/gui/Drucker.h"
#include "platform/gui/Gui.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace dialogs {

using library::gui::Benannt;
using platform::gui::twips;

namespace {

// Index i serves Weekday(d) - 1, so Sunday comes first and index 7 holds the holidays.
const char* const kKaestchen[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa", "Feiertage"};
constexpr int kFeiertage = 7;

QString zahl(qint64 n)
{
    // A whole number with thousands grouping.
    return platform::Format(double(n), QStringLiteral("#,##0"));
}

// Names of the ticked boxes in table order, for example "Mo, Di, Feiertage", or "-" when none is
// ticked.
QString spalte(const std::array<bool, 8>& ticks)
{
    QStringList namen;
    for (int i = 0; i < 8; ++i) {
        if (ticks[size_t(i)])
            namen << QString::fromUtf8(kKaestchen[i]);
    }
    return namen.isEmpty() ? QStringLiteral("-") : namen.join(QStringLiteral(", "));
}

}  // namespace

Zaehlung TageAuszaehlen(const QDate& von, const QDate& bis, const Zaehlregeln& regeln,
                        const std::function<bool(const QDate&)>& feiertag, const std::function<void(int)>& fortschritt)
{
    Zaehlung z;
    // The first date is not counted and the second is: from 01.01 to 03.01, laenge is 2 and only
    // 02.01 and 03.01 are checked. Equal or reversed dates check no day.
    z.laenge = von.daysTo(bis);
    int gemeldet = -1;
    // Counted by offset from the first date, so that the walk ends after the second
    // date even when that is the last day a date can hold.
    for (qint64 i = 1; i <= z.laenge; ++i) {
        const QDate d = von.addDays(i);
        if (fortschritt) {
            // With laenge 3 the share is 50, 75 and then 100; it is reported only when it grows.
            const int anteil = int(100 - double(z.laenge - i) * 100 / double(z.laenge + 1));
            if (anteil > gemeldet) {
                gemeldet = anteil;
                fortschritt(anteil);
            }
        }
        const size_t w = size_t(platform::Weekday(d) - 1);
        // A day counts when its weekday is ticked under "Zählen", or when holidays are ticked
        // there and it is a holiday.
        bool zaehlt = regeln.zaehlen[w];
        if (!zaehlt && regeln.zaehlen[kFeiertage] && feiertag(d))
            zaehlt = true;
        // "Nicht zählen" wins: a holiday Monday with Mo under "Zählen" and holidays under "Nicht
        // zählen" is not counted. feiertag is called only when a holiday box is ticked.
        if (regeln.nichtZaehlen[w])
            zaehlt = false;
        if (zaehlt && regeln.nichtZaehlen[kFeiertage] && feiertag(d))
            zaehlt = false;
        if (zaehlt)
            ++z.gezaehlt;
    }
    return z;
}

QString ZaehlErgebnis(const QString& von, const QString& bis, const Zaehlung& zaehlung, const Zaehlregeln& regeln)
{
    // "~" marks the line breaks and is turned into "\n" at the end.
    QString t = QStringLiteral("Der Zeitraum~vom ") + von + QStringLiteral(" bis zum ") + bis;
    t += QStringLiteral("~umfasst insgesamt ") + zahl(zaehlung.laenge) + QStringLiteral(" Tag");
    // Any count other than 1, including 0, takes the plural "Tage".
    if (zaehlung.laenge != 1)
        t += QLatin1Char('e');
    t += QStringLiteral("~und ") + zahl(zaehlung.gezaehlt) + QStringLiteral(" gezählte Tag");
    if (zaehlung.gezaehlt != 1)
        t += QLatin1Char('e');
    t += QLatin1Char('.');
    t += QStringLiteral("~~Gezählt wurden: ") + spalte(regeln.zaehlen);
    t += QStringLiteral("~~Nicht gezählt wurden: ") + spalte(regeln.nichtZaehlen);
    return t.replace(QLatin1Char('~'), QLatin1Char('\n'));
}

TageZaehlen::TageZaehlen(kalvomir::Main* haupt) : QDialog(haupt), m_haupt(haupt)
{
    setObjectName(QStringLiteral("TageZaehlen"));
    setWindowTitle(QStringLiteral("Tage zählen"));
    // A title bar with a close button only, without minimise, maximise or help buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    QGroupBox* frame2 = bereichRahmenAnlegen();
    QGroupBox* frame1 =
        tageRahmenAnlegen(QStringLiteral("Frame1"), QStringLiteral("Zählen"), QStringLiteral("checkDay1"), checkDay1);
    QGroupBox* frame3 = tageRahmenAnlegen(QStringLiteral("Frame3"), QStringLiteral("Nicht zählen"),
                                          QStringLiteral("checkDay0"), checkDay0);
    // Called only after both columns exist, since it connects boxes from each.
    spaltenKoppeln();

    bezErgebnis = Benannt<QPlainTextEdit>(this, QStringLiteral("bezErgebnis"));
    bezErgebnis->setReadOnly(true);
    bezErgebnis->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bezErgebnis->setMinimumHeight(twips(1335));

    befOk = Benannt<QPushButton>(this, QStringLiteral("befOk"), QStringLiteral("Zähle&n"));
    befOk->setDefault(true);
    befPrint = Benannt<QPushButton>(this, QStringLiteral("befPrint"), QStringLiteral("&Drucken"));
    // Only "Zählen" responds to Enter.
    befPrint->setAutoDefault(false);
    befAbbrechen = Benannt<QPushButton>(this, QStringLiteral("befAbbrechen"), QStringLiteral("&Zurück"));
    befAbbrechen->setAutoDefault(false);
    connect(befOk, &QPushButton::clicked, this, &TageZaehlen::befOk_Click);
    connect(befPrint, &QPushButton::clicked, this, &TageZaehlen::befPrint_Click);
    connect(befAbbrechen, &QPushButton::clicked, this, &TageZaehlen::befAbbrechen_Click);

    ProgressBar = Benannt<QProgressBar>(this, QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximumHeight(twips(135));

    auto* raster = new QGridLayout(this);
    raster->addWidget(frame2, 0, 0);
    raster->addWidget(frame1, 0, 1);
    raster->addWidget(frame3, 0, 2);
    auto* knoepfe = new QVBoxLayout;
    knoepfe->addWidget(befOk);
    knoepfe->addWidget(befPrint);
    knoepfe->addWidget(befAbbrechen);
    knoepfe->addStretch();
    raster->addWidget(bezErgebnis, 1, 0, 1, 2);
    raster->addLayout(knoepfe, 1, 2);
    raster->addWidget(ProgressBar, 2, 0, 1, 3);
    // The bar's row keeps its room while the bar is hidden, so the window does not jump.
    raster->setRowMinimumHeight(2, twips(135));

    // Set after every widget exists, since setTabOrder links existing widgets.
    tabFolgeSetzen();

    Form_Load();
}

QGroupBox* TageZaehlen::bereichRahmenAnlegen()
{
    auto* rahmen = Benannt<QGroupBox>(this, QStringLiteral("Frame2"), QStringLiteral("Zähl-Bereich"));
    auto* bereich = new QVBoxLayout(rahmen);
    const auto datumFeld = [&](const QString& name, const QString& beschriftung, const QString& label) {
        auto* l = Benannt<QLabel>(rahmen, label, beschriftung);
        QComboBox* feld = library::gui::EingabeKombi(rahmen, name);
        feld->setMinimumContentsLength(10);
        l->setBuddy(feld);
        bereich->addWidget(l);
        bereich->addWidget(feld);
        // Any edit or choice of a date clears the result, so the text shown always belongs to the
        // current dates.
        connect(feld, &QComboBox::editTextChanged, this, &TageZaehlen::ErgebnisLeeren);
        connect(feld, &QComboBox::activated, this, &TageZaehlen::ErgebnisLeeren);
        return feld;
    };
    txtDate1 = datumFeld(QStringLiteral("txtDate1"), QStringLiteral("Von"), QStringLiteral("Label1"));
    bereich->addSpacing(twips(240));
    txtDate2 = datumFeld(QStringLiteral("txtDate2"), QStringLiteral("bis"), QStringLiteral("Label2"));
    bereich->addStretch();
    return rahmen;
}

QGroupBox* TageZaehlen::tageRahmenAnlegen(const QString& name, const QString& titel, const QString& kasten,
                                          std::array<QCheckBox*, 8>& boxen)
{
    auto* rahmen = Benannt<QGroupBox>(this, name, titel);
    auto* l = new QVBoxLayout(rahmen);
    l->setSpacing(2);
    // Created in table order, so the object names _0 to _7 follow that index with Sunday as 0,
    // though Monday is shown first.
    for (int i = 0; i < 8; ++i)
        boxen[size_t(i)] = Benannt<QCheckBox>(rahmen, QStringLiteral("%1_%2").arg(kasten).arg(i), kKaestchen[i]);
    // Monday first and Sunday last, the holidays set apart below.
    for (int i : {1, 2, 3, 4, 5, 6, 0})
        l->addWidget(boxen[size_t(i)]);
    l->addSpacing(twips(120));
    l->addWidget(boxen[kFeiertage]);
    l->addStretch();
    return rahmen;
}

void TageZaehlen::spaltenKoppeln()
{
    // A day is under one column at most: ticking one box unticks its neighbour.
    for (size_t i = 0; i < 8; ++i) {
        QCheckBox* eins = checkDay1[i];
        QCheckBox* null = checkDay0[i];
        connect(eins, &QCheckBox::toggled, this, [null](bool an) {
            // Unticking a box that is already unticked emits no toggled, so the two handlers never
            // call each other in a loop.
            if (an)
                null->setChecked(false);
        });
        connect(null, &QCheckBox::toggled, this, [eins](bool an) {
            if (an)
                eins->setChecked(false);
        });
    }
}

void TageZaehlen::tabFolgeSetzen()
{
    QWidget* folge[] = {txtDate1, txtDate2};
    setTabOrder(folge[0], folge[1]);
    QWidget* vorher = txtDate2;
    for (auto* boxen : {&checkDay1, &checkDay0}) {
        // Dates first, then each column from Monday to Sunday and its holiday box, then the
        // buttons and the result.
        for (int i : {1, 2, 3, 4, 5, 6, 0, kFeiertage}) {
            setTabOrder(vorher, (*boxen)[size_t(i)]);
            vorher = (*boxen)[size_t(i)];
        }
    }
    for (QWidget* w : std::initializer_list<QWidget*>{befOk, befPrint, befAbbrechen, bezErgebnis}) {
        setTabOrder(vorher, w);
        vorher = w;
    }
}

void TageZaehlen::Form_Load()
{
    bezErgebnis->clear();
    const QString heute = platform::Format(platform::heute(), QStringLiteral("dd.mm.yyyy"));
    txtDate1->addItem(heute);
    txtDate2->addItem(heute);
    // The list offers today and the first or last day of each year from 1995 to 2039; the fields
    // start with the current year.
    for (int jahr = 1995; jahr <= 2039; ++jahr) {
        txtDate1->addItem(QStringLiteral("01.01.%1").arg(jahr));
        txtDate2->addItem(QStringLiteral("31.12.%1").arg(jahr));
    }
    const QString jahr = QString::number(platform::heute().year());
    txtDate1->setEditText(QStringLiteral("01.01.") + jahr);
    txtDate2->setEditText(QStringLiteral("31.12.") + jahr);
    // All seven weekdays count at first; both holiday boxes are left unticked.
    for (int i = 0; i < 7; ++i)
        checkDay1[size_t(i)]->setChecked(true);
    ProgressBar->hide();
    // Fixed at the size with the bar hidden; the row minimum keeps its room.
    setFixedSize(sizeHint());
    library::Fehlerfalle::still([this] { library::DialogPlatzieren(this, m_haupt); });
}

void TageZaehlen::ErgebnisLeeren()
{
    bezErgebnis->clear();
}

Zaehlregeln TageZaehlen::regeln() const
{
    Zaehlregeln r;
    for (size_t i = 0; i < 8; ++i) {
        r.zaehlen[i] = checkDay1[i]->isChecked();
        r.nichtZaehlen[i] = checkDay0[i]->isChecked();
    }
    return r;
}

// On failure datum is left as it was and a message names the text.
bool TageZaehlen::datumPruefen(const QComboBox* feld, QDate& datum)
{
    const auto d = platform::datumZerlegen(feld->currentText());
    if (d) {
        datum = d->datum;
        return true;
    }
    platform::MsgBox(QStringLiteral("»") + feld->currentText() + QStringLiteral("« ist kein gültiges Datum."),
                     platform::vbCritical | platform::vbOKOnly, QStringLiteral("Tage zählen"));
    return false;
}

void TageZaehlen::befOk_Click()
{
    ErgebnisLeeren();
    QDate von, bis;
    // The second date is checked only if the first is valid, so at most one message appears.
    if (!datumPruefen(txtDate1, von) || !datumPruefen(txtDate2, bis))
        return;
    // The texts are swapped along with the dates, so the result shows the period in order.
    if (bis < von) {
        const QString erstes = txtDate1->currentText();
        txtDate1->setEditText(txtDate2->currentText());
        txtDate2->setEditText(erstes);
        std::swap(von, bis);
    }
    const Zaehlregeln r = regeln();

    library::FormSperren(false, this);
    ProgressBar->setValue(0);
    ProgressBar->show();
    // Lets the bar appear before the count runs in this same thread.
    QCoreApplication::processEvents();

    Zaehlung z;
    library::Fehlerfalle::still([&] {
        // The holiday file is read once for the period, and only when a column asks.
        QSet<QDate> feiertage;
        // Holidays are taken from the day after von through bis, the days TageAuszaehlen checks;
        // equal dates need none.
        if ((r.zaehlen[kFeiertage] || r.nichtZaehlen[kFeiertage]) && von < bis) {
            for (const QDate& d : library::FeiertageZwischen(von.addDays(1), bis))
                feiertage.insert(d);
        }
        z = TageAuszaehlen(
            von, bis, r, [&feiertage](const QDate& d) { return feiertage.contains(d); },
            [this](int anteil) { ProgressBar->setValue(anteil); });
    });
    // The field texts are used as typed, after any swap.
    bezErgebnis->setPlainText(ZaehlErgebnis(txtDate1->currentText(), txtDate2->currentText(), z, r));
    // For example "Tage zählen: 251 / 364", the counted days before the length.
    setWindowTitle(QStringLiteral("Tage zählen: ") + zahl(z.gezaehlt) + QStringLiteral(" / ") + zahl(z.laenge));

    library::FormSperren(true, this);
    befPrint->setFocus();
    ProgressBar->hide();
}

void TageZaehlen::befPrint_Click()
{
    library::DruckLauf lauf(nullptr, this, QStringLiteral("Dorvex_Tageszaehler"));
    // Stops when the print options are cancelled; the window title is passed along.
    if (!library::DruckOptionenErfragen(lauf, windowTitle()))
        return;

    // The printed text uses CRLF line ends.
    const QString text = bezErgebnis->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QFont schrift;
    // Uses the main list's font when there is a main window, else a default font; italic is always
    // switched off.
    if (m_haupt)
        schrift = library::DruckSchrift(m_haupt->ListeAnzeige->font(), false);
    schrift.setItalic(false);
    // Each copy starts at the top with the bold heading, wrapped at the right edge of the
    // printable area.
    lauf.kopienDrucken([&](int) {
        platform::gui::Drucker& drucker = platform::gui::Printer();
        const QStringList kopf = {QString(), QString(), QStringLiteral("Dorvex - Tage zählen"),
                                  QStringLiteral("===================="), QString(), QString()};
        // The count keeps the size of its font: its lines wrap where they do not fit
        // beside the margin, as the body's lines end.
        QFont fett = schrift;
        fett.setBold(true);
        drucker.setFont(fett);
        drucker.setCurrentY(0);
        const double breite = drucker.ScaleLeft() + drucker.ScaleWidth() - 1;
        for (const QString& zeile : kopf) {
            for (const QString& teil : drucker.umbrechen(zeile, breite)) {
                drucker.setCurrentX(0);
                drucker.Print(teil);
            }
        }
        // What does not fit on the page goes on over the next, each with its footer.
        library::TextSeitenweiseDrucken(text, 0, drucker.CurrentY(), schrift);
    });
    // Ends the job after all copies.
    lauf.beenden();
    befAbbrechen->setFocus();
}

void TageZaehlen::befAbbrechen_Click()
{
    hide();
    done(QDialog::Rejected);
}

void TageZaehlen::closeEvent(QCloseEvent* ereignis)
{
    ereignis->ignore();
    befAbbrechen_Click();
}

void TageZaehlen::reject()
{
    befAbbrechen_Click();
}

void TageZaehlen::keyPressEvent(QKeyEvent* ereignis)
{
    if (ereignis->key() == Qt::Key_F1) {
        library::HilfeAnzeigen(m_haupt ? m_haupt->HilfeDatei : QString(), library::hilfe::TageZaehlen);
        return;
    }
    QDialog::keyPressEvent(ereignis);
}

void TageZaehlenZeigen(kalvomir::Main& haupt)
{
    // A fresh dialog on each call, so dates, boxes and result start anew.
    TageZaehlen zaehler(&haupt);
    zaehler.exec();
}

}  // namespace dialogs
