/*
 * Implements a month-sheet date picker. The hidden label Datum holds the chosen date as text, and
 * every handler reads and writes it: buttons, day cells and keys change its text and then call
 * AnzeigeAuffrischen, which rebuilds the 6 x 7 grid of day labels, frames the chosen day and fills
 * the status panels. The grid is rebuilt only when the month changes, tracked by m_monatGebaut and
 * by the placeholder kEntwurf in the month heading. befOk_Click resets both and ends the dialog.
 * Each key is handled once, either in the event filter of a child or in keyPressEvent.
 */
#include "library/forms/Monatsblatt.h"

#include "library/DatumText.h"
#include "library/Fehlerfalle.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/Ini.h"
#include "library/Kalendertage.h"
#include "library/gui/Steuerelemente.h"
#include "platform/Clock.h"
#include "platform/Runtime.h"
#include "platform/gui/Gui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace library {

namespace {

using library::gui::Benannt;
using platform::gui::twips;

// The mask for writing dates; every date text in Datum, in the cells and in the panels uses it.
const QString kDatumsMaske = QStringLiteral("dd.mm.yyyy");
// The placeholder of the month heading. While it shows, the grid counts as not yet built for any
// month.
const QString kEntwurf = QStringLiteral("bezMonInfo");
// Dates before kFruehestes or after kSpaetestes are moved to that limit by AnzeigeAuffrischen.
const QDate kFruehestes(1500, 1, 1);
const QDate kSpaetestes(2200, 12, 31);

QString datumText(const QDate& d)
{
    return platform::Format(d, kDatumsMaske);
}

// Gives nullopt for any text that platform::datumLesen cannot read.
std::optional<QDate> datumVon(const QString& text)
{
    const auto d = platform::datumLesen(text);
    if (!d)
        return std::nullopt;
    return d->date();
}

void platzieren(QWidget* w, int links, int oben, int breite, int hoehe)
{
    w->setGeometry(twips(links), twips(oben), twips(breite), twips(hoehe));
}

void zelleFaerben(QLabel* zelle, bool rot)
{
    // Weekends and holidays are bold and red; other days are normal and black.
    QFont f = zelle->font();
    f.setBold(rot);
    zelle->setFont(f);
    QPalette p = zelle->palette();
    p.setColor(QPalette::WindowText, rot ? QColor(255, 0, 0) : QColor(0, 0, 0));
    zelle->setPalette(p);
}

}  // namespace

