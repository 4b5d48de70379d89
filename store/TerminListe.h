#pragma once
// The record list of Kalvomir's main window without the window: the record list
// ListeTermine, the display lines of ListeAnzeige (this model, shown by a list
// view), the current record and the unsaved mark, with the load, the roll-forward,
// the sorts and the save. It shows no message itself: what the user must be told
// comes back in the results of the load and the save. What happens under the
// window's selection handling goes through the hooks, which the main window fills:
// the entry fields, the status panels, pending events, and the lists found out of
// step by the list check, which any display of a record runs.

#include "store/TerminAbgleich.h"
#include "store/TerminDatei.h"
#include "store/TerminSatz.h"

#include <QAbstractListModel>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace library {
class Fehlerfalle;
}

namespace store {

// What the first step of the load found in the file, for the window to tell the
// user before the load goes on.
struct LeseErgebnis {
    // False when the user abandoned the load at an error report.
    bool weiter = true;
    // The version number of the header; it names the messages about the file.
    double version = 0;
    // The file is no appointment file: nothing of it was taken, and the run is now
    // read-only, so that no save replaces it. The copy made of it is `kopie`
    // (empty when none could be made).
    bool fremd = false;
    QString kopie;
    // The file comes from the old DOS program: nothing of it was taken. Whether the
    // run goes on with an empty list is the user's answer.
    bool dosVersion = false;
    // Lines of the older layout left out because their date is no date.
    QStringList abgewiesen;
    // The file holds nothing but blanks and line breaks, and no backup was loaded in its
    // place: the list starts with the sample record, and the first save writes over it.
    bool leer = false;
};

// Why the list is saved: at closing, a list without changes of its own leaves a file
// that another program or station wrote since alone, without a question.
enum class SpeicherAnlass { Befehl, Schliessen };

struct SpeicherErgebnis {
    // Saved, or nothing to save: the window may go on as after a save.
    bool gespeichert = false;
    // Nothing was written because the run is read-only (see library::NurLesenGrund).
    bool nurLesen = false;
    // At closing, the other version was left as it is and nothing was written.
    bool fremdeBehalten = false;
    // The file could not be written for a fault and stayed as it was, and the user went on
    // past the error report: the number of that failure, else 0, and the file it failed on or
    // the sentence that says why.
    int schreibFehler = 0;
    QString schreibFehlerBei{};
    // Why the save wrote nothing for a reason outside the program, in sentences that
    // follow "Die Termine wurden nicht gespeichert: ": the data folder's disk or share may
    // not be there (nothing was touched, not even a lock), the file on disk cannot be read
    // as an appointment file, a program that takes no lock keeps changing it, or the write
    // was refused (a right, another user's entry, a lock held). Where the write refused it,
    // its trap kept the refusal as it reported it (see library::AbweisungenSammeln).
    std::optional<platform::Abweisung> abgewiesen{};
    // The other version that the save merged with the list, where another program or
    // station had saved the file since this list loaded or saved it; its records are the
    // list's now, and `termine` is empty.
    std::optional<AbgleichErgebnis> abgleich{};
};

class TerminListe : public QAbstractListModel {
    Q_OBJECT

public:
    struct Haken {
        // A status bar panel ("Status", "Position", "Unsaved"), repainted at once.
        std::function<void(const QString& panel, const QString& text)> panelSetzen;
        // Shows the current record in the entry fields and refreshes their labels.
        std::function<void(const TerminFelder& felder)> felderZeigen;
        // The window's part of the display list's click handling (the undo copy),
        // run with the new current index before the record is shown.
        std::function<void(int index)> anzeigeGewaehlt;
        // The selected entry of the display list changed (-1: none), for the view to
        // show; it comes before the click handling that a new selection runs.
        std::function<void(int index)> anzeigeAuswahlGeaendert;
        // Lets the window handle pending events once.
        std::function<void()> ereignisseVerarbeiten;
        // The list check found the two lists out of step: the numbers of their items.
        std::function<void(qsizetype anzeige, qsizetype termine)> listenUngleich;
        // At a save: the file this list loaded or last saved (`bekannt`, from a save when
        // `gespeichert`) is gone, moved aside or deleted. True writes a new file in its
        // place; without an answer nothing is written.
        std::function<bool(bool gespeichert)> verschwundeneErsetzen;
        // At the load: the appointment file is missing, or `leer` (see
        // TerminDateiInhalt::leer), but its backup `sicherung` is there, kept aside as
        // `kopie` ("" where no copy was made). True loads the backup's appointments, which
        // are then the list's own changes; false starts the list without them. Without an
        // answer, and after false where no copy was made, no save of this list replaces the
        // backup.
        std::function<bool(const QString& sicherung, const QString& kopie, bool leer)> sicherungLaden;
    };

