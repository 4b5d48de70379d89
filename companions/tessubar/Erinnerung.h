#pragma once
// The five-second tick of Tessubar: the reload after a save of the main program
// (signal OLneu), after another station's save (a look at the file twice a minute) and
// at a new day, the date and time panels, and the move of timed appointments into the
// due list when their time comes within the warning minutes.

#include "companions/tessubar/Terminsuche.h"

#include "store/TerminDatei.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <functional>

namespace tessubar {

// The time code of the time of day `minuten` minutes away from `jetzt`, clamped to
// 00:00 and 23:59 so that the window never wraps around midnight.
QString Warngrenze(const QDateTime& jetzt, int minuten);

class Erinnerung : public Terminsuche {
public:
    // laufWarn(0) and laufWarn(1): minutes before and after an appointment's time.
    int warnFrueher = 9;
    int warnSpaeter = 2;

    // What the window shows after a tick.
    QString titel;
    QString panelStatus;
    QString panelDatum;
    QString panelZeit;

    // Asked for when an appointment entered the due list (the alarm timer).
    std::function<void()> alarmStarten;

    // One tick: reload on OLneu, another station's save or a new day, panels, due items,
    // caption and status.
    void ZeitTick();

private:
    // The signal of the main program's save (OLneu): the next step loads anew.
    void signalPruefen();
    // Twice a minute: another station's version of the file, where one was saved.
    store::TerminDateiBefund blickWennFaellig(const QDateTime& jetzt);
    // Loads at a new day, after the signal, or the version a look read.
    void termineAuffrischen(const QString& heuteText, const store::TerminDateiBefund& befund);
    // Moves the timed appointments whose time is near into the due list.
    void faelligeMelden(const QDateTime& jetzt);
    void anzeigeSetzen(const QDateTime& jetzt);

    QDateTime m_letzterBlick;
    // The items of ListeHeute that entered the due list since the day's load.
    QSet<QString> m_gemeldet;
};

}  // namespace tessubar
