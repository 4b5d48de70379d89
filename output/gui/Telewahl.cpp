/*
 * Builds the dial dialog's fields and buttons and fills the port and command boxes from the ini
 * values. On Wählen it checks the three inputs, then either hands the number to the desktop as a
 * "tel:" address or passes it to ModemWaehlen. Every way of leaving (Abbrechen, the close box,
 * Escape through reject, a finished dial) runs befAbbrechen_Click, so the port and command string
 * are written back to the ini before the dialog ends with Rejected.
 */
#include "output/gui/Telewahl.h"

#include "library/IniSchluessel.h"
#include "library/gui/Steuerelemente.h"
#include "output/Telewahl.h"
#include "platform/Dialogs.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "platform/gui/Gui.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dorvex {

namespace {

using library::gui::Benannt;
using library::gui::Beschriftung;
using library::gui::EingabeKombi;

const QString kTitel = QStringLiteral("Telewahl");

}  // namespace

Telewahl::Telewahl(QWidget* besitzer) : QDialog(besitzer)
{
    setObjectName(QStringLiteral("Telewahl"));
    setWindowTitle(QStringLiteral("Telefonnummer wählen"));

    txtNummer = Benannt<QLineEdit>(this, QStringLiteral("txtNummer"));
    txtNummer->setToolTip(QStringLiteral("Diese Telefonnummer wählen"));
    kombiModem = EingabeKombi(this, QStringLiteral("kombiModem"));
    kombiModem->addItems(ModemEintraege());
    kombiString = EingabeKombi(this, QStringLiteral("kombiString"));
    kombiString->addItems(WaehlStringEintraege());
    befWaehlen = Benannt<QPushButton>(this, QStringLiteral("befWählen"), QStringLiteral("&Wählen"));
    befWaehlen->setDefault(true);
    befAbbrechen = Benannt<QPushButton>(this, QStringLiteral("befAbbrechen"), QStringLiteral("&Abbrechen"));
    connect(befWaehlen, &QPushButton::clicked, this, &Telewahl::befWaehlen_Click);
    connect(befAbbrechen, &QPushButton::clicked, this, &Telewahl::befAbbrechen_Click);

    auto* raster = new QGridLayout(this);
    raster->addWidget(Beschriftung(this, QStringLiteral("Diese Nummer wählen"), txtNummer), 0, 0);
    raster->addWidget(txtNummer, 0, 1);
    raster->addWidget(Beschriftung(this, QStringLiteral("über das Modem / Schnittstelle an"), kombiModem), 1, 0);
    raster->addWidget(kombiModem, 1, 1);
    raster->addWidget(Beschriftung(this, QStringLiteral("Befehls-String"), kombiString), 2, 0);
    raster->addWidget(kombiString, 2, 1);
    auto* hinweis = new QLabel(QStringLiteral("Bitte den Hörer erst bei entsprechendem Hinweis abnehmen!"), this);
    hinweis->setWordWrap(true);
    raster->addWidget(hinweis, 3, 0, 1, 2);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(befWaehlen);
    knoepfe->addWidget(befAbbrechen);
    raster->addLayout(knoepfe, 4, 0, 1, 2);
    raster->setColumnMinimumWidth(1, platform::gui::twips(4200));

    // Runs after the combo boxes got their lists, so the ini text set here replaces the first
    // entry that addItems made current.
    Form_Load();
}

void Telewahl::Form_Load()
{
    kombiString->setEditText(library::IniLesen(library::ini::DialString));
    QString port = library::IniLesen(library::ini::COM2Dial);
    // A stored port shorter than two characters falls back to COM2: "" or "3" becomes "COM2",
    // while "COM1" stays.
    if (port.size() < 2)
        port = QStringLiteral("COM2");
    kombiModem->setEditText(port);
}

void Telewahl::knoepfeFreigeben(bool frei)
{
    befWaehlen->setEnabled(frei);
    befAbbrechen->setEnabled(frei);
}

void Telewahl::befWaehlen_Click()
{
    // Disabled first so a second click cannot start another dial while this one runs; each early
    // return below goes through fehlt, which enables them again.
    knoepfeFreigeben(false);
    const auto fehlt = [this](const char* text) {
        platform::MsgBox(QString::fromUtf8(text), platform::vbExclamation | platform::vbOKOnly, kTitel);
        knoepfeFreigeben(true);
    };
    const QString waehlString = WaehlString(kombiString->currentText());
    if (waehlString.isEmpty())
        return fehlt("Bitte legen Sie einen Wählstring fest");
    const QString port = platform::Trim(kombiModem->currentText());
    if (port.isEmpty())
        return fehlt("Bitte legen Sie einen Modem-Anschluss fest");
    const QString nummer = WaehlZeichen(txtNummer->text());
    if (nummer.isEmpty())
        return fehlt("Bitte geben Sie eine Telefonnummer ein.");

    // The desktop's handler of "tel:" addresses stands for the phone dialer.
    if (port == kWaehlhilfe) {
        // No modem is used here, and the dialog closes right after the address is handed over, so
        // the buttons are not enabled again.
        platform::adresseOeffnen(QStringLiteral("tel:") + nummer);
        befAbbrechen_Click();
        return;
    }
    // The dialog closes only when ModemWaehlen returns true; on false it stays open with the
    // buttons enabled, so the user can change port or string and try again.
    const bool fertig = ModemWaehlen(PortNummer(port), waehlString, nummer);
    knoepfeFreigeben(true);
    if (fertig)
        befAbbrechen_Click();
}

void Telewahl::befAbbrechen_Click()
{
    // Saved on every close, also after a failed check, so the texts as typed (the port untrimmed)
    // come back on the next Form_Load.
    library::IniSchreiben(library::ini::COM2Dial, kombiModem->currentText());
    library::IniSchreiben(library::ini::DialString, kombiString->currentText());
    hide();
    // The result is Rejected even after a finished dial, so exec() does not tell the caller
    // whether a number was dialed.
    done(QDialog::Rejected);
}

void Telewahl::closeEvent(QCloseEvent* ereignis)
{
    // Ignored so Qt does not close the window by itself; befAbbrechen_Click saves the settings and
    // ends the dialog through done().
    ereignis->ignore();
    befAbbrechen_Click();
}

void Telewahl::reject()
{
    // Escape reaches reject; sending it here keeps the ini saving that a plain QDialog::reject
    // would skip.
    befAbbrechen_Click();
}

}  // namespace dorvex
