#pragma once
// The one report of trapped failures, and the debug switch that decides whether the
// error traps are set at all.

#include <QString>

#include <functional>
#include <optional>

namespace library {

// The answers to a reported failure, as the error traps act on them.
enum class FehlerAntwort {
    NichtsGemeldet = 0,  // number 0: nothing was reported
    Abbrechen = 2,       // the operation is abandoned
    Wiederholen = 4,     // the failing step runs again
    Weiter = 5,          // the operation goes on with the next step
};

// Reports a failure: records it in section "Fehler" of Revuviv.ini, plays the error
// sound and asks the user, offering the printed protocol. Answers NichtsGemeldet when
// the number is 0, Weiter after Yes or No, Abbrechen after Cancel. `ursache` is what the
// failure itself said (the detail of the caught exception): told in the report where it
// is a sentence, and it chooses the tip.
FehlerAntwort FehlerMelden(int nummer, const QString& text, const QString& ursache = {});

// The standard text of an error number; numbers without a text of their own get the
// runtime's general one.
QString FehlerStandardText(int nummer);
// The tip for an error number and what the failure said ("" for none).
QString FehlerTip(int nummer, const QString& ursache = {});
// The message of the report before its question, "~" standing for a line break.
QString FehlerMeldungText(int nummer, const QString& text, const QString& ursache = {});

// True only in a developer's run ($DORVEX_IDE set and not "0"): the traps are not set,
// so that a failure surfaces where it happened. False in every shipped program.
bool InIDE();
// Test seam: fixes the answer of InIDE; an empty value asks the environment again.
void setInIDE(std::optional<bool> wert);

// What the report needs of a program with a window (library::gui installs it).
struct FehlerBerichtBackend {
    std::function<void()> mauszeigerNormal;  // the default pointer, whatever was set before
    std::function<void(const QString& meldung)> protokollDrucken;  // the printed protocol
};
void setFehlerBerichtBackend(FehlerBerichtBackend backend);

}  // namespace library
