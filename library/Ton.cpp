/*
 * Plays sounds by name, running each platform step through a trap that decides after a failure
 * whether to go on, repeat the step or end the run. TonAusgeben first resolves "#" names: a fixed
 * name beeps with its type and empties the name, and any other "#" name is looked up in section
 * Sounds of Win.ini. What remains is played as a wave file if it exists; otherwise a playing wave
 * is stopped. Warten waits in a local event loop, or sleeps when no application object exists.
 */
#include "library/Ton.h"

#include "library/Dateien.h"
#include "library/Fehlerfalle.h"
#include "library/FehlerMelden.h"
#include "library/Ini.h"
#include "platform/Sound.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <climits>
#include <cmath>
#include <thread>

namespace library {

namespace {

// The trap of the sound player: path-not-found and foreign failures end it silently,
// others are reported and the answer decides.
class TonFalle {
public:
    // Returns true when the step succeeded or the answer was to go on, and false when the run is
    // ended. A repeated step runs again from its start.
    bool schritt(const std::function<void()>& schritt)
    {
        // Once the run has ended, every later step of TonAusgeben is skipped.
        if (m_beendet)
            return false;
        for (;;) {
            try {
                schritt();
                return true;
            } catch (const std::exception& e) {
                const int nummer = fehlerNummerVon(e);
                // Number 76, or a number of 0 or less, ends the run without any report.
                if (nummer == 76 || nummer <= 0) {
                    m_beendet = true;
                    return false;
                }
                const FehlerAntwort antwort = FehlerMelden(nummer, QStringLiteral("Fehler bei Tonausgabe"));
                // Weiter counts the step as done, Wiederholen runs it again, and any other answer
                // ends the run.
                if (antwort == FehlerAntwort::Weiter)
                    return true;
                if (antwort == FehlerAntwort::Wiederholen)
                    continue;
                m_beendet = true;
                return false;
            }
        }
    }
    bool beendet() const { return m_beendet; }

private:
    bool m_beendet = false;
};

struct FesterKlang {
    const char* name;
    int typ;
};
// Each fixed "#" name with the type passed to platform::piepen; names are compared exactly, case
// included.
constexpr FesterKlang kFesteKlaenge[] = {
    {"#RingOut", 48},         {"#RingIn", 32},         {"#SystemExclamation", 48},
    {"#SystemQuestion", 32},  {"#SystemHand", 16},     {"#SystemAsterisk", 64},
};

}  // namespace

void TonAusgeben(QString& name)
{
    TonFalle falle;
    if (name.startsWith(QLatin1Char('#'))) {
        for (const auto& fest : kFesteKlaenge) {
            if (name == QLatin1String(fest.name)) {
                falle.schritt([&] { platform::piepen(fest.typ); });
                // Once the name is cleared, no later entry can match, so at most one beep plays.
                name.clear();
            }
        }
        if (name.isEmpty()) {
            // Nothing more to play: a playing wave stops, as a later sound call cuts it off.
            falle.schritt([] { platform::waveStoppen(); });
            return;
        }
        falle.schritt([&] {
            // The event name without its "#" is the key. Only the part before the first comma is
            // kept: "ding.wav,Ding" gives "ding.wav".
            QString wert = IniLesen("Win.ini", "Sounds", name.mid(1), "");
            if (const qsizetype komma = wert.indexOf(QLatin1Char(',')); komma >= 0)
                wert.truncate(komma);
            name = wert;
        });
    }
    if (falle.beendet())
        return;
    bool vorhanden = false;
    // If the test fails and is passed over, vorhanden stays false and a playing wave is stopped
    // instead.
    falle.schritt([&] { vorhanden = DateiExistiert(name); });
    if (vorhanden)
        falle.schritt([&] { platform::waveAbspielen(platform::vorhandeneDatei(name)); });
    else
        falle.schritt([] { platform::waveStoppen(); });
}

void TonAusgeben(const QString& name)
{
    // The overload works on a copy, so the caller's name stays unchanged.
    QString kopie = name;
    TonAusgeben(kopie);
}

void Warten(float sekunden)
{
    const double s = sekunden > 0 ? static_cast<double>(sekunden) : 0.0;
    // Milliseconds are rounded up, so 0.0004 s still waits 1 ms. Events are handled once even when
    // there is nothing to wait for.
    const double ms = std::ceil(s * 1000.0);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (ms <= 0)
        return;
    // Waits longer than INT_MAX milliseconds are cut to INT_MAX, the most QTimer::start takes.
    const int dauer = ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
    // Without an application object there is no event loop to run, so the thread simply sleeps.
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(dauer));
        return;
    }
    // A local event loop sleeps until the timer ends it, handling events meanwhile.
    QEventLoop schleife;
    QTimer uhr;
    uhr.setSingleShot(true);
    uhr.setTimerType(Qt::PreciseTimer);
    // The timeout ends exec(); both objects stay on the stack until exec returns.
    QObject::connect(&uhr, &QTimer::timeout, &schleife, &QEventLoop::quit);
    uhr.start(dauer);
    schleife.exec();
}

}  // namespace library
