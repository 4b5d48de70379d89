/*
 * Builds the tip-of-the-day window and fills it from Tips.Bot. The constructor lays out the
 * labels, the start-up switch and the buttons, connects them and runs Form_Load. Form_Load finds
 * the file, sets the switch from AutoTip, takes the owner's icon and draws the first tip.
 * befNext_Click picks a random tip outside the recent history, writes the history back and shows
 * the text; without a file or without tips, KeineTippsAnzeigen empties the window. The buttons,
 * Escape and the close box all end in done(Rejected).
 */
#include "library/forms/Tips.h"

#include "library/Dateien.h"
#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/Text.h"
#include "library/Version.h"
#include "library/gui/Steuerelemente.h"
#include "platform/Clock.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace library {

namespace {

using library::gui::Benannt;

const QString kAbschnitt = QStringLiteral("Tips");

// Gives the four-digit form used both in the Tip keys and in the Zuletzt history, as the header's
// Tip0001 and ".0007" show.
QString vierStellig(qint64 zahl)
{
    return platform::Format(double(zahl), QStringLiteral("0000"));
}

}  // namespace

Tips::Tips(QWidget* besitzer) : QDialog(besitzer)
{
    setObjectName(QStringLiteral("Tips"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Anzeige = Benannt<QLabel>(this, QStringLiteral("Anzeige"));
    Anzeige->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    Anzeige->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    bezTip0 = Benannt<QLabel>(this, QStringLiteral("bezTip0"), QStringLiteral("Wussten Sie schon..."));
    QFont fett = bezTip0->font();
    fett.setBold(true);
    bezTip0->setFont(fett);

    bezTip = Benannt<QLabel>(this, QStringLiteral("bezTip"), QStringLiteral("Tipp"));
    bezTip->setWordWrap(true);
    bezTip->setTextFormat(Qt::PlainText);
    bezTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bezTip->setMinimumSize(380, 150);
    bezTip->setFrameShape(QFrame::StyledPanel);
    bezTip->setFrameShadow(QFrame::Sunken);
    bezTip->setMargin(8);
    bezTip->setBackgroundRole(QPalette::Base);
    bezTip->setAutoFillBackground(true);

    strgAutoTip = Benannt<QCheckBox>(this, QStringLiteral("strgAutoTip"),
                                     QStringLiteral("&Tipps bei jedem Programm-Start anzeigen"));

    befNext = Benannt<QPushButton>(this, QStringLiteral("befNext"), QStringLiteral("&Nächster Tipp"));
    befAbbrechen = Benannt<QPushButton>(this, QStringLiteral("befAbbrechen"), QStringLiteral("&Schließen"));

    auto* rechts = new QVBoxLayout;
    rechts->addWidget(bezTip0);
    rechts->addWidget(bezTip, 1);
    auto* oben = new QHBoxLayout;
    oben->addWidget(Anzeige);
    oben->addLayout(rechts, 1);
    auto* unten = new QHBoxLayout;
    unten->addWidget(strgAutoTip, 1);
    unten->addWidget(befNext);
    unten->addWidget(befAbbrechen);
    auto* ganz = new QVBoxLayout(this);
    ganz->addLayout(oben, 1);
    ganz->addLayout(unten);

    connect(befNext, &QPushButton::clicked, this, &Tips::befNext_Click);
    connect(befAbbrechen, &QPushButton::clicked, this, &Tips::befAbbrechen_Click);
    // A change by the user or by the program writes the setting.
    connect(strgAutoTip, &QCheckBox::toggled, this, &Tips::strgAutoTip_Click);

    Form_Load();
}

void Tips::TippsZeigen(QWidget* besitzer)
{
    // The constructor has already drawn the first tip before exec shows the window.
    auto* tips = new Tips(besitzer);
    tips->exec();
    delete tips;
}

void Tips::Form_Load()
{
    // Each step is trapped on its own, so a missing file or an unreadable setting still leaves a
    // usable window.
    Fehlerfalle::still([&] { m_tipsDatei = platform::vorhandeneDatei(ProgrammOrdner() + QStringLiteral("/Tips.Bot")); });
    Fehlerfalle::still([&] {
        const double autoTip = platform::Val(IniLesen(ini::AutoTip));
        // The toggled connection already exists, so a change of state here writes AutoTip again.
        strgAutoTip->setChecked(autoTip != 0);
    });
    Fehlerfalle::still([&] {
        QWidget* haupt = parentWidget() ? parentWidget()->window() : nullptr;
        setWindowIcon(haupt ? haupt->windowIcon() : QApplication::windowIcon());
    });
    befNext_Click();
}

void Tips::befNext_Click()
{
    Fehlerfalle::still([&] {
        if (!DateiExistiert(m_tipsDatei)) {
            KeineTippsAnzeigen();
            return;
        }
        qint64 n = 0;
        // A failure while reading Anzahl leaves n at 0, which counts as no tips.
        Fehlerfalle::still([&] { n = platform::CLng(platform::Val(IniLesen(m_tipsDatei, kAbschnitt, "Anzahl", "0"))); });
        if (n < 1) {
            KeineTippsAnzeigen();
            return;
        }
        QString verlauf = IniLesen(m_tipsDatei, kAbschnitt, "Zuletzt", ".0000");
        bezTip0->setText(IniLesen(m_tipsDatei, kAbschnitt, "Frage", "???"));
        setWindowTitle(TextErsetzen(IniLesen(m_tipsDatei, kAbschnitt, "Header", "Willkommen"), QStringLiteral("{Major}"),
                                    platform::Format(double(VersionHaupt), QStringLiteral("00"))));

        platform::zufallStarten();
        qint64 k = 1;
        for (int zug = 1;; ++zug) {
            // With n = 5 and a draw of 0.9: 0.9 * 4.5 = 4.05, Int gives 4, and k = 5.
            k = qint64(platform::Int(platform::Rnd() * (double(n) - 1 + 0.5))) + 1;
            // After 999 rejected draws the loop settles on Tip0001, even when that tip is empty or
            // recent.
            if (zug == 1000) {
                k = 1;
                break;
            }
            if (IniLesen(m_tipsDatei, kAbschnitt, QStringLiteral("Tip") + vierStellig(k), "").isEmpty())
                continue;
            if (verlauf.contains(QLatin1Char('.') + vierStellig(k)))
                continue;
            break;
        }

        // The history keeps the last m picks at five characters each. With n of 10 or less, only
        // one tip lies outside it: for n = 3 and Zuletzt ".0002.0001", only k = 3 passes, and the
        // history becomes ".0003.0002".
        const qint64 m = n > 10 ? 10 : n - 1;
        verlauf = platform::Left(QLatin1Char('.') + vierStellig(k) + verlauf, 5 * m);
        // A program folder that cannot be written still shows its tips.
        Fehlerfalle::still([&] { IniSchreiben(m_tipsDatei, kAbschnitt, "Zuletzt", verlauf); });

        QString tipp = platform::Trim(IniLesen(m_tipsDatei, kAbschnitt, QStringLiteral("Tip") + vierStellig(k), ""));
        tipp = TextErsetzen(tipp, QStringLiteral("~"), QStringLiteral("\r\n\r\n"));
        tipp = TextErsetzen(tipp, QStringLiteral("{URL}"), library::HomepageAdresse);
        // An empty tip, from the Tip0001 fallback or from one of blanks only, gets no full stop.
        if (!tipp.isEmpty() && !QStringLiteral(".!?").contains(tipp.back()))
            tipp += QLatin1Char('.');
        // The text carries CRLF up to here and the label gets plain line feeds, so "~" shows as
        // one empty line.
        bezTip->setText(QString(tipp).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    });
}

void Tips::KeineTippsAnzeigen()
{
    bezTip0->setText(QStringLiteral("Keine Tipps gefunden!"));
    bezTip->clear();
    befNext->setEnabled(false);
    // When the switch was on, unticking it writes AutoTip 0 through the toggled connection, so a
    // missing or empty tips file also stops the tip at start.
    strgAutoTip->setChecked(false);
}

void Tips::strgAutoTip_Click()
{
    Fehlerfalle::still([&] {
        IniSchreiben(ini::AutoTip, QLatin1Char(' ') + QString::number(strgAutoTip->isChecked() ? 1 : 0));
    });
}

void Tips::befAbbrechen_Click()
{
    done(QDialog::Rejected);
}

void Tips::reject()
{
    befAbbrechen_Click();
}

void Tips::closeEvent(QCloseEvent* ereignis)
{
    Form_QueryUnload(ereignis);
}

void Tips::Form_QueryUnload(QCloseEvent* ereignis)
{
    // The close event itself is always refused. A visible window closes through done(Rejected)
    // instead; a hidden one stays as it is.
    ereignis->ignore();
    if (isVisible())
        befAbbrechen_Click();
}

}  // namespace library
