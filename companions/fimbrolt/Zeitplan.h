#pragma once
// The schedule of Fimbrolt: how long ago the output program last ran (key
// letzte_Ausgabe, written by Dorvex), and whether to start it now - at the set time
// of day or after the set number of hours, never again within 60 seconds of the
// last output or of the memo's own last start.

#include <QDateTime>
#include <QString>

namespace fimbrolt {

struct Entscheidung {
    QString bezLastTime;  // "vor 5,0 Stunden." or "?" when letzte_Ausgabe holds no time
    bool starten = false;
};

// One schedule check. `um`: the text of txtOutAbs (its first five characters are
// compared with "hh:nn"); `alle`: the text of txtOutRel, hours with a decimal point,
// 0 or less switches the automatic start off; `letzteAusgabe`: the key's text;
// `eigenerStart`: the memo's own last start of the output program (invalid: none).
Entscheidung ZeitplanPruefen(const QString& um, const QString& alle, const QString& letzteAusgabe,
                             const QDateTime& eigenerStart, const QDateTime& jetzt);

class Zeitplan {
public:
    // The memo's own last start of the output program.
    QDateTime eigenerStart;

    // Reads letzte_Ausgabe, starts the output program when it is due, and where that
    // failed, not again within a minute of the answer to its report; the label text.
    QString pruefen(const QString& um, const QString& alle);

    // Starts the output program with "/n" from the folder in key Dir; a failure is
    // reported. True when it was started. The schedule's start is one by itself.
    bool DorvexStarten(bool vonSelbst = false);
    // Starts the main program the same way, without a switch.
    static bool KalvomirStarten();

private:
    QDateTime m_fehlgeschlagen;  // when the report of the schedule's last failed start was answered
};

}  // namespace fimbrolt
