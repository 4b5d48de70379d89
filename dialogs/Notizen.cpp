/*
 * Keeps the user's note lines for a message and hands one back. The notes come from the notes
 * file, or from the text after the first tab of each line of Kuerzel.lst when that gives none.
 * They are shown in an alphabetically kept list where lines are added and deleted. On leaving,
 * this window's changes are merged into the file as it stands then. Double-clicking an address
 * list swaps the notes for a phone list, which is searched as the user types and is never saved.
 * Each exit runs through BefEinfuegen_Click or BefAbbruch_Click, which leave the chosen line or an
 * empty text in BezUebergabe; NotizenZeigen reads it after exec() returns.
 */
#include "dialogs/Notizen.h"

#include "dialogs/Hilfethema.h"
#include "library/Hilfethemen.h"
#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/NurLesen.h"
#include "library/gui/FensterPosition.h"
#include "library/gui/Schrift.h"
#include "library/gui/Steuerelemente.h"
#include "library/gui/TextEinfuegen.h"
#include "mainwin/Main.h"
#include "platform/Bildschirm.h"
#include "platform/Dialogs.h"
#include "platform/FileLock.h"
#include "platform/Errors.h"
#include "platform/Hilfsfunktionen.h"
#include "platform/Sortierung.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "platform/gui/Gui.h"
#include "store/Adressen.h"
#include "store/DatenPfade.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace dialogs {

using library::Fehlerfalle;
using library::gui::Benannt;
using platform::gui::twips;

namespace {

constexpr int kHilfeThema = library::hilfe::Notizen;

// Creates the named button under eltern, appends it to the column and returns it, so each button
// member is set in one line.
QPushButton* knopf(QWidget* eltern, QVBoxLayout* spalte, const QString& name, const QString& text)
{
    auto* k = Benannt<QPushButton>(eltern, name, text);
    // Enter belongs to the text and search fields; no button is pressed by it.
    k->setAutoDefault(false);
    spalte->addWidget(k);
    return k;
}

// Only the press of Return or keypad Enter counts; the release passes, which the search field
// relies on.
bool istEnter(const QEvent* ereignis)
{
    if (ereignis->type() != QEvent::KeyPress)
        return false;
    const int taste = static_cast<const QKeyEvent*>(ereignis)->key();
    return taste == Qt::Key_Return || taste == Qt::Key_Enter;
}

}  // namespace

Notizen::Notizen(QWidget* hauptfenster) : QDialog(hauptfenster)
{
    setObjectName(QStringLiteral("Notizen"));
    setWindowTitle(QStringLiteral("Notizen"));
    setSizeGripEnabled(true);

    // Must run before the connects below, which read BefAufnehmen and the other buttons that stay
    // null until then.
    QVBoxLayout* spalte = spalteAnlegen();

    Text = Benannt<QLineEdit>(this, QStringLiteral("Text"));
    // Enter in the text field adds the note (see eventFilter).
    Text->installEventFilter(this);
    Liste = Benannt<QListWidget>(this, QStringLiteral("Liste"));
    Liste->setSelectionMode(QAbstractItemView::SingleSelection);
    Liste->setMinimumSize(twips(5400), twips(3600));
    BezUebergabe = Benannt<QLabel>(this, QStringLiteral("BezÜbergabe"));
    // Never shown: it only carries the handed-back line to NotizenZeigen.
    BezUebergabe->hide();

    auto* rechts = new QVBoxLayout;
    rechts->addWidget(Text);
    rechts->addWidget(Liste, 1);
    auto* ganz = new QHBoxLayout(this);
    ganz->addLayout(spalte);
    // Stretch 1 gives extra width to the notes column, while the button column keeps its size.
    ganz->addLayout(rechts, 1);

    // Zeit_Timer keeps the buttons' enabled states in step with the text field and the selection.
    Zeit = library::gui::Zeitgeber(this, QStringLiteral("Zeit"), 500, &Notizen::Zeit_Timer);

    connect(BefAufnehmen, &QPushButton::clicked, this, &Notizen::BefAufnehmen_Click);
    connect(BefLoeschen, &QPushButton::clicked, this, &Notizen::BefLoeschen_Click);
    connect(BefEinfuegen, &QPushButton::clicked, this, &Notizen::BefEinfuegen_Click);
    connect(BefAbbruch, &QPushButton::clicked, this, &Notizen::BefAbbruch_Click);
    connect(Liste, &QListWidget::currentRowChanged, this, &Notizen::Liste_Click);
    // The selection moves while a line leaves or joins the list: the label shows the
    // count once it has changed.
    connect(Liste->model(), &QAbstractItemModel::rowsRemoved, this, &Notizen::Liste_Click);
    connect(Liste->model(), &QAbstractItemModel::rowsInserted, this, &Notizen::Liste_Click);
    // A double-click hands the line back as the Einfügen button does.
    connect(Liste, &QListWidget::itemDoubleClicked, this, &Notizen::BefEinfuegen_Click);
    connect(ListeAdr, &QListWidget::itemDoubleClicked, this, &Notizen::ListeAdr_DblClick);
    HilfethemaSetzen(this, kHilfeThema);

    // Runs after all connects, so loading the list already updates BezPosi.
    Form_Load(hauptfenster);
    Zeit->start();
    // The user types a note first; the window's first control is a button.
    Text->setFocus();
}

