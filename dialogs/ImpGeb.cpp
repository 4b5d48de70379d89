/*
 * Reads the birthday lines of an address list in the address program's data folder and lets the
 * user mark some. After the dialog closes, each marked line becomes a yearly appointment appended
 * to the main window's list. The constructor builds the controls and reads the list names;
 * choosing a list reads its birthdays. Importieren only closes the dialog, while a cancel clears
 * the marks, so ImpGebZeigen always reads markierteZeilen and gets none after a cancel.
 * GeburtstagMitAlter works on the appointment being edited in the main window instead.
 */
#include "dialogs/ImpGeb.h"

#include "dialogs/Hilfethema.h"
#include "library/Hilfethemen.h"
#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/gui/FensterPosition.h"
#include "library/gui/Steuerelemente.h"
#include "library/gui/TextEinfuegen.h"
#include "mainwin/Main.h"
#include "platform/Bildschirm.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Runtime.h"
#include "platform/gui/Gui.h"
#include "store/Adressen.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace dialogs {

using library::Fehlerfalle;
using library::gui::Benannt;
using platform::gui::twips;

namespace {

constexpr int kHilfeThema = library::hilfe::GeburtstageImportieren;

}  // namespace

ImpGeb::ImpGeb(QWidget* hauptfenster) : QDialog(hauptfenster)
{
    setObjectName(QStringLiteral("ImpGeb"));
    setWindowTitle(QStringLiteral("Import von Geburtstagen aus Quelbor"));
    setSizeGripEnabled(true);

    Bezeichnung1 = Benannt<QLabel>(this, QStringLiteral("Bezeichnung1"), QStringLiteral("Adresslisten"));
    ListeAdr = Benannt<QListWidget>(this, QStringLiteral("ListeAdr"));
    ListeAdr->setMinimumWidth(twips(2400));
    ListeAdr->setMaximumWidth(twips(3600));
    Bezeichnung2 =
        Benannt<QLabel>(this, QStringLiteral("Bezeichnung2"), QStringLiteral("Ausgewählte Geburtstagskinder"));
    Liste = Benannt<QListWidget>(this, QStringLiteral("Liste"));
    // MultiSelection makes a click toggle one line's mark without clearing the others.
    Liste->setSelectionMode(QAbstractItemView::MultiSelection);
    Liste->setMinimumSize(twips(5400), twips(3600));
    bezUebersprungen = Benannt<QLabel>(this, QStringLiteral("bezUebersprungen"));
    bezUebersprungen->setWordWrap(true);
    bezUebersprungen->hide();

    const char* const markTexte[] = {"Alle abwäh&len", "Alle &wählen"};
    for (int i = 0; i < 2; ++i) {
        auto* k = Benannt<QPushButton>(this, QStringLiteral("befMark_%1").arg(i), QString::fromUtf8(markTexte[i]));
        k->setAutoDefault(false);
        // The mark buttons and Importieren start disabled; GeburtstageLesen enables them once a
        // list yields lines.
        k->setEnabled(false);
        connect(k, &QPushButton::clicked, this, [this, i] { befMark_Click(i); });
        befMark.push_back(k);
    }
    befOk = Benannt<QPushButton>(this, QStringLiteral("befOk"), QStringLiteral("&Importieren"));
    // No default button: Enter in the list imports nothing.
    befOk->setAutoDefault(false);
    befOk->setEnabled(false);
    befAbbrechen = Benannt<QPushButton>(this, QStringLiteral("befAbbrechen"), QStringLiteral("&Abbrechen"));
    befAbbrechen->setAutoDefault(false);
    connect(befOk, &QPushButton::clicked, this, &ImpGeb::befOk_Click);
    connect(befAbbrechen, &QPushButton::clicked, this, &ImpGeb::befAbbrechen_Click);
    connect(ListeAdr, &QListWidget::currentRowChanged, this, &ImpGeb::ListeAdr_Click);

    auto* raster = new QGridLayout(this);
    raster->addWidget(Bezeichnung1, 0, 0);
    raster->addWidget(Bezeichnung2, 0, 1);
    raster->addWidget(ListeAdr, 1, 0);
    raster->addWidget(Liste, 1, 1);
    raster->addWidget(bezUebersprungen, 2, 1);
    raster->setColumnStretch(1, 1);
    raster->setRowStretch(1, 1);
    auto* reihe = new QHBoxLayout;
    // Button 1, "Alle wählen", comes before button 0 in the row.
    reihe->addWidget(befMark[1]);
    reihe->addWidget(befMark[0]);
    reihe->addStretch();
    reihe->addWidget(befOk);
    reihe->addWidget(befAbbrechen);
    raster->addLayout(reihe, 3, 0, 1, 2);
    HilfethemaSetzen(this, kHilfeThema);

    // The size is at least 9000 by 5400 twips, larger when the controls need more.
    resize(sizeHint().expandedTo(QSize(twips(9000), twips(5400))));
    Fehlerfalle::still([&] { library::DialogPlatzieren(this, hauptfenster); });
    // This runs after ListeAdr's signal is connected, so selecting the first list already reads
    // its birthdays.
    AdresslistenLesen();
}

void ImpGeb::AdresslistenLesen()
{
    Fehlerfalle::still([this] {
        const QString dir = library::IniLesen(library::ini::QuelborDir);
        // The program folder read first is passed when reading the data folder. An empty result
        // leaves both lists empty and every button but Abbrechen disabled.
        m_ordner = library::IniLesen(library::ini::QuelborDirData, dir);
        if (m_ordner.isEmpty())
            return;
        ListeAdr->clear();
        ListeAdr->addItems(store::AdresslistenNamen(m_ordner));
        if (ListeAdr->count() > 0)
            ListeAdr->setCurrentRow(0);
    });
}

