#pragma once
// The appointment scan of Tessubar: its own copy of the appointment file in memory,
// rolled forward (expired one-time appointments go to the archive), and the timed
// appointments of one day - those whose message begins with a time of day - in time
// order. Tessubar never writes the appointment file.

#include "store/TerminDatei.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tessubar {

// The time of day that the first five characters of a text carry, in hundredths of an
// hour with four digits ("09:30 Zahnarzt" gives "0950", "14.20 Uhr" "1433"); "----"
// when they carry no usable time.
QString UhrzeitCode(const QString& text);

// Item of ListeHeute: time code, blank, "dd.mm.yyyy", " (", weekday, ")", "*" (the
// appointment's date is today) or ":" (another day of its window), blank, message.
class Terminsuche {
public:
    virtual ~Terminsuche() = default;

    // The records in file order, rolled forward in memory.
    QStringList ListeTermine;
    // The timed appointments of the scan day, sorted by their text.
    QStringList ListeHeute;
    // The due list that the window shows; every load empties it.
    QStringList Liste;
    // The scan day "dd.mm.yyyy"; an empty text makes the next tick load and scan.
    QString bezDatum;
    // strgNoBereich: an appointment counts only on its own date, not over its window.
    bool nurAmTermin = true;

    // Shows a status text at once (the window paints it before the load goes on).
    std::function<void(const QString&)> statusAnzeigen;

    // Reads the appointment file behind the version gate and rolls it forward; failures
    // are reported, an appointment file of an old version ends the program. `andere`: the
    // version a look read, taken without reading again. An empty file is no version: the
    // records read before stay, and it is told once.
    void OnlineTermineLaden(const store::TerminDateiBefund* andere = nullptr);
    // Whether another program or station saved the file since the last load (see
    // TerminDateiWache): Andere hands over that version. An empty or unreadable file is
    // told here, once. Costs a look at the file's identity where nothing changed.
    store::TerminDateiBefund AnderswoGespeichert();
    // Rolls expired appointments forward; expired one-time ones leave the list after
    // their archive line was written. Failures reach the caller.
    void OnlineZyklenFortschreiben();
    // Fills ListeHeute with the timed appointments of bezDatum.
    void TagesTermineSuchen();

private:
    void leereDateiMelden();

    // The words told about the data folder's disk that may not be there: told once, until
    // a load finds the folder again.
    QString m_datentraegerGemeldet;
    // The empty file was told; until a load reads a version again.
    bool m_leerGemeldet = false;
    store::TerminDateiWache m_wache;
};

}  // namespace tessubar