QVBoxLayout* Notizen::spalteAnlegen()
{
    auto* spalte = new QVBoxLayout;
    BefAufnehmen = knopf(this, spalte, "BefAufnehmen", "&Aufnehmen");
    BefLoeschen = knopf(this, spalte, "BefLöschen", "&Löschen");
    BefEinfuegen = knopf(this, spalte, "BefEinfügen", "&Einfügen");
    BefAbbruch = knopf(this, spalte, "BefAbbruch", "&Zurück");
    // A blank typed into the window must never delete a note: the button is pressed by
    // a click or Alt+L only, and neither a click nor Tab gives it the focus.
    BefLoeschen->setFocusPolicy(Qt::NoFocus);
    BezPosi = Benannt<QLabel>(this, QStringLiteral("BezPosi"), QStringLiteral("1/1"));
    spalte->addWidget(BezPosi);
    TxtSuche = Benannt<QLineEdit>(this, QStringLiteral("TxtSuche"));
    // Hidden until a phone list is loaded by ListeAdr_DblClick.
    TxtSuche->hide();
    // The filter swallows Enter here and searches on every key release.
    TxtSuche->installEventFilter(this);
    spalte->addWidget(TxtSuche);
    bezListeAdr = Benannt<QLabel>(this, QStringLiteral("bezListeAdr"), QStringLiteral("Doppelklick lädt Telefonliste"));
    bezListeAdr->setWordWrap(true);
    bezListeAdr->hide();
    spalte->addWidget(bezListeAdr);
    ListeAdr = Benannt<QListWidget>(this, QStringLiteral("ListeAdr"));
    ListeAdr->setMaximumWidth(twips(1800));
    ListeAdr->hide();
    // Enter on an address list loads it, as a double-click does.
    ListeAdr->installEventFilter(this);
    spalte->addWidget(ListeAdr, 1);
    spalte->addStretch();
    return spalte;
}

void Notizen::Form_Load(QWidget* hauptfenster)
{
    const platform::SanduhrWache sanduhr;
    // expandedTo takes the larger of each dimension, so the dialog is never smaller than 7800 by
    // 4800 twips.
    resize(sizeHint().expandedTo(QSize(twips(7800), twips(4800))));
    Fehlerfalle::still([&] { library::DialogPlatzieren(this, hauptfenster); });
    Text->clear();
    // Notes first, then the address lists; the direct Zeit_Timer call sets the buttons before the
    // timer's first tick.
    NotizenLaden();
    NotizAdresslistenLesen();
    Zeit_Timer();
}

// Replaces the whole list with the lines in alphabetical order; any selection is lost.
void Notizen::zeilenSetzen(const QStringList& zeilen)
{
    const QSignalBlocker still(Liste);
    Liste->clear();
    Liste->addItems(platform::alphabetischSortiert(zeilen));
}

