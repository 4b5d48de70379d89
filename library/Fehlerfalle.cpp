/*
 * Maps caught exceptions to error numbers and details, and runs an operation's steps through
 * Fehlerfalle. Fehlerfalle reports each failure and acts on the answer: Weiter goes on,
 * Wiederholen reruns the step, and any other answer abandons the operation, so later steps are
 * skipped.
 */
#include "library/Fehlerfalle.h"

#include "library/FehlerMelden.h"
#include "platform/Errors.h"

#include <new>

namespace library {

int fehlerNummerVon(const std::exception& e)
{
    if (const auto* f = dynamic_cast<const platform::LaufzeitFehler*>(&e))
        return f->nummer();
    // An exhausted allocation counts as error 7.
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return 7;
    return platform::ErrUngueltigerAufruf;
}

QString fehlerZusatzVon(const std::exception& e)
{
    const auto* f = dynamic_cast<const platform::LaufzeitFehler*>(&e);
    return f ? f->zusatz() : QString();
}

bool Fehlerfalle::schritt(const std::function<void()>& schritt, const QString& abgewiesen)
{
    if (m_abgebrochen)
        return false;
    // Only a HinterInIDE trap stands aside in a developer's run; an Immer trap still catches
    // there.
    if (m_art == HinterInIDE && InIDE()) {
        schritt();
        return true;
    }
    for (;;) {
        try {
            schritt();
            return true;
        } catch (const std::exception& e) {
            m_letzterFehler = fehlerNummerVon(e);
            m_letzterZusatz = fehlerZusatzVon(e);
            const auto* f = dynamic_cast<const platform::LaufzeitFehler*>(&e);
            m_letzteAbweisung = f ? f->abweisung() : std::nullopt;
            const FehlerAntwort antwort = FehlerMelden(e, m_text, abgewiesen);
            if (antwort == FehlerAntwort::Weiter)
                return true;
            if (antwort == FehlerAntwort::Wiederholen)
                continue;
            // Abbrechen and NichtsGemeldet both abandon the operation; every later schritt call
            // returns false without running its step.
            m_abgebrochen = true;
            return false;
        }
    }
}

bool Fehlerfalle::still(const std::function<void()>& schritt)
{
    if (InIDE()) {
        schritt();
        return true;
    }
    try {
        schritt();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace library