    explicit TerminListe(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    Haken haken;

    // Index of the current record in both lists; -1 while there is none.
    int AktuellerIndex() const { return m_aktuellerIndex; }
    void setAktuellerIndex(int index) { m_aktuellerIndex = index; }
    // Set when TerminUebernehmen changed a record, cleared by a load or a save.
    bool AenderungOffen() const { return m_aenderungOffen; }
    // Any change of the user's own since the load or the save: besides those of
    // AenderungOffen, records copied, imported, deleted or undone. The roll-forward
    // and the sorts are none.
    bool EigeneAenderungen() const { return m_aenderungOffen || m_eigeneAenderung; }
    // The list differs from the file as loaded or last saved: changes of the user's own,
    // or of the load (records rolled forward or archived, a conversion, the backup loaded).
    bool Ungeschrieben() const { return EigeneAenderungen() || m_ladenGeaendert; }
    // Whether another program or station saved the file since this list loaded or saved
    // it (see TerminDateiWache): Andere hands over that version, which TermineLesen then
    // takes without reading again. An emptied file makes the list one to write again.
    // Costs a look at the file's identity where nothing changed.
    TerminDateiBefund AnderswoGespeichert();

    const QStringList& ListeTermine() const { return m_termine; }
    const QStringList& ListeAnzeige() const { return m_anzeige; }

    // The selected entry of ListeAnzeige (-1: none). Selecting another entry runs
    // the click handling, as a user's click does.
    int anzeigeAuswahl() const { return m_auswahl; }
    void anzeigeAuswahlSetzen(int index);
    void ListeAnzeige_Click();

    void ListenPruefen();
    void AnzeigeListeAufbauen();
    void TerminAnzeigen();
    // Builds the record from the field texts and stores it as the current record;
    // AenderungOffen is set only when the record changed.
    void TerminUebernehmen(const TerminFelder& felder);

    // Rolls the list forward, sorts it by date and checks it. After a load that could
    // not read the file, expired one-time records stay and the archive is not written.
    void ZyklenFortschreiben();
    // The two orders of the list; both keep the current record current.
    void NachDatumOrdnen();
    void NachMeldungOrdnen();

    // The load, in the two steps that the window runs in order, telling the user
    // between them what the first one found. The first reads and judges the file
    // (or takes the version `andere` that a look read) and takes its records in; the
    // second builds the display list, checks and rolls the list forward and shows
    // record 0. False when the user abandoned it.
    LeseErgebnis TermineLesen(const TerminDateiBefund* andere = nullptr);
    bool LadenAbschliessen();
    // Writes the list where it differs from the file as loaded or last saved; else it
    // writes nothing and counts as saved. Where another program or station saved the
    // file since, the save merges that version with this list's changes first (see
    // TermineAbgleichen) and the list shows the result; a file moved aside or deleted
    // since is asked about (hook verschwundeneErsetzen), and another version that cannot
    // be read as an appointment file is never replaced. A failed or abandoned save leaves
    // the file unchanged and AenderungOffen as it was. A read-only run writes nothing and
    // counts as saved.
    SpeicherErgebnis TermineSpeichern(SpeicherAnlass anlass = SpeicherAnlass::Befehl);

    // Changes of single records that keep the display line in step.
    void satzSetzen(int index, const QString& satz);
    void satzAnfuegen(QString satz);
    void satzEntfernen(int index);
    // Replaces every record and rebuilds the display list.
    void termineSetzen(const QStringList& termine);
    // Appends the records and makes the last of them the current record, selected
    // in the display list, which runs the click handling that shows it. No records:
    // nothing changes.
    void anfuegenUndWaehlen(QStringList saetze);
    // The same for a new record made from the fields, taken over as TerminUebernehmen
    // takes them, so that it counts as a change.
    void felderAnfuegenUndWaehlen(const TerminFelder& felder);

    // Records whose date is no valid date, found by the last roll-forward.
    const QStringList& ungueltigeTermine() const { return m_ungueltig; }

protected:
    QStringList m_termine;
    QStringList m_anzeige;
    bool m_aenderungOffen = false;
    // A change of the user's own that AenderungOffen does not count.
    bool m_eigeneAenderung = false;
    // The list as loaded or last saved: what the changes of the user's own are measured
    // against when another version is merged.
    QStringList m_basis;

private:
    // Replaces a record and its display line, which is no edit of the user's.
    void satzErsetzen(int index, const QString& satz);
    // Puts the lines in place, then selects as the rebuild of the display list does.
    void anzeigeZeilenUebernehmen(QStringList zeilen);
    // The backup beside a file that is missing or empty (see Haken::sicherungLaden): `inhalt`
    // becomes its content where the user loads it. False when he abandoned the load.
    bool sicherungAnbieten(TerminDateiInhalt& inhalt, LeseErgebnis& ergebnis);
    // Takes another station's version of the file into the list (see TermineAbgleichen).
    AbgleichErgebnis abgleichen(const TerminDateiInhalt& andere);
    // The save's writes under the file's lock, tried again where a program outside the
    // family wrote the file meanwhile.
    SpeicherErgebnis dateiErsetzen(SpeicherAnlass anlass, library::Fehlerfalle& falle);
    // After a written save: the list holds its records as the file does, and counts from it.
    void alsGeschriebenUebernehmen(const TerminDateiErsetzt& e);
    // The file as loaded or saved now is `stand`, the list its records.
    void standSetzen(const TerminDateiStand& stand, bool gespeichert);
    // After a save, the basis becomes the list as written: it keeps a list of its own that
    // holds the same texts, and takes over only the records between the first and the last
    // that the save changed. So neither the next edit, which would copy a list shared with
    // the basis, nor the save, which would let go of the whole former basis, touches every
    // record of a large file.
    void basisNachziehen();
    void geordnetUebernehmen(const std::vector<qsizetype>& reihenfolge);
    // Appends a placeholder, makes it current and takes the fields over into it.
    void felderAnfuegen(const TerminFelder& felder);
    void auswahlMelden(int index);
    void status(const QString& text);

    int m_aktuellerIndex = -1;
    int m_auswahl = -1;
    // Every display line is the one AnzeigeListeAufbauen would build for its record,
    // so that a sort may move the lines instead of building them again.
    bool m_anzeigeAufgebaut = true;
    // The file on disk holds records that were not loaded: keep a copy before the
    // first save replaces it.
    bool m_altSichern = false;
    // The backup beside the file that was missing may hold appointments that the list
    // does not, and the user has not chosen about them, or no copy keeps them: the save
    // leaves it as it is.
    bool m_sicherungBewahren = false;
    // The last load could not read the file: the list is not the file's, so its
    // roll-forward keeps the expired records and writes nothing to the archive.
    bool m_dateiUngelesen = false;
    // The file as this list loaded or last saved it, and whether it was a save.
    TerminDateiStand m_stand;
    bool m_standGespeichert = false;
    TerminDateiWache m_wache;
    // The records edited since, each with the record it replaced.
    QHash<QString, QString> m_bearbeitet;
    // The list as it was when a look found its file emptied, until the next save or load:
    // what another station's version lacks of it is no deletion there.
    QStringList m_geleert;
    // Archive lines that the merge found superseded by the list's versions: the next
    // roll-forward takes them out of the archive (see AbgleichErgebnis::archivZurueck).
    QStringList m_archivZurueck;
    // The load changed the list against the file (see Ungeschrieben).
    bool m_ladenGeaendert = false;
    // The list was loaded from the backup: its records are its own until they are saved.
    bool m_ausSicherung = false;
    bool m_imSpeichern = false;
    QStringList m_ungueltig;
};

}  // namespace store