// Example: with [a, b, b, c], inserting b starts at 4, steps back past c to 3, stops at the second
// b and inserts at row 3.
int Notizen::einsortieren(const QString& zeile)
{
    // Behind every line that does not come after it, so that an equal line goes last.
    int i = Liste->count();
    while (i > 0 && platform::alphabetischVergleichen(Liste->item(i - 1)->text(), zeile) > 0)
        --i;
    Liste->insertItem(i, zeile);
    return i;
}

// m_dateiGeladen is set only by a successful read. With no file, an empty file or a failed read,
// the list is seeded from Kuerzel.lst: a line "ab\tText" gives "Text", and a line without a tab is
// skipped.
void Notizen::NotizenLaden()
{
    QStringList notizen;
    const QString datei = platform::vorhandeneDatei(store::NotizDatei());
    if (QFileInfo::exists(datei)) {
        try {
            notizen = platform::dateiZeilenLesen(datei);
            // Left empty when there is no file, so at saving every seeded line counts as this
            // window's addition.
            m_dateiGeladen = notizen;
        } catch (const platform::LaufzeitFehler& f) {
            // Saving would put the list shown here in place of the notes not read.
            m_nichtSpeichern = true;
            platform::MsgBox(QStringLiteral("Die Notizen können nicht gelesen werden: ") + f.text()
                                 + QStringLiteral("\r\nDie Notiz-Datei wird in diesem Fenster nicht verändert."),
                             platform::vbExclamation | platform::vbOKOnly, windowTitle());
        }
    }
    // After a failed read this also seeds the list, but m_nichtSpeichern keeps it from being
    // written.
    if (notizen.isEmpty()) {
        Fehlerfalle::still([&] {
            const QString kuerzel = store::DateiImSuchpfad(QStringLiteral("Kuerzel.lst"));
            if (kuerzel.isEmpty())
                return;
            for (const QString& zeile : platform::dateiZeilenLesen(kuerzel)) {
                const qsizetype tab = zeile.indexOf(QLatin1Char('\t'));
                if (tab >= 0)
                    notizen << zeile.mid(tab + 1);
            }
        });
    }
    zeilenSetzen(notizen);
    // The first row becomes current so that the label and the buttons have a line to work on.
    if (Liste->count() > 0)
        Liste->setCurrentRow(0);
}

QStringList Notizen::listenZeilen() const
{
    QStringList zeilen;
    for (int i = 0; i < Liste->count(); ++i)
        zeilen << Liste->item(i)->text();
    return zeilen;
}

namespace {

// The lines of `von` without one of each line of `weg`.
QStringList ohne(QStringList von, const QStringList& weg)
{
    // removeOne takes out only the first match, so duplicates are counted: [a, a, b] without [a]
    // is [a, b].
    for (const QString& zeile : weg)
        von.removeOne(zeile);
    return von;
}

}  // namespace

void Notizen::NotizenSpeichern()
{
    // A phone list is not the notes, and after a failed read the window does not know the file's
    // lines, so neither is written.
    if (library::NurLesen() || TelefonModus != 0 || m_nichtSpeichern)
        return;
    const QStringList meine = listenZeilen();
    // A window whose list is the file as loaded writes nothing: another station's notes
    // stay. The notes seeded from the abbreviations are this window's own: without a
    // notes file they are all it has to write.
    if (meine == platform::alphabetischSortiert(m_dateiGeladen))
        return;
    // Repeats until the write succeeds or the user declines to retry.
    for (;;) {
        try {
            const platform::SanduhrWache sanduhr;
            const QString datei = store::NotizDatei();
            // The lock object lives until the end of the try block, which covers the read, the
            // merge and the write.
            const platform::DateiSperre sperre(datei);
            // What this window added and deleted goes into the notes as they are now, with
            // those that another station saved since this window loaded them; a note that
            // both added, or both deleted, counts once. Written even when empty: notes
            // that the user deleted stay deleted.
            const QStringList jetzt =
                QFileInfo::exists(platform::vorhandeneDatei(datei)) ? platform::dateiZeilenLesen(datei) : QStringList();
            // Example: loaded [a, b], list [a, c], file now [a, b, d]: additions are [c] (d is the
            // other station's), deletions [b], result sorted [a, c, d].
            const QStringList hinzu = ohne(ohne(meine, m_dateiGeladen), ohne(jetzt, m_dateiGeladen));
            const QStringList weg = ohne(ohne(m_dateiGeladen, meine), ohne(m_dateiGeladen, jetzt));
            const QStringList zeilen = platform::alphabetischSortiert(ohne(jetzt, weg) + hinzu);
            platform::dateiZeilenSchreiben(datei, zeilen);
            // The next merge starts from what was just written.
            m_dateiGeladen = zeilen;
            return;
        } catch (const platform::LaufzeitFehler& f) {
            const int antwort = platform::MsgBox(
                QStringLiteral("Die Notizen konnten nicht gespeichert werden: ") + f.text()
                    + QStringLiteral("\r\nDie Notiz-Datei bleibt, wie sie war. Wiederholen Sie das Speichern, wenn "
                                     "die Ursache behoben ist, oder schließen Sie ohne zu speichern."),
                platform::vbExclamation | platform::vbRetryCancel, windowTitle());
            // Any answer but retry gives up and leaves the file as it was.
            if (antwort != platform::vbRetry)
                return;
        }
    }
}

