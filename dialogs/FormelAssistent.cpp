/*
 * Picks a date formula and hands it to the main window's message text. The list shows the built-in
 * entries first, then the lines of Formeln.txt in the program folder. Each entry is
 * "formula<TAB>description", shown in two columns, with the whole line kept under Qt::UserRole.
 * Taking an entry appends the formula and a space to txtFormel, and the row index is saved under
 * WizFormelLast for the next opening. FormelAssistentZeigen inserts txtFormel's text; the cancel
 * paths empty it, so nothing is inserted.
 */
#include "dialogs/FormelAssistent.h"

#include "library/Fehlerfalle.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/IniSchluessel.h"
#include "library/forms/Monatsblatt.h"
#include "library/gui/FensterPosition.h"
#include "library/gui/Steuerelemente.h"
#include "library/gui/TextEinfuegen.h"
#include "mainwin/Main.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"
#include "platform/gui/Gui.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTreeWidget>

#include <cmath>

namespace dialogs {

using library::gui::Benannt;

namespace {

constexpr int kHilfeThema = library::hilfe::FormelAssistent;

// Empty strings become separator rows. Their formula part is empty, so both take-over buttons are
// off on them. Only the six {Diff…:} entries contain ":}" and offer "mit Datum";
// "{ZyklusZähler:1}" does not.
const char* const kEingebaut[] = {
    "{Diff:}\tDifferenz in automatisch skalierter Form",
    "{DiffWt:}\tDifferenz in Werktagen (Mo bis Sa ohne Feiertage)",
    "{DiffAt:}\tDifferenz in Arbeitstagen (Mo bis Fr ohne Feiertage)",
    "{DiffTa:}\tDifferenz in Tagen",
    "{DiffJa:}\tDifferenz in Jahren",
    "{DiffJa2:}\tDifferenz in Jahren ohne Ausgabe von »Jahre«",
    "",
    "{ZyklusZähler:1}\tZählt die Zyklen des Termins",
    "",
    "[1+1]\tBerechnung ohne Formatierung",
    "[1+1;0]\tBerechnung mit Formatierung",
    "[1+1;0.00]\tBerechnung mit Formatierung",
    "",
};

}  // namespace

// Returns the built-ins followed by the file's lines; when the file is missing only the built-ins
// come back.
QStringList FormelEintraege(const QString& formelDatei)
{
    QStringList eintraege;
    for (const char* e : kEingebaut)
        eintraege << QString::fromUtf8(e);
    library::Fehlerfalle::still([&] {
        const QString pfad = platform::vorhandeneDatei(formelDatei);
        if (!QFileInfo::exists(pfad))
            return;
        for (QString zeile : platform::dateiZeilenLesen(pfad)) {
            // Control characters of a damaged line would only garble the list; the
            // tab between formula and description stays.
            zeile.removeIf([](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\t'); });
            eintraege << zeile;
        }
    });
    return eintraege;
}

// Text before the first tab: "{DiffTa:}\tDifferenz in Tagen" gives "{DiffTa:}". A line without a
// tab is returned whole.
QString FormelTeil(const QString& eintrag)
{
    return eintrag.section(QLatin1Char('\t'), 0, 0);
}

FormelAssistent::FormelAssistent(kalvomir::Main* haupt) : QDialog(haupt), m_haupt(haupt)
{
    setObjectName(QStringLiteral("FormelAssistent"));
    setWindowTitle(QStringLiteral("Formel-Assistent"));
    setSizeGripEnabled(true);

    Liste = Benannt<QTreeWidget>(this, QStringLiteral("Liste"));
    Liste->setColumnCount(2);
    Liste->setHeaderHidden(true);
    Liste->setRootIsDecorated(false);
    Liste->setUniformRowHeights(true);
    Liste->setAllColumnsShowFocus(true);
    Liste->setMinimumSize(platform::gui::twips(7200), platform::gui::twips(3600));
    connect(Liste, &QTreeWidget::currentItemChanged, this, &FormelAssistent::Liste_Click);
    connect(Liste, &QTreeWidget::itemDoubleClicked, this, &FormelAssistent::Liste_DblClick);

    const char* const texte[] = {"Übernahme &ohne Datum", "Übernahme &mit Datum..."};
    for (int i = 0; i < 2; ++i) {
        // Each button's lambda carries its index, so one slot serves both: 0 inserts the plain
        // formula, 1 asks for a date first.
        befTakeIt[size_t(i)] = Benannt<QPushButton>(this, QStringLiteral("befTakeIt_%1").arg(i), texte[i]);
        befTakeIt[size_t(i)]->setAutoDefault(false);
        connect(befTakeIt[size_t(i)], &QPushButton::clicked, this, [this, i] { befTakeIt_Click(i); });
    }
    txtFormel = Benannt<QLineEdit>(this, QStringLiteral("txtFormel"));
    befOk = Benannt<QPushButton>(this, QStringLiteral("befOk"), QStringLiteral("&Ok"));
    // Enter in the formula field presses Ok, since every other button has autoDefault turned off.
    befOk->setDefault(true);
    befAbbrechen = Benannt<QPushButton>(this, QStringLiteral("befAbbrechen"), QStringLiteral("&Zurück"));
    befAbbrechen->setAutoDefault(false);
    connect(befOk, &QPushButton::clicked, this, &FormelAssistent::befOk_Click);
    connect(befAbbrechen, &QPushButton::clicked, this, &FormelAssistent::befAbbrechen_Click);

    auto* raster = new QGridLayout(this);
    raster->addWidget(Liste, 0, 0, 1, 3);
    raster->addWidget(befTakeIt[0], 1, 0);
    raster->addWidget(befTakeIt[1], 1, 1);
    raster->addWidget(befOk, 1, 2);
    raster->addWidget(txtFormel, 2, 0, 1, 2);
    raster->addWidget(befAbbrechen, 2, 2);
    raster->setRowStretch(0, 1);
    raster->setColumnStretch(0, 1);
    raster->setColumnStretch(1, 1);

    Form_Load();
}

void FormelAssistent::Form_Load()
{
    Liste->clear();
    for (const QString& e : FormelEintraege(platform::programFolder() + QStringLiteral("/Formeln.txt"))) {
        auto* item = new QTreeWidgetItem(Liste, {FormelTeil(e), e.section(QLatin1Char('\t'), 1)});
        item->setData(0, Qt::UserRole, e);
    }
    Liste->resizeColumnToContents(0);
    // Adds a gap of 240 twips between the formula column and the description column.
    Liste->setColumnWidth(0, Liste->columnWidth(0) + platform::gui::twips(240));
    adjustSize();
    library::Fehlerfalle::still([this] { library::DialogPlatzieren(this, m_haupt); });

    // An index that no longer names an entry (the file was shortened) selects the first.
    const double gespeichert = std::nearbyint(platform::Val(library::IniLesen(library::ini::WizFormelLast)));
    // Worked cases with ten rows: a stored "3.6" rounds to 4 and selects row 4; "12" and "-1" fall
    // back to row 0.
    const int index = gespeichert >= 0 && gespeichert < Liste->topLevelItemCount() ? int(gespeichert) : 0;
    Liste->setCurrentItem(Liste->topLevelItem(index));
    Liste_Click();
}

// An index without an item, such as -1 when nothing is current, gives an empty string, so callers
// treat it as a separator row.
QString FormelAssistent::eintrag(int index) const
{
    const QTreeWidgetItem* item = Liste->topLevelItem(index);
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

int FormelAssistent::gewaehlt() const
{
    return Liste->indexOfTopLevelItem(Liste->currentItem());
}

// Button 0 needs a non-empty formula, and button 1 needs the ":}" that marks where a date goes.
void FormelAssistent::Liste_Click()
{
    const QString formel = FormelTeil(eintrag(gewaehlt()));
    befTakeIt[0]->setEnabled(!formel.isEmpty());
    befTakeIt[1]->setEnabled(formel.contains(QLatin1String(":}")));
}

void FormelAssistent::Liste_DblClick()
{
    if (befTakeIt[0]->isEnabled())
        befTakeIt_Click(0);
}

void FormelAssistent::befTakeIt_Click(int index)
{
    const int nummer = gewaehlt();
    QString formel = FormelTeil(eintrag(nummer));
    // Checked again here, since a double click and the lambdas call this method directly.
    if (formel.isEmpty() || (index == 1 && !formel.contains(QLatin1String(":}"))))
        return;
    formel += QLatin1Char(' ');
    if (index == 1) {
        // The appointment's own date is one click away, when the main window holds one.
        const QString termin = m_haupt ? m_haupt->STDatum->text() : QString();
        // When the main window's date field does not parse, the calendar starts at today and gets
        // KeinBezug as its reference instead of that date.
        const auto datum = platform::datumZerlegen(termin);
        const QString start = datum ? platform::Format(datum->datum, QStringLiteral("dd.mm.yyyy"))
                                    : platform::Format(platform::heute(), QStringLiteral("dd.mm.yyyy"));
        const QString gewaehltesDatum = library::Monatsblatt::DatumWaehlen(
            this, QStringLiteral("Wählen Sie ein Datum für den Termin"), start,
            datum ? start : library::Monatsblatt::KeinBezug);
        // Puts the chosen date between ":" and "}", so "{DiffTa:} " becomes "{DiffTa:<date>} ".
        formel.replace(QLatin1String(":}"), QLatin1Char(':') + gewaehltesDatum + QLatin1Char('}'));
    }
    txtFormel->insert(formel);
    // Stores the row index, not the formula text; after the file changes, that index may point to
    // another entry.
    library::IniSchreiben(library::ini::WizFormelLast, QString::number(nummer));
    txtFormel->setFocus();
}

void FormelAssistent::befOk_Click()
{
    hide();
    done(QDialog::Accepted);
}

void FormelAssistent::befAbbrechen_Click()
{
    // Emptying the field is what tells FormelAssistentZeigen to insert nothing; the dialog's
    // result code is never read.
    txtFormel->clear();
    hide();
    done(QDialog::Rejected);
}

void FormelAssistent::closeEvent(QCloseEvent* ereignis)
{
    ereignis->ignore();
    befAbbrechen_Click();
}

void FormelAssistent::reject()
{
    befAbbrechen_Click();
}

// F1 opens the formula-assistant help topic, using the main window's help file or an empty name
// when there is no main window.
void FormelAssistent::keyPressEvent(QKeyEvent* ereignis)
{
    if (ereignis->key() == Qt::Key_F1) {
        library::HilfeAnzeigen(m_haupt ? m_haupt->HilfeDatei : QString(), kHilfeThema);
        return;
    }
    QDialog::keyPressEvent(ereignis);
}

void FormelAssistentZeigen(kalvomir::Main& haupt)
{
    FormelAssistent assistent(&haupt);
    assistent.exec();
    const QString text = assistent.txtFormel->text();
    // Ok with an empty field takes this same path as a cancel.
    if (text.isEmpty()) {
        // A cancel inserts nothing: the selection goes, the selected text stays.
        QTextCursor cursor = haupt.STMeldung->textCursor();
        cursor.clearSelection();
        haupt.STMeldung->setTextCursor(cursor);
        return;
    }
    library::TextEinfuegen(haupt.STMeldung, text);
    haupt.TerminAuswaehlen(0);
}

}  // namespace dialogs
