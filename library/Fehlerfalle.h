#pragma once
// The error trap of an operation: each step runs through it; a failing step is
// reported through FehlerMelden with the operation's text, and the answer decides
// whether the operation goes on (Weiter: next step; Wiederholen: the step again;
// else: abandon).
// Procedures whose failures go to the caller's trap simply let the exception pass.
// In a developer's run (InIDE) the traps are not set, except those set always.

#include "platform/Abweisung.h"

#include <QString>

#include <functional>
#include <optional>

namespace library {

class Fehlerfalle {
public:
    enum Art { HinterInIDE, Immer };

    explicit Fehlerfalle(QString text, Art art = HinterInIDE) : m_text(std::move(text)), m_art(art) {}

    // Runs the step unless the operation was abandoned. True when the operation
    // goes on after it (the step succeeded or the user continued past its failure).
    // A refusal (see platform::Abweisung) is told as one, and the operation goes on;
    // `abgewiesen` says what it leaves undone ("Die Termine wurden nicht geladen."): its box
    // opens with that, not with the operation's words of a fault.
    bool schritt(const std::function<void()>& schritt, const QString& abgewiesen = {});
    bool abgebrochen() const { return m_abgebrochen; }
    // The number of the last failure (0 when none), and what it named besides (the file
    // a file operation failed on, or the sentence that says why).
    int letzterFehler() const { return m_letzterFehler; }
    QString letzterZusatz() const { return m_letzterZusatz; }
    // What the last failure refused, where it was a refusal.
    const std::optional<platform::Abweisung>& letzteAbweisung() const { return m_letzteAbweisung; }

    // A silent trap: a failing step is skipped without a report.
    static bool still(const std::function<void()>& schritt);

private:
    QString m_text;
    Art m_art = HinterInIDE;
    bool m_abgebrochen = false;
    int m_letzterFehler = 0;
    QString m_letzterZusatz;
    std::optional<platform::Abweisung> m_letzteAbweisung;
};

// The error number that a caught exception stands for (5 for a foreign failure).
int fehlerNummerVon(const std::exception& e);
// What a caught exception named besides its number ("" for a foreign failure).
QString fehlerZusatzVon(const std::exception& e);

}  // namespace library