void ImpGeb::ListeAdr_Click()
{
    GeburtstageLesen();
}

void ImpGeb::GeburtstageLesen()
{
    const platform::SanduhrWache sanduhr;
    // The list is cleared and the note hidden first, so a failing read leaves no lines from the
    // previous list.
    Liste->clear();
    bezUebersprungen->hide();
    const QListWidgetItem* gewaehlt = ListeAdr->currentItem();
    if (gewaehlt) {
        const QString datei = store::AdresslisteDatei(m_ordner, gewaehlt->text());
        try {
            const store::Geburtstage g = store::GeburtstageLesen(datei);
            Liste->addItems(g.zeilen);
            if (g.uebersprungen > 0) {
                // For example, 1 gives the singular sentence and 4 gives "4 Einträge ... wurden
                // übersprungen".
                bezUebersprungen->setText(
                    g.uebersprungen == 1
                        ? QStringLiteral("1 Eintrag ohne gültiges Geburtsdatum wurde übersprungen.")
                        : QStringLiteral("%1 Einträge ohne gültiges Geburtsdatum wurden übersprungen.")
                              .arg(g.uebersprungen));
                bezUebersprungen->show();
            }
        } catch (const platform::LaufzeitFehler& f) {
            platform::MsgBox(QStringLiteral("Die Adressliste »") + gewaehlt->text()
                                 + QStringLiteral("« kann nicht gelesen werden: ") + f.text(),
                             platform::vbExclamation | platform::vbOKOnly, windowTitle());
        }
    }
    // The buttons follow whether any line is there, including after a failed read.
    const bool da = Liste->count() > 0;
    befOk->setEnabled(da);
    befMark[0]->setEnabled(da);
    befMark[1]->setEnabled(da);
}

void ImpGeb::befMark_Click(int index)
{
    // Index 0 removes every mark; any other index marks every line.
    for (int i = 0; i < Liste->count(); ++i)
        Liste->item(i)->setSelected(index != 0);
}

QStringList ImpGeb::markierteZeilen() const
{
    QStringList zeilen;
    for (int i = 0; i < Liste->count(); ++i) {
        if (Liste->item(i)->isSelected())
            zeilen << Liste->item(i)->text();
    }
    return zeilen;
}

void ImpGeb::befOk_Click()
{
    // Only closes; the marks stay for markierteZeilen to collect.
    hide();
    done(QDialog::Accepted);
}

void ImpGeb::befAbbrechen_Click()
{
    // Nothing stays marked for the caller, as in a window loaded afresh.
    Liste->clearSelection();
    hide();
    done(QDialog::Rejected);
}

void ImpGeb::closeEvent(QCloseEvent* ereignis)
{
    ereignis->ignore();
    befAbbrechen_Click();
}

void ImpGeb::reject()
{
    befAbbrechen_Click();
}

void ImpGebZeigen(kalvomir::Main& haupt)
{
    QStringList zeilen;
    {
        // The dialog lives only in this block, so it is gone before any appointment is appended.
        ImpGeb import(&haupt);
        import.exec();
        zeilen = import.markierteZeilen();
    }
    QCoreApplication::processEvents();
    int anzahl = 0;
    {
        const platform::SanduhrWache sanduhr;
        const QString jahr = QString::number(platform::heute().year());
        for (const QString& eintrag : zeilen) {
            const QString zeile = eintrag + QStringLiteral("  ");
            // The first ten characters are the birthday, and the name starts at index 11, with its
            // spaces trimmed.
            const QString name = zeile.mid(11).trimmed();
            const QString datum = zeile.left(10);
            int angefuegt = 0;
            // A readable date gets the age formula for that date. Otherwise the first six
            // characters are joined with this year's number, and the age shows as "?".
            if (platform::datumLesen(datum)) {
                angefuegt = haupt.TerminAnfuegen(datum, {}, {}, {}, {}, QStringLiteral("1J"),
                                                 QStringLiteral("Geburtstag: ") + name + QStringLiteral(" wird {DiffJa:")
                                                     + datum + QStringLiteral("} alt"));
            } else {
                angefuegt = haupt.TerminAnfuegen(zeile.left(6) + jahr, {}, {}, {}, {}, QStringLiteral("1J"),
                                                 QStringLiteral("Geburtstag: ") + name + QStringLiteral(" wird ? alt"));
            }
            // Each call that returns nonzero counts once, and the message appears only when at
            // least one appointment was appended.
            anzahl += angefuegt != 0 ? 1 : 0;
        }
    }
    if (anzahl > 0) {
        const bool eins = anzahl == 1;
        // One gives "Es wurde 1 Geburtstag"; three give "Es wurden 3 Geburtstage".
        platform::MsgBox(QStringLiteral("Es wurde") + (eins ? QString() : QStringLiteral("n")) + QLatin1Char(' ')
                             + QString::number(anzahl) + QStringLiteral(" Geburtstag")
                             + (eins ? QString() : QStringLiteral("e"))
                             + QStringLiteral(" am Ende der Termin-Liste eingefügt.\r\nWenn Sie Ihre Daten speichern, "
                                              "werden die neuen Termine automatisch einsortiert."),
                         platform::vbInformation | platform::vbOKOnly, QStringLiteral("Termine importieren"));
    }
}

void GeburtstagMitAlter(kalvomir::Main& haupt)
{
    // The formula takes the date field's current text and is inserted at the message's caret; "1J"
    // then goes into the cycle's edit text.
    library::TextEinfuegen(haupt.STMeldung, QStringLiteral("wird {DiffJa:") + haupt.STDatum->text()
                                                + QStringLiteral("} alt"));
    haupt.SKZyklus->setEditText(QStringLiteral("1J"));
    haupt.TerminAuswaehlen(0);
}

}  // namespace dialogs
