#pragma once
// The roll-forward of an appointment list, shared by the three programs that read
// the appointment file: a record whose reminder window (date plus "melden bis")
// ended before today moves on by its cycle until the window reaches today, or,
// without a cycle, leaves the list (after its archive line has been written, where
// the program archives; where an entry that another user put in the archive's place
// refuses the line, the record stays).

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace store {

struct Fortschreibung {
    enum class Sortierung { Keine, NachDatum, Alphabetisch };

    bool archivieren = false;     // expired one-time records go to the archive
    bool zyklusZaehler = false;   // "{zykluszähler:n}" counts the roll-forwards
    Sortierung sortierung = Sortierung::Keine;
    // A record whose handling fails is left as it is and the pass goes on; otherwise
    // the failure ends the pass and reaches the caller's trap.
    bool fehlerUebergehen = false;
    // Read-only run: expired one-time records are dropped without an archive line.
    bool nurLesen = false;
    // The list is not the file's (its load could not read the file): expired one-time
    // records stay in it, and nothing is written to the archive.
    bool abgelaufeneBehalten = false;
    QDate heute;
    QString archivDatei;
    // Archive lines of older versions of records that this list holds in a later one: the
    // archive gives them up when it takes this pass's lines (see ArchivZeilenAnhaengen).
    QStringList archivZurueck;

    // Kalvomir: archive, cycle counter, date order by character code.
    static Fortschreibung Hauptprogramm();
    // Dorvex: no archive, no counter, alphabetical order; failures are passed over.
    static Fortschreibung Ausgabeprogramm();
    // Tessubar: archive and counter, no order; read-only where the station may not write
    // the data folder.
    static Fortschreibung Erinnerung();
};

struct FortschreibErgebnis {
    int fortgeschrieben = 0;  // repeating records moved to a later date
    int entfernt = 0;         // one-time records that left the list
    // Records whose columns 1-8 hold no date: kept unchanged where they stand.
    QStringList ungueltig;
    // Positions in the list as it was before the pass, ascending.
    std::vector<qsizetype> entferntBei;
    std::vector<qsizetype> fortgeschriebenBei;
    // With abgelaufeneBehalten: the expired one-time records that stayed.
    std::vector<qsizetype> abgelaufenBei;
};

FortschreibErgebnis ZyklenFortschreiben(QStringList& termine, const Fortschreibung& art);

// The record with its cycle counter raised by one; unchanged when the message holds
// none (or the first "{zykluszähler:" starts before the message). Fails with error
// 5 when the counter has no closing "}".
QString ZyklusZaehlerErhoehen(const QString& satz);

}  // namespace store