void Notizen::BefAufnehmen_Click()
{
    const QString text = Text->text();
    einsortieren(text);
    // No break: the last row with exactly this text is selected, which is the one just inserted
    // because equal lines go last.
    for (int i = 0; i < Liste->count(); ++i) {
        if (Liste->item(i)->text() == text)
            Liste->setCurrentRow(i);
    }
    // Clearing the field lets the timer disable Aufnehmen again.
    Text->clear();
}

// Selects the line that moved into the deleted row, or the new last line. Example: 5 rows,
// deleting row 4 leaves 4 rows and row 3 current. An empty list ends with no current row and no
// selection.
void Notizen::BefLoeschen_Click()
{
    int x = Liste->currentRow();
    if (x < 0)
        return;
    // takeItem removes the item and gives up ownership; delete frees it.
    delete Liste->takeItem(x);
    if (x > Liste->count() - 1)
        x = Liste->count() - 1;
    if (x < 0)
        x = 0;
    if (Liste->count() == 0)
        x = -1;
    Liste->setCurrentRow(x);
    if (x < 0)
        Liste->clearSelection();
}

// Shows the 1-based current row over the count, e.g. "3/7" for row 2 of 7, and "0/7" with no
// current row; in phone mode this replaces the "Suchtext" caption.
void Notizen::Liste_Click()
{
    const int i = Liste->currentRow();
    BezPosi->setText(QStringLiteral("%1/%2").arg(i + 1).arg(Liste->count()));
}

// Saves first; a current line that is not selected hands back nothing.
void Notizen::BefEinfuegen_Click()
{
    NotizenSpeichern();
    const QListWidgetItem* gewaehlt = Liste->currentItem();
    BezUebergabe->setText(gewaehlt && gewaehlt->isSelected() ? gewaehlt->text() : QString());
    hide();
    done(QDialog::Accepted);
}

// Leaving without a line still saves the notes added and deleted.
void Notizen::BefAbbruch_Click()
{
    NotizenSpeichern();
    BezUebergabe->clear();
    hide();
    done(QDialog::Rejected);
}

// The close box is ignored and sent through BefAbbruch_Click, which saves, hides and ends exec()
// itself.
void Notizen::closeEvent(QCloseEvent* ereignis)
{
    ereignis->ignore();
    BefAbbruch_Click();
}

// Escape takes the same path as the close box.
void Notizen::reject()
{
    BefAbbruch_Click();
}

void Notizen::Zeit_Timer()
{
    // In phone mode TelefonlisteLesen has set Text, Aufnehmen and Löschen disabled, and they stay
    // so.
    if (TelefonModus != 0)
        return;
    BefAufnehmen->setEnabled(!Text->text().isEmpty());
    // A current item without a selection counts as no choice.
    const bool gewaehlt = Liste->currentItem() && Liste->currentItem()->isSelected();
    BefLoeschen->setEnabled(gewaehlt);
    BefEinfuegen->setEnabled(gewaehlt);
}

