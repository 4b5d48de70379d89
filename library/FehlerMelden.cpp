/*
 * Reports trapped failures in two ways. A fault, given by its number, is written to section
 * "Fehler" through IniSchreiben, announced with the error sound and shown in a Yes/No/Cancel box;
 * Yes prints the protocol through the installed backend. A refusal goes to the innermost
 * AbweisungenSammeln on the calling thread, or else straight into an exclamation box. g_imBericht
 * keeps a failure during a report from starting another report, and the backend is copied out
 * under g_mutex before use. Each step of a report runs through schritt, so one failing step does
 * not stop the rest.
 */
#include "library/FehlerMelden.h"

#include "library/FehlerProtokoll.h"
#include "library/Fehlerfalle.h"
#include "library/Ini.h"
#include "library/Text.h"
#include "library/Ton.h"
#include "platform/Clock.h"
#include "platform/Befehlszeile.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Folders.h"

#include <QMutex>

#include <atomic>
#include <utility>

namespace library {

namespace {

// Guards g_backend only.
QMutex g_mutex;
FehlerBerichtBackend g_backend;
// -1 until read from the environment, else 0 or 1; every step of every trap asks.
std::atomic<int> g_inIDE{-1};
// A failure inside the report (its sound, its printout) starts no further report.
bool g_imBericht = false;
// The collector of refusals that this thread's caller holds, nullptr for none.
thread_local AbweisungenSammeln* t_sammler = nullptr;

// Returns a copy, so the backend's functions run with the mutex released.
FehlerBerichtBackend backend()
{
    QMutexLocker lock(&g_mutex);
    return g_backend;
}

// The report's own trap: a failing step is skipped.
void schritt(const std::function<void()>& f)
{
    // In a developer's run the step runs untrapped, so its failure surfaces where it happened.
    if (InIDE()) {
        f();
        return;
    }
    try {
        f();
    } catch (const std::exception&) {
    }
}

// A number of 53 gives its standard text followed by " (53).~~"; 0 or a negative number gives no
// line.
QString fehlerZeile(int nummer)
{
    if (nummer <= 0)
        return {};
    return FehlerStandardText(nummer) + QStringLiteral(" (") + QString::number(nummer) + QStringLiteral(").~~");
}

}  // namespace

QString FehlerStandardText(int nummer)
{
    const QString text = platform::fehlerText(nummer);
    return text.isEmpty() ? QStringLiteral("Anwendungs- oder objektdefinierter Fehler") : text;
}

QString FehlerTip(int nummer)
{
    switch (nummer) {
    case 482: return QStringLiteral("Tip: Ist der Drucker angeschaltet?");
    case 52:
    case 53:
    case 64:
    case 75:
    case 76: return QStringLiteral("Tip: Ist der Dateiname in Ordnung?");
    case 70: return QStringLiteral("Tip: Ist der Schreibschutz entfernt?");
    case 71: return QStringLiteral("Tip: Ist eine Diskette eingelegt?");
    case 380: return QStringLiteral("Tip: Evtl. andere Schriftart wählen.");
    default: return {};
    }
}

QString FehlerMeldungText(int nummer, const QString& text, const QString& ursache)
{
    QString tip = FehlerTip(nummer);
    if (!tip.isEmpty())
        tip += QStringLiteral("~~");
    // What the failure said in words (which file, whose, why) comes with the report; a
    // bare path names the file, unless the operation's text already does.
    QString grund;
    // Example: the cause "a.txt" with an operation text that does not contain it adds "Datei:
    // »a.txt«~~"; a cause in words is added as it stands.
    if (platform::zusatzInWorten(ursache))
        grund = ursache + QStringLiteral("~~");
    else if (!ursache.isEmpty() && !text.contains(ursache))
        grund = QStringLiteral("Datei: »") + ursache + QStringLiteral("«~~");
    // The parts come in this order: the opening with the program's name, the operation's text, the
    // cause, the number line and the tip. Any part but the opening may be empty.
    return QStringLiteral("Es ist ein Fehler im Programm ") + platform::appName() + QStringLiteral(" aufgetreten.~~")
           + (text.isEmpty() ? text : text + QStringLiteral("~~")) + grund + fehlerZeile(nummer) + tip;
}

QString AbweisungText(const QString& wasNichtGeschah, const platform::Abweisung& abweisung, const QString& dazu)
{
    const QString absatz = QStringLiteral("\r\n\r\n");
    // An operation's text breaks its lines with "~", as in the report of a fault; the
    // refusal's own words, which name paths, are taken as they are.
    QString text = TextErsetzen(wasNichtGeschah, QStringLiteral("~"), QStringLiteral("\r\n"));
    if (!text.isEmpty())
        text += text.endsWith(QLatin1Char(':')) ? QStringLiteral(" ") : absatz;
    text += abweisung.text();
    for (const QString& weiter : {abweisung.tip(), dazu}) {
        if (!weiter.isEmpty())
            text += absatz + weiter;
    }
    return text;
}

void AbweisungZeigen(const QString& wasNichtGeschah, const platform::Abweisung& abweisung, const QString& titel,
                     const QString& dazu)
{
    const FehlerBerichtBackend b = backend();
    // The pointer is reset first, whatever pointer was set before the failure.
    if (b.mauszeigerNormal)
        schritt(b.mauszeigerNormal);
    schritt([] { TonAusgeben(QStringLiteral("#SystemExclamation")); });
    const QString text = AbweisungText(wasNichtGeschah, abweisung, dazu);
    schritt([&] {
        if (platform::automatischerDruckLauf())
            platform::Hinweis(text, platform::vbExclamation, titel);
        else
            platform::MsgBox(text, platform::vbOKOnly | platform::vbExclamation, titel);
    });
}

FehlerAntwort AbweisungMelden(const QString& wasNichtGeschah, const platform::Abweisung& abweisung)
{
    // While a report is running, a refusal is neither told nor kept, even when a collector exists
    // on this thread.
    if (g_imBericht)
        return FehlerAntwort::NichtsGemeldet;
    // The refusal is kept by the caller's collector instead of being shown; it is told later,
    // either by the caller after nehmen or at the collector's end.
    if (t_sammler) {
        t_sammler->m_gehalten.append({wasNichtGeschah, abweisung});
        return FehlerAntwort::Weiter;
    }
    g_imBericht = true;
    // Ende clears the flag on every way out, a thrown exception included.
    struct Ende {
        ~Ende() { g_imBericht = false; }
    } ende;
    AbweisungZeigen(wasNichtGeschah, abweisung, platform::appName());
    return FehlerAntwort::Weiter;
}

FehlerAntwort FehlerMelden(const std::exception& e, const QString& text, const QString& abgewiesen)
{
    // Only a LaufzeitFehler that carries a refusal is told as one; a non-empty abgewiesen replaces
    // the operation's text at the start of the box.
    if (const auto* f = dynamic_cast<const platform::LaufzeitFehler*>(&e); f && f->abweisung())
        return AbweisungMelden(abgewiesen.isEmpty() ? text : abgewiesen, *f->abweisung());
    return FehlerMelden(fehlerNummerVon(e), text, fehlerZusatzVon(e));
}

FehlerAntwort FehlerMelden(int nummer, const QString& text, const QString& ursache)
{
    // A number of 0, or a report that is already running, produces no second report.
    if (nummer == 0 || g_imBericht)
        return FehlerAntwort::NichtsGemeldet;
    g_imBericht = true;
    struct Ende {
        ~Ende() { g_imBericht = false; }
    } ende;

    const FehlerBerichtBackend b = backend();
    if (b.mauszeigerNormal)
        schritt(b.mauszeigerNormal);

    const QString programm = platform::appName();
    const QString meldung = FehlerMeldungText(nummer, text, ursache);
    const QString abschnitt = QStringLiteral("Fehler");
    // Each entry is written in a step of its own, so a failing write leaves the other entries in
    // place.
    schritt([&] { IniSchreiben("", abschnitt, "Programm", programm); });
    schritt([&] { IniSchreiben("", abschnitt, "Wann", DatumZeitText(platform::jetzt())); });
    schritt([&] {
        IniSchreiben("", abschnitt, "Nummer", QString::number(nummer) + QStringLiteral(", ") + FehlerStandardText(nummer));
    });
    // No line position is recorded by the traps.
    schritt([&] { IniSchreiben("", abschnitt, "Pos", "0"); });
    schritt([&] { IniSchreiben("", abschnitt, "Txt1", text.isEmpty() ? text : text + QStringLiteral("~~")); });
    schritt([&] { IniSchreiben("", abschnitt, "Txt2", fehlerZeile(nummer)); });

    schritt([] { TonAusgeben(QStringLiteral("#SystemHand")); });

    // Starts as No: when the box itself fails, the report ends as it does after No, with Weiter
    // and no printout.
    int knopf = platform::vbNo;
    schritt([&] {
        knopf = platform::MsgBox(
            TextErsetzen(meldung + QStringLiteral("Möchten Sie die Meldung ausdrucken?"), QStringLiteral("~"),
                         QStringLiteral("\r\n")),
            platform::vbYesNoCancel | platform::vbDefaultButton2 | platform::vbCritical | platform::vbSystemModal,
            QStringLiteral("Fehler im Programm ") + programm);
    });
    // Cancel is the only way to Abbrechen; neither overload of FehlerMelden answers Wiederholen.
    if (knopf == platform::vbCancel)
        return FehlerAntwort::Abbrechen;
    // Printing needs both a Yes and an installed protokollDrucken.
    if (knopf == platform::vbYes && b.protokollDrucken)
        schritt([&] { b.protokollDrucken(meldung); });
    return FehlerAntwort::Weiter;
}

// Collectors nest per thread: each new one remembers the collector it hides.
AbweisungenSammeln::AbweisungenSammeln() : m_vorher(t_sammler)
{
    t_sammler = this;
}

AbweisungenSammeln::~AbweisungenSammeln()
{
    // The previous collector is restored before the kept refusals are told, so they go to an outer
    // collector if there is one, and otherwise into boxes. The list is emptied before the reports
    // start.
    t_sammler = m_vorher;
    const QList<Gehalten> gehalten = std::exchange(m_gehalten, {});
    for (const Gehalten& g : gehalten)
        AbweisungMelden(g.wasNichtGeschah, g.abweisung);
}

bool AbweisungenSammeln::nehmen(const platform::Abweisung& abweisung)
{
    for (qsizetype i = 0; i < m_gehalten.size(); ++i) {
        // Compares through Abweisung's operator==; only the first match is removed, so a refusal
        // kept twice needs two calls.
        if (m_gehalten[i].abweisung == abweisung) {
            m_gehalten.removeAt(i);
            return true;
        }
    }
    return false;
}

bool InIDE()
{
    // A value of -1 means not yet read: the first call reads $DORVEX_IDE and keeps the answer for
    // later calls. An unset variable, "" and "0" all count as off.
    int wert = g_inIDE.load(std::memory_order_relaxed);
    if (wert < 0) {
        const QByteArray umgebung = qgetenv("DORVEX_IDE");
        wert = !umgebung.isEmpty() && umgebung != "0";
        g_inIDE.store(wert, std::memory_order_relaxed);
    }
    return wert != 0;
}

void setInIDE(std::optional<bool> wert)
{
    // nullopt stores -1, so the next InIDE call reads the environment again.
    g_inIDE.store(wert ? int(*wert) : -1, std::memory_order_relaxed);
}

void setFehlerBerichtBackend(FehlerBerichtBackend backend)
{
    QMutexLocker lock(&g_mutex);
    g_backend = std::move(backend);
}

}  // namespace library
