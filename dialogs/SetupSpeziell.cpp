/*
 * An editor for single INI entries: two free functions scan the file as plain text, one for its
 * section names and one for the keys under a chosen section, and the dialog fills its combo boxes
 * from them. Picking the file fills the section box, picking a section fills the key box, and
 * picking a key reads its value. The two buttons read or write that value through the library's
 * INI access. The close box, Escape and "Zurück" all go through befAbbrechen_Click, which hides
 * the dialog and rejects it.
 */
#include "dialogs/SetupSpeziell.h"

#include "dialogs/SortierteListe.h"
#include "library/Fehlerfalle.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/Ini.h"
#include "library/Text.h"
#include "library/Ton.h"
#include "library/gui/FensterPosition.h"
#include "library/gui/Steuerelemente.h"
#include "platform/Bildschirm.h"
#include "platform/Dialogs.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"
#include "platform/gui/Gui.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include <optional>

namespace dialogs {

using library::Fehlerfalle;
using library::GrossKleinSchreibung;
using library::gui::Benannt;

namespace {

// Returns the file's lines, or an empty list when the path names no regular file or reading throws
// a std::exception, so callers treat an unreadable file like an empty one.
QStringList zeilenOderNichts(const QString& pfad)
{
    try {
        const QString datei = platform::vorhandeneDatei(pfad);
        if (QFileInfo(datei).isFile())
            return platform::dateiZeilenLesen(datei);
    } catch (const std::exception&) {
    }
    return {};
}

// The section name of a section line, or nothing for another line.
std::optional<QString> abschnittsName(const QString& zeile)
{
    // A section line must start with "[".
    if (!zeile.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype zu = zeile.indexOf(QLatin1Char(']'));
    // The first "]" must also be the last character. "[Main]" gives zu 5 and size 6 and is
    // accepted as "Main"; "[Main] " (size 7) and "[a]b]" (zu 2, size 5) are rejected. "[]" passes
    // with an empty name.
    if (zu != zeile.size() - 1)
        return std::nullopt;
    return zeile.mid(1, zu - 1);
}

}  // namespace

// Duplicate section names are kept, each in its place in the file.
QStringList IniAbschnitteLesen(const QString& pfad)
{
    QStringList abschnitte;
    for (const QString& zeile : zeilenOderNichts(pfad)) {
        if (const auto name = abschnittsName(zeile))
            abschnitte.append(*name);
    }
    return abschnitte;
}

QStringList IniSchluesselLesen(const QString& pfad, const QString& abschnitt)
{
    QStringList schluessel;
    bool drin = false;
    for (const QString& zeile : zeilenOderNichts(pfad)) {
        if (const auto name = abschnittsName(zeile)) {
            // Both sides are lowercased, so a section that appears twice in the file contributes
            // the keys of both parts.
            drin = name->toLower() == abschnitt.toLower();
            continue;
        }
        // A malformed section line ("[Name] ") still ends the section before it, as
        // the INI access sees it; its keys belong to no listed section.
        if (zeile.startsWith(QLatin1Char('['))) {
            drin = false;
            continue;
        }
        const qsizetype gleich = zeile.indexOf(QLatin1Char('='));
        // "stat_" is searched in the whole line, so a line whose value holds it is skipped as
        // well.
        if (!drin || gleich < 0 || zeile.toLower().contains(QLatin1String("stat_")))
            continue;
        // The key is not trimmed: "Farbe = rot" yields "Farbe " with its blank. Duplicate keys are
        // kept.
        schluessel.append(zeile.left(gleich));
    }
    return schluessel;
}

SetupSpeziell::SetupSpeziell(QWidget* eltern) : QDialog(eltern)
{
    setObjectName(QStringLiteral("SetupSpeziell"));
    setWindowTitle(QStringLiteral("Setup spezial"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    txtDatei = Benannt<QComboBox>(this, QStringLiteral("txtDatei"));
    txtAbschnitt = Benannt<QComboBox>(this, QStringLiteral("txtAbschnitt"));
    txtSchluessel = Benannt<QComboBox>(this, QStringLiteral("txtSchlüssel"));
    txtEintrag = Benannt<QComboBox>(this, QStringLiteral("txtEintrag"));
    // Only the file box is fixed; section, key and value can also be typed.
    for (QComboBox* k : {txtAbschnitt, txtSchluessel, txtEintrag})
        k->setEditable(true);
    for (QComboBox* k : {txtDatei, txtAbschnitt, txtSchluessel, txtEintrag}) {
        // Typed text is never added to a list, so the lists hold only what the file offers.
        k->setInsertPolicy(QComboBox::NoInsert);
        k->setMinimumWidth(platform::gui::twips(5400));
    }

    auto* gitter = new QGridLayout(this);
    const struct {
        const char* text;
        QComboBox* feld;
    } zeilen[] = {{"Einstellungs&datei", txtDatei},
                  {"&Abschnitt", txtAbschnitt},
                  {"S&chlüssel", txtSchluessel},
                  {"&Eintrag", txtEintrag}};
    int z = 0;
    for (const auto& zeile : zeilen) {
        auto* bez = new QLabel(QString::fromUtf8(zeile.text), this);
        // The "&" in each label text marks the mnemonic, and the buddy passes focus to the field.
        bez->setBuddy(zeile.feld);
        gitter->addWidget(bez, z, 0);
        gitter->addWidget(zeile.feld, z++, 1);
    }

    auto* knoepfe = new QHBoxLayout;
    // Index 0 is read and 1 is write; the lambda passes it on, so both buttons share
    // befLesen_Click.
    for (int i = 0; i < 2; ++i) {
        const QString text = i == 0 ? QStringLiteral("Eintrag &lesen") : QStringLiteral("Eintrag &schreiben");
        auto* k = Benannt<QPushButton>(this, QStringLiteral("befLesen_%1").arg(i), text);
        // Without auto-default, Enter in an editable box presses no button, so typed text only
        // acts on an explicit click.
        k->setAutoDefault(false);
        connect(k, &QPushButton::clicked, this, [this, i] { befLesen_Click(i); });
        befLesen.push_back(k);
        knoepfe->addWidget(k);
    }
    befAbbrechen = Benannt<QPushButton>(this, QStringLiteral("befAbbrechen"), QStringLiteral("&Zurück"));
    befAbbrechen->setAutoDefault(false);
    connect(befAbbrechen, &QPushButton::clicked, this, &SetupSpeziell::befAbbrechen_Click);
    knoepfe->addStretch();
    knoepfe->addWidget(befAbbrechen);
    gitter->addLayout(knoepfe, z, 0, 1, 2);

    auto* hilfe = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(hilfe, &QShortcut::activated, this,
            [] { Fehlerfalle::still([] { library::HilfeAnzeigen(library::hilfe::Datei, library::hilfe::SetupSpeziell); }); });

    // Only a choice from a list acts; typed text waits for a button.
    connect(txtDatei, &QComboBox::activated, this, &SetupSpeziell::txtDatei_Click);
    connect(txtAbschnitt, &QComboBox::activated, this, &SetupSpeziell::txtAbschnitt_Click);
    connect(txtSchluessel, &QComboBox::activated, this, &SetupSpeziell::txtSchluessel_Click);

    // Runs after the connections exist, but Form_Load calls the slots directly because a
    // programmatic selection emits no activated.
    Form_Load();
}

void SetupSpeziell::Form_Load()
{
    Fehlerfalle::still([this] {
        if (parentWidget())
            setWindowIcon(parentWidget()->windowIcon());
    });
    // The single file entry has the same path as its text and as its data; datei() reads the data.
    const QString pfad = library::IniDateiName(QString());
    // The path as it is: in another case it would name another file.
    txtDatei->addItem(pfad, pfad);
    // setCurrentIndex does not emit activated, so the section list is filled by the explicit call
    // that follows.
    txtDatei->setCurrentIndex(0);
    txtDatei_Click();
    // Sizing and placing come after the boxes are filled, so adjustSize sees their contents.
    Fehlerfalle::still([this] {
        adjustSize();
        library::DialogPlatzieren(this, parentWidget());
    });
}

QString SetupSpeziell::datei() const
{
    // Uses the item data rather than the shown text.
    return txtDatei->currentData().toString();
}

void SetupSpeziell::txtDatei_Click()
{
    // The guard lives for the whole method, covering the file reads and the key fill that follows.
    const platform::SanduhrWache sanduhr;
    Fehlerfalle::still([this] {
        // Without a file the section box keeps its old items, and the count check below still
        // decides what follows.
        if (!QFileInfo(platform::vorhandeneDatei(datei())).isFile())
            return;
        // Names are shown through GrossKleinSchreibung. Lookups lowercase both sides, so the
        // changed case still finds the keys.
        txtAbschnitt->clear();
        for (const QString& name : IniAbschnitteLesen(datei()))
            sortiertEinfuegen(txtAbschnitt, GrossKleinSchreibung(name));
    });
    // With no sections the key and value boxes are left untouched.
    if (txtAbschnitt->count() == 0)
        return;
    // The first section is filled at once. The loop then switches to the section with the fixed
    // name if there is one; it has no break, so every match refills the keys and the last match
    // wins.
    txtAbschnitt->setCurrentIndex(0);
    txtAbschnitt_Click();
    for (int i = 0; i < txtAbschnitt->count(); ++i) {
        if (txtAbschnitt->itemText(i).toLower() == QLatin1String("dorvex")) {
            txtAbschnitt->setCurrentIndex(i);
            txtAbschnitt_Click();
        }
    }
}

void SetupSpeziell::txtAbschnitt_Click()
{
    // Clears the old key and value first, even if the file is missing, so they are never paired
    // with the new section.
    txtSchluessel->setEditText(QString());
    txtEintrag->setEditText(QString());
    const platform::SanduhrWache sanduhr;
    Fehlerfalle::still([this] {
        if (!QFileInfo(platform::vorhandeneDatei(datei())).isFile())
            return;
        txtSchluessel->clear();
        for (const QString& name : IniSchluesselLesen(datei(), txtAbschnitt->currentText()))
            sortiertEinfuegen(txtSchluessel, GrossKleinSchreibung(name));
        txtSchluessel->setEditText(QString());
    });
}

void SetupSpeziell::txtSchluessel_Click()
{
    // Choosing a key from the list reads its value at once, as the read button does.
    befLesen_Click(0);
}

void SetupSpeziell::befLesen_Click(int index)
{
    const QString datei = this->datei();
    const QString abschnitt = platform::Trim(txtAbschnitt->currentText());
    const QString schluessel = platform::Trim(txtSchluessel->currentText());
    QString fehlt;
    // The checks run in this order and only the first missing item is reported; texts are trimmed,
    // so blanks alone count as missing.
    if (platform::Trim(txtDatei->currentText()).isEmpty() || datei.isEmpty())
        fehlt = QStringLiteral("Keine Einstellungsdatei angegeben.");
    else if (abschnitt.isEmpty())
        fehlt = QStringLiteral("Kein Abschnitt angegeben.");
    else if (schluessel.isEmpty())
        fehlt = QStringLiteral("Kein Schlüssel angegeben.");
    if (!fehlt.isEmpty()) {
        platform::MsgBox(fehlt, platform::vbCritical | platform::vbOKOnly, QStringLiteral("Setup speziell"));
        return;
    }
    if (index == 0) {
        txtEintrag->clear();
        // A missing key reads as the empty default.
        const QString wert = library::IniLesen(datei, abschnitt, schluessel, QString());
        // The empty first item lets the user pick a blank value and write it to clear the entry.
        txtEintrag->addItem(QString());
        txtEintrag->addItem(wert);
        txtEintrag->setCurrentIndex(1);
    } else {
        // Writes the trimmed value under the trimmed section and key.
        library::IniSchreiben(datei, abschnitt, schluessel, platform::Trim(txtEintrag->currentText()));
    }
    // The sound confirms both reading and writing.
    library::TonAusgeben(QStringLiteral("#SystemExclamation"));
    txtEintrag->setFocus();
}

void SetupSpeziell::befAbbrechen_Click()
{
    hide();
    // hide() comes first, then done() ends the caller's exec loop with Rejected.
    done(QDialog::Rejected);
}

void SetupSpeziell::closeEvent(QCloseEvent* ereignis)
{
    // The close box hides, as "Zurück" does; the caller unloads.
    ereignis->ignore();
    befAbbrechen_Click();
}

void SetupSpeziell::reject()
{
    // Escape takes the same path as "Zurück".
    befAbbrechen_Click();
}

}  // namespace dialogs
