#pragma once
// The one report of trapped failures, and the debug switch that decides whether the
// error traps are set at all.

#include <QList>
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
// is a sentence, and it chooses the tip. A refusal (see Abweisung) is no fault of the
// program: it is told in a box of its own with an OK button, or kept for the caller
// (AbweisungenSammeln), and answers Weiter.
FehlerAntwort FehlerMelden(int nummer, const QString& text, const QString& ursache = {});

// True when what a failure said is a refusal: an entry that another user put in the
// program's way stops it, and the words name who may remove it (platform::EintragEntfernen);
// a link that it does not follow; or a file that the user may not read, and the words name
// who may let him (platform::LeserechtGeben).
bool Abweisung(const QString& ursache);
// The box of a refusal: the operation's text, what blocks it and the tip, without the
// words of a fault ("~" stands for a line break).
QString AbweisungText(const QString& text, const QString& ursache);

// While it lives, FehlerMelden tells no refusal on this thread at once but keeps it and
// answers Weiter, as after "No": the caller, who knows what was not done, tells the one it
// takes in its own words, so that one box says it all. Those it did not take are told at
// its end, each as FehlerMelden tells a refusal.
class AbweisungenSammeln {
public:
    AbweisungenSammeln();
    ~AbweisungenSammeln();
    AbweisungenSammeln(const AbweisungenSammeln&) = delete;
    AbweisungenSammeln& operator=(const AbweisungenSammeln&) = delete;

    // Takes the refusal with these words from those kept: true when one was kept; the
    // caller tells it.
    bool nehmen(const QString& ursache);

private:
    friend FehlerAntwort FehlerMelden(int, const QString&, const QString&);
    struct Gehalten {
        int nummer;
        QString text, ursache;
    };
    QList<Gehalten> m_gehalten;
    AbweisungenSammeln* m_vorher;
};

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