// With no address list found, the list and its label stay hidden.
void Notizen::NotizAdresslistenLesen()
{
    Fehlerfalle::still([this] {
        m_telefonOrdner = library::IniLesen(library::ini::QuelborDir);
        const QStringList namen = store::AdresslistenNamen(m_telefonOrdner);
        if (namen.isEmpty())
            return;
        ListeAdr->clear();
        ListeAdr->addItems(namen);
        // No list is current until the user picks one; a double-click without one does nothing.
        ListeAdr->setCurrentRow(-1);
        bezListeAdr->show();
        ListeAdr->show();
    });
}

void Notizen::ListeAdr_DblClick()
{
    const QListWidgetItem* gewaehlt = ListeAdr->currentItem();
    if (!gewaehlt)
        return;
    TelefonlisteLesen();
    // BezPosi serves as the search field's caption until the selection moves.
    BezPosi->setText(QStringLiteral("Suchtext"));
    TxtSuche->show();
    TxtSuche->clear();
    TxtSuche->setFocus();
}

void Notizen::TelefonlisteLesen()
{
    const platform::SanduhrWache sanduhr;
    // Set first: from here on NotizenSpeichern writes nothing.
    TelefonModus = 1;
    Text->clear();
    Text->setEnabled(false);
    BefLoeschen->setEnabled(false);
    BefAufnehmen->setEnabled(false);
    const QString datei = store::AdresslisteDatei(m_telefonOrdner, ListeAdr->currentItem()->text());
    QStringList zeilen;
    try {
        zeilen = store::TelefonlisteLesen(datei);
    } catch (const platform::LaufzeitFehler& f) {
        platform::MsgBox(QStringLiteral("Die Telefonliste kann nicht gelesen werden: ") + f.text(),
                         platform::vbExclamation | platform::vbOKOnly, windowTitle());
    }
    {
        const QSignalBlocker still(Liste);
        Liste->clear();
        // Phone lines keep their file order; they are not sorted.
        Liste->addItems(zeilen);
    }
}

// Case-insensitive search through the rows after the selected one, wrapping at the end. It tests
// at most count − 1 rows: with 3 rows and row 1 selected it tests rows 2 and 0. A row matches when
// QInstr2 returns more than 0.
void Notizen::TxtSuche_KeyUp()
{
    const QString muster = TxtSuche->text().toLower();
    int i = Liste->currentItem() && Liste->currentItem()->isSelected() ? Liste->currentRow() : -1;
    int uebrig = Liste->count() - 1;
    for (;;) {
        ++i;
        if (i > Liste->count() - 1)
            i = 0;
        --uebrig;
        if (uebrig < 0)
            break;
        if (platform::QInstr2(1, Liste->item(i)->text().toLower(), muster) > 0)
            break;
    }
    // With an empty list the loop ends at row 0, which this check skips.
    if (i >= 0 && i < Liste->count())
        Liste->setCurrentRow(i);
}

bool Notizen::eventFilter(QObject* objekt, QEvent* ereignis)
{
    // Enter adds the typed note even while the timer has Aufnehmen disabled.
    if (objekt == Text && istEnter(ereignis)) {
        BefAufnehmen_Click();
        return true;
    }
    if (objekt == ListeAdr && istEnter(ereignis)) {
        ListeAdr_DblClick();
        return true;
    }
    if (objekt == TxtSuche) {
        // Only the press of Enter is swallowed; its release still runs the search, so Enter steps
        // to the next match.
        if (istEnter(ereignis))
            return true;
        if (ereignis->type() == QEvent::KeyRelease)
            TxtSuche_KeyUp();
    }
    return QDialog::eventFilter(objekt, ereignis);
}

// The dialog lives on the stack, so BezUebergabe can still be read after exec() returns; an empty
// text inserts nothing.
void NotizenZeigen(kalvomir::Main& haupt)
{
    Notizen notizen(&haupt);
    Fehlerfalle::still([&] {
        // The notes list takes the font of the main window's list.
        library::SchriftSetzen(notizen.Liste, library::SchriftAlsText(haupt.ListeAnzeige), QStringLiteral("Farben"));
    });
    notizen.exec();
    const QString text = notizen.BezUebergabe->text();
    if (text.isEmpty())
        return;
    library::TextEinfuegen(haupt.STMeldung, text);
    haupt.TerminAuswaehlen(0);
}

}  // namespace dialogs