Monatsblatt::Monatsblatt(QWidget* besitzer) : QDialog(besitzer)
{
    setObjectName(QStringLiteral("Monatsblatt"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    setFixedSize(twips(4695), twips(5295));

    Datum = Benannt<QLabel>(this, QStringLiteral("Datum"));
    // Datum is never shown; it only carries the value.
    Datum->hide();

    knoepfeAnlegen();
    blattAnlegen();
    statusLeisteAnlegen();

    // The main window's icon.
    setWindowIcon(besitzer ? besitzer->window()->windowIcon() : QApplication::windowIcon());
}

void Monatsblatt::knoepfeAnlegen()
{
    // Index i of this table is the index befSwitch_Click switches on: 0 today, 1 the reference
    // date, 2/3 a month back or forward, 4/5 a year back or forward.
    const struct {
        const char* text;
        int links, oben, breite, hoehe;
        QStyle::StandardPixmap bild;
        bool mitBild;
    } knoepfe[] = {
        {"&Heute", 480, 4440, 1095, 375, QStyle::SP_CustomBase, false},
        {"88.88.8888", 1740, 4440, 1095, 375, QStyle::SP_CustomBase, false},
        {"Mona&t", 1320, 240, 855, 495, QStyle::SP_ArrowLeft, true},
        {"&Monat", 2400, 240, 855, 495, QStyle::SP_ArrowRight, true},
        {"Jah&r", 480, 240, 855, 495, QStyle::SP_MediaSeekBackward, true},
        {"&Jahr", 3240, 240, 855, 495, QStyle::SP_MediaSeekForward, true},
    };
    for (int i = 0; i < 6; ++i) {
        auto* b = Benannt<QPushButton>(this, QStringLiteral("befSwitch_%1").arg(i), knoepfe[i].text);
        // With autoDefault off, a focused switch button does not take over Enter, which leads to
        // Ok.
        b->setAutoDefault(false);
        platzieren(b, knoepfe[i].links, knoepfe[i].oben, knoepfe[i].breite, knoepfe[i].hoehe);
        if (knoepfe[i].mitBild)
            b->setIcon(style()->standardIcon(knoepfe[i].bild));
        connect(b, &QPushButton::clicked, this, [this, i] { befSwitch_Click(i); });
        // Key presses on the buttons pass the event filter before the button sees them.
        b->installEventFilter(this);
        befSwitch.push_back(b);
    }

    befOk = Benannt<QPushButton>(this, QStringLiteral("befOk"), QStringLiteral("&Ok"));
    befOk->setDefault(true);
    platzieren(befOk, 3000, 4440, 1095, 375);
    befOk->installEventFilter(this);
    connect(befOk, &QPushButton::clicked, this, &Monatsblatt::befOk_Click);
}

void Monatsblatt::blattAnlegen()
{
    bezMonInfo = Benannt<QLabel>(this, QStringLiteral("bezMonInfo"), kEntwurf);
    bezMonInfo->setAlignment(Qt::AlignCenter);
    QFont titel = bezMonInfo->font();
    titel.setPointSize(12);
    titel.setBold(true);
    bezMonInfo->setFont(titel);
    platzieren(bezMonInfo, 480, 1080, 3615, 375);

    const char* koepfe[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    for (int k = 0; k < 7; ++k) {
        auto* l = Benannt<QLabel>(this, QStringLiteral("Label1_%1").arg(k), koepfe[k]);
        l->setAlignment(Qt::AlignCenter);
        // Columns 5 and 6 (Sa, So) get bold headers.
        if (k >= 5) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        platzieren(l, 600 + 480 * k, 1680, 495, 255);
        Label1.push_back(l);
    }

    // 42 cells form 6 rows of 7. Cell i lies in column i % 7 and row i / 7: cell 15 is at left
    // 1080 and top 2760 twips.
    for (int i = 0; i < 42; ++i) {
        auto* zelle = Benannt<QLabel>(this, QStringLiteral("tg_%1").arg(i));
        zelle->setAlignment(Qt::AlignCenter);
        zelle->setLineWidth(1);
        platzieren(zelle, 600 + 480 * (i % 7), 2040 + 360 * (i / 7), 465, 300);
        // Labels send no clicks, so the filter turns mouse events on the cells into tg_Click and
        // tg_DblClick.
        zelle->installEventFilter(this);
        tg.push_back(zelle);
    }
}

void Monatsblatt::statusLeisteAnlegen()
{
    StatusBar = Benannt<QStatusBar>(this, QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    platzieren(StatusBar, 0, 5040, 4695, 255);
    QFont klein = StatusBar->font();
    // The font shrinks to 80 % only when it reports a point size.
    if (klein.pointSizeF() > 0)
        klein.setPointSizeF(klein.pointSizeF() * 0.8);
    StatusBar->setFont(klein);
    const QFontMetrics masse(klein);
    // The date and week panels take what their widest text needs, the others share the rest.
    const struct {
        const char* schluessel;
        const char* tipp;
        const char* muster;
    } panels[] = {{"Datum", "Datum", " 00.00.0000 "}, {"KW", "Kalenderwoche", " 00. Woche "},
                  {"vor", "Differenz zu heute", ""}, {"Feiertag", "Hinweis", ""}};
    for (const auto& p : panels) {
        auto* l = Benannt<QLabel>(StatusBar, QString::fromUtf8(p.schluessel));
        l->setToolTip(QString::fromUtf8(p.tipp));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        const QString muster = QString::fromUtf8(p.muster);
        if (muster.isEmpty()) {
            l->setMinimumWidth(0);
            StatusBar->addWidget(l, 1);
        } else {
            // The date and week panels are as wide as their sample text plus both frames and 2
            // pixels. The other panels stretch with factor 1.
            l->setFixedWidth(masse.horizontalAdvance(muster) + 2 * l->frameWidth() + 2);
            StatusBar->addWidget(l, 0);
        }
    }
}

QString Monatsblatt::DatumWaehlen(QWidget* besitzer, const QString& frage, const QString& start,
                                  const QString& bezug)
{
    // Whichever way the dialog closes, befOk_Click has run, and the text of Datum is the answer.
    Monatsblatt blatt(besitzer);
    blatt.setWindowTitle(frage);
    blatt.Datum->setText(start);
    // The reference date becomes the text of button 1. If it equals KeinBezug, AnzeigeAuffrischen
    // hides the button.
    blatt.befSwitch[1]->setText(bezug);
    blatt.exec();
    return blatt.Datum->text();
}

QString Monatsblatt::panel(const QString& schluessel) const
{
    return platform::gui::panelText(StatusBar, schluessel);
}

void Monatsblatt::panelSetzen(const QString& schluessel, const QString& text)
{
    platform::gui::panelTextSetzen(StatusBar, schluessel, text);
}

void Monatsblatt::AnzeigeAuffrischen()
{
    QDate d;
    int o = 0;
    int n = 0;
    Fehlerfalle::still([&] {
        // A start date that is no date shows today rather than an arbitrary month.
        d = datumVon(Datum->text()).value_or(platform::heute());
        if (!datumVon(Datum->text()))
            Datum->setText(datumText(d));
    });
    // An invalid date leaves the whole display as it was.
    if (!d.isValid())
        return;
    Fehlerfalle::still([&] {
        if (d < kFruehestes || d > kSpaetestes) {
            // Clamps to the limit, so a year 1400 shows 01.01.1500.
            d = d < kFruehestes ? kFruehestes : kSpaetestes;
            Datum->setText(datumText(d));
        }
    });
    Fehlerfalle::still([&] {
        const QDate erster(d.year(), d.month(), 1);
        // o is the cell before day 1, and day i lies in cell o + i. A first of the month with
        // Weekday 2 gives o = -1, so day 1 is in cell 0 under "Mo". Weekday 1 gives o = 5, so day
        // 1 is in cell 6 under "So".
        o = (platform::Weekday(erster) + 5) % 7 + 1 - 2;
        n = TageImMonat(Datum->text());
    });
    Fehlerfalle::still([&] {
        const QString monat = platform::Format(d, QStringLiteral("mm.yyyy"));
        // The same month with a grid already built skips the rebuild.
        if (bezMonInfo->text() != kEntwurf && monat == m_monatGebaut)
            return;
        m_monatGebaut = monat;
        bezMonInfo->setText(TagMonatName(d.month(), QStringLiteral("MO")) + QLatin1Char(' ')
                            + platform::Format(double(d.year()), QStringLiteral("0000")));
        for (int i = 0; i < 42; ++i) {
            // Hides every cell outside the month. The loop below then shows each day's cell again,
            // including cell o + n of the last day.
            if (i <= o || i >= o + n)
                tg[i]->hide();
        }
        for (int i = 1; i <= n; ++i) {
            QLabel* zelle = tg[o + i];
            const QDate tag(d.year(), d.month(), i);
            zelle->setText(QString::number(i));
            zelle->show();
            zelle->setEnabled(true);
            // The cell keeps its date text in property "Tag", which tg_Click reads.
            zelle->setProperty("Tag", datumText(tag));
            QString feiertag;
            Fehlerfalle::still([&] { feiertag = FeiertagPruefen(datumText(tag)); });
            const int wt = platform::Weekday(tag);
            zelleFaerben(zelle, wt == 1 || wt == 7 || !feiertag.isEmpty());
            zelle->setToolTip(feiertag);
        }
    });
    Fehlerfalle::still([&] {
        // This step runs even without a rebuild, because the chosen day can change within the same
        // month.
        for (int i = 1; i <= n; ++i)
            tg[o + i]->setFrameShape(i == d.day() ? QFrame::Box : QFrame::NoFrame);
    });
    Fehlerfalle::still([&] {
        // A positive distance means d lies in the past ("vor 3 Tagen"), a negative one means the
        // future ("in 3 Tagen"). A distance of 1 takes "Tag" without "en".
        const qint64 abstand = d.daysTo(platform::heute());
        const qint64 betrag = std::llabs(abstand);
        panelSetzen(QStringLiteral("Datum"), QLatin1Char(' ') + datumText(d) + QLatin1Char(' '));
        panelSetzen(QStringLiteral("KW"), QLatin1Char(' ') + QString::number(Kalenderwoche(datumText(d)))
                                              + QStringLiteral(". Woche "));
        panelSetzen(QStringLiteral("vor"), QLatin1Char(' ')
                                               + (abstand < 0 ? QStringLiteral("in ") : QStringLiteral("vor "))
                                               + platform::Format(double(betrag), QStringLiteral("#,##0"))
                                               + QStringLiteral(" Tag") + (betrag == 1 ? QString() : QStringLiteral("en"))
                                               + QLatin1Char(' '));
    });
    Fehlerfalle::still([&] { panelSetzen(QStringLiteral("Feiertag"), platform::Trim(FeiertagPruefen(datumText(d)))); });
    Fehlerfalle::still([&] {
        if (befSwitch[1]->text() == KeinBezug) {
            befSwitch[1]->hide();
        } else {
            befSwitch[1]->show();
            befSwitch[1]->setEnabled(true);
        }
    });
    Fehlerfalle::still([&] {
        befOk->setFocus();
        // Let the grid paint; keys and clicks wait for the next round of the event loop.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

void Monatsblatt::befOk_Click()
{
    // Resetting the heading to kEntwurf makes the next refresh rebuild the grid.
    befSwitch[1]->setText(KeinBezug);
    bezMonInfo->setText(kEntwurf);
    Fehlerfalle::still([&] {
        // Readable text is rewritten in the mask; unreadable text is returned as it stands.
        if (const auto d = datumVon(Datum->text()))
            Datum->setText(datumText(*d));
    });
    done(QDialog::Accepted);
}

void Monatsblatt::befSwitch_Click(int index)
{
    Fehlerfalle::still([&] {
        const auto d = datumVon(Datum->text());
        std::optional<QDate> neu;
        switch (index) {
        case 0: neu = platform::heute(); break;
        // Button 1 carries the reference date as its text.
        case 1: neu = datumVon(befSwitch[1]->text()); break;
        case 2: if (d) neu = platform::monateAddieren(*d, -1); break;
        case 3: if (d) neu = platform::monateAddieren(*d, 1); break;
        case 4: if (d) neu = platform::monateAddieren(*d, -12); break;
        case 5: if (d) neu = platform::monateAddieren(*d, 12); break;
        default: break;
        }
        // If no valid date came out, Datum stays as it was and the refresh shows it again.
        if (neu && neu->isValid())
            Datum->setText(datumText(*neu));
    });
    AnzeigeAuffrischen();
}

void Monatsblatt::tg_Click(int index)
{
    // The date is read from the cell itself, so the grid layout plays no part in it.
    const QString tag = tg[index]->property("Tag").toString();
    if (!tag.isEmpty())
        Datum->setText(tag);
    AnzeigeAuffrischen();
}

void Monatsblatt::tg_DblClick(int)
{
    befOk_Click();
}

// Bits of umschalt: 1 Shift, 2 Ctrl, 4 Alt. PageUp and PageDown alone move by a month, with Ctrl
// alone by a year. Any other combination leaves them unused.
bool Monatsblatt::Form_KeyDown(int taste, int umschalt)
{
    const bool seiteHoch = taste == Qt::Key_PageUp;
    const bool seiteRunter = taste == Qt::Key_PageDown;
    bool verbraucht = false;
    if (seiteHoch && umschalt == 0) {
        befSwitch_Click(2);
        verbraucht = true;
    }
    if (seiteRunter && umschalt == 0) {
        befSwitch_Click(3);
        verbraucht = true;
    }
    if (seiteHoch && umschalt == 2) {
        befSwitch_Click(4);
        verbraucht = true;
    }
    if (seiteRunter && umschalt == 2) {
        befSwitch_Click(5);
        verbraucht = true;
    }
    if (taste == Qt::Key_Home) {
        befSwitch_Click(0);
        verbraucht = true;
    }
    // Enter accepts at once and skips all later tests.
    if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
        befOk_Click();
        return true;
    }
    // With Shift alone, the arrows move by a day or a week. Any other key with Shift refreshes the
    // display with 0 days and is not used up.
    if (umschalt == 1) {
        int tage = 0;
        switch (taste) {
        case Qt::Key_Left: tage = -1; break;
        case Qt::Key_Right: tage = 1; break;
        case Qt::Key_Up: tage = -7; break;
        case Qt::Key_Down: tage = 7; break;
        default: break;
        }
        Fehlerfalle::still([&] {
            if (const auto d = datumVon(Datum->text()))
                Datum->setText(datumText(platform::tageAddieren(*d, tage)));
        });
        AnzeigeAuffrischen();
        verbraucht = verbraucht || tage != 0;
    }
    if (taste == Qt::Key_F1) {
        // The program's help file, in the program folder first.
        HilfeAnzeigen(ProgrammOrdner() + QLatin1Char('/') + hilfe::Datei, hilfe::Monatsblatt);
        verbraucht = true;
    }
    return verbraucht;
}

bool Monatsblatt::tasteVerarbeiten(QKeyEvent* ereignis)
{
    const int taste = ereignis->key();
    // Tab and Backtab move the focus before any key handler sees them.
    if (taste == Qt::Key_Tab || taste == Qt::Key_Backtab)
        return false;
    const Qt::KeyboardModifiers m = ereignis->modifiers();
    const int umschalt = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0)
                         | (m & Qt::AltModifier ? 4 : 0);
    return Form_KeyDown(taste, umschalt);
}

void Monatsblatt::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    // Only a show the program starts schedules a refresh, run after the show has finished. A show
    // from the window system, such as restoring, refreshes nothing.
    if (!ereignis->spontaneous())
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                AnzeigeAuffrischen();
        });
}

void Monatsblatt::closeEvent(QCloseEvent* ereignis)
{
    Form_QueryUnload(ereignis);
}

void Monatsblatt::Form_QueryUnload(QCloseEvent* ereignis)
{
    // Closing accepts the date shown.
    ereignis->ignore();
    if (isVisible())
        befOk_Click();
}

void Monatsblatt::reject()
{
    befOk_Click();
}

void Monatsblatt::keyPressEvent(QKeyEvent* ereignis)
{
    // A key that a button passed on has been seen on its way there.
    const bool gesehen = ereignis == m_vorabGesehen;
    m_vorabGesehen = nullptr;
    if (!gesehen && tasteVerarbeiten(ereignis))
        return;
    QDialog::keyPressEvent(ereignis);
}

void Monatsblatt::keyReleaseEvent(QKeyEvent* ereignis)
{
    // A release ends the key, so a later press can never look as if it had already been seen.
    m_vorabGesehen = nullptr;
    QDialog::keyReleaseEvent(ereignis);
}

bool Monatsblatt::eventFilter(QObject* objekt, QEvent* ereignis)
{
    // Every key press on a filtered child goes through tasteVerarbeiten; the result decides
    // whether the child still gets it.
    if (ereignis->type() == QEvent::KeyPress && objekt != this) {
        m_vorabGesehen = ereignis;
        return tasteVerarbeiten(static_cast<QKeyEvent*>(ereignis));
    }
    if (ereignis->type() == QEvent::KeyRelease)
        m_vorabGesehen = nullptr;
    const auto zelle = std::find(tg.begin(), tg.end(), objekt);
    // The release after a double click reaches a hidden dialog and chooses nothing.
    if (zelle != tg.end() && isVisible()) {
        const int index = int(zelle - tg.begin());
        if (ereignis->type() == QEvent::MouseButtonRelease) {
            const auto* maus = static_cast<QMouseEvent*>(ereignis);
            // A release only counts as a click when it lies inside the cell, so pressing and
            // dragging off a cell chooses nothing.
            if (maus->button() == Qt::LeftButton && (*zelle)->rect().contains(maus->position().toPoint())) {
                tg_Click(index);
                return true;
            }
        } else if (ereignis->type() == QEvent::MouseButtonDblClick) {
            if (static_cast<QMouseEvent*>(ereignis)->button() == Qt::LeftButton) {
                tg_DblClick(index);
                return true;
            }
        }
    }
    return QDialog::eventFilter(objekt, ereignis);
}

}  // namespace library
