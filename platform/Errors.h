#pragma once
// Run-time failures carry the error numbers of the original runtime, on which the
// error report's tips depend. A failure that is a refusal (see Abweisung.h) carries it.

#include "platform/Abweisung.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace platform {

enum Fehlernummer : int {
    ErrUngueltigerAufruf = 5,
    ErrUeberlauf = 6,
    ErrDivisionDurchNull = 11,
    ErrTypenUnvertraeglich = 13,
    ErrDateinameFalsch = 52,
    ErrDateiNichtGefunden = 53,
    ErrGeraetEinAusgabe = 57,
    ErrDatentraegerVoll = 61,
    ErrHinterDateiende = 62,
    ErrDateinameUngueltig = 64,
    ErrZugriffVerweigert = 70,
    ErrPfadZugriff = 75,
    ErrPfadNichtGefunden = 76,
    ErrEigenschaftswert = 380,
    ErrObjektErforderlich = 424,
    ErrDrucker = 482,
};

// The German standard text of an error number ("" for an unknown number).
QString fehlerText(int nummer);

class LaufzeitFehler : public std::runtime_error {
public:
    explicit LaufzeitFehler(int nummer, const QString& zusatz = {});
    // A refusal: its words are the detail.
    LaufzeitFehler(int nummer, Abweisung abweisung);
    int nummer() const { return m_nummer; }
    // The standard text of the number, followed by the detail when there is one.
    QString text() const { return m_text; }
    QString zusatz() const { return m_zusatz; }
    // What the failure refuses, where it is a refusal and no fault of the program.
    const std::optional<Abweisung>& abweisung() const { return m_abweisung; }

private:
    int m_nummer;
    QString m_text;
    QString m_zusatz;
    std::optional<Abweisung> m_abweisung;
};

[[noreturn]] void fehler(int nummer, const QString& zusatz = {});
// Throws the refusal, with the runtime's number that stands for it.
[[noreturn]] void abweisen(int nummer, const Abweisung& abweisung);

// True when a failure's detail says in words what went wrong, not only which file it
// failed on (a bare path, which starts with "/").
bool zusatzInWorten(const QString& zusatz);

// The runtime's number for a failed system call's errno: 61 for a full disk or quota,
// 70 for missing rights, 76 for a missing folder, 57 for a device error, 64 for a name
// too long, else 75. A name too long is told in words.
int systemFehlerNummer(int errnoWert);
[[noreturn]] void systemFehler(int errnoWert, const QString& zusatz);

}  // namespace platform
