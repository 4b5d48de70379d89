#pragma once
// The one report of trapped failures, the one way to tell a refusal, and the debug switch
// that decides whether the error traps are set at all.

#include "platform/Abweisung.h"

#include <QList>
#include <QString>

#include <exception>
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

// Reports a fault of the program: records it in section "Fehler" of Revuviv.ini, plays the
// error sound and asks the user, offering the printed protocol. Answers NichtsGemeldet when
// the number is 0, Weiter after Yes or No, Abbrechen after Cancel. `ursache` is what the
// failure itself said (the detail of the caught exception): told in the report where it is
// a sentence.
FehlerAntwort FehlerMelden(int nummer, const QString& text, const QString& ursache = {});
// Reports a caught failure: a refusal (a LaufzeitFehler that carries one) as AbweisungMelden
// tells it, opening with `abgewiesen`, what it leaves undone, or else with `text`; any other
// failure as a fault, with its number and what it said.
FehlerAntwort FehlerMelden(const std::exception& e, const QString& text, const QString& abgewiesen = {});

// Tells a refusal, which is no fault of the program: in a box of its own (see
// AbweisungZeigen, the program's name as its title), or kept for the caller
// (AbweisungenSammeln). Answers Weiter.
FehlerAntwort AbweisungMelden(const QString& wasNichtGeschah, const platform::Abweisung& abweisung);
// The words of a refusal's box: what was not done ("~" for a line break), its words (after a
// blank where the first ends with ":", else in a paragraph of their own), the tip of its
// cause and `dazu`, each in a paragraph of its own.
QString AbweisungText(const QString& wasNichtGeschah, const platform::Abweisung& abweisung, const QString& dazu = {});
// The one way every program shows a refusal: the same cause in the same words, in a box with
// the exclamation mark and an OK button, without an error number or an offer to print. The
// automatic print run, which nobody may be there to answer, shows it without waiting.
void AbweisungZeigen(const QString& wasNichtGeschah, const platform::Abweisung& abweisung, const QString& titel,
                     const QString& dazu = {});

// While it lives, no refusal on this thread is told at once: AbweisungMelden keeps it and
// answers Weiter, as after "No". The caller, who knows what was not done, tells the one it
// takes in its own words, so that one box says it all. Those it did not take are told at
// its end, each as AbweisungMelden tells a refusal.
class AbweisungenSammeln {
public:
    AbweisungenSammeln();
    ~AbweisungenSammeln();
    AbweisungenSammeln(const AbweisungenSammeln&) = delete;
    AbweisungenSammeln& operator=(const AbweisungenSammeln&) = delete;

    // Takes this refusal from those kept: true when it was kept; the caller tells it.
    bool nehmen(const platform::Abweisung& abweisung);

private:
    friend FehlerAntwort AbweisungMelden(const QString&, const platform::Abweisung&);
    struct Gehalten {
        QString wasNichtGeschah;
        platform::Abweisung abweisung;
    };
    QList<Gehalten> m_gehalten;
    AbweisungenSammeln* m_vorher;
};

// The standard text of an error number; numbers without a text of their own get the
// runtime's general one.
QString FehlerStandardText(int nummer);
// The tip for an error number ("" for none).
QString FehlerTip(int nummer);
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
