// The appointment store at its size limit: 30,000 records, one-time and repeating,
// with formulas and cycle counters, through load, roll-forward, both sorts and save.

#include "bench/BenchUmgebung.h"
#include "library/Ini.h"
#include "platform/Clock.h"
#include "platform/Codepage.h"
#include "platform/Dialogs.h"
#include "platform/FileLock.h"
#include "platform/Folders.h"
#include "platform/Runtime.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "store/Austauschdatei.h"
#include "store/DatenPfade.h"
#include "store/Fortschreiben.h"
#include "store/TerminAbgleich.h"
#include "store/TerminDatei.h"
#include "store/TerminListe.h"
#include "store/TerminSatz.h"
#include "store/TerminSortierung.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include <malloc.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kAnzahl = 30000;
const QDate kHeute(2026, 12, 14);

QByteArray g_datei;         // the appointment file as generated
QStringList g_termine;      // its records

QStringList termineErzeugen(int n)
{
    QRandomGenerator z(42);
    const QStringList zyklen{"1T", "1W", "2W", "1M", "1Q", "1J", "3M", "10T"};
    const QStringList vons{"-", "1T", "3T", "1W", "2W", "1M"};
    const QStringList bisse{"-", "-", "-", "1T", "3T", "1W"};
    const QStringList filter{"-", "-", "Mo", "Sa,So", "!Sa;!So", "50%", "1-7", "Dez"};
    const QStringList adressen{"Alle", "Alle", "Meier", "Küche", "Büro"};
    const QStringList texte{"Zahnarzt Dr. Müller", "Geburtstag Tante Erna ({DiffJa:%1})", "Müll rausbringen",
                            "Besprechung°°Raum 3, zweiter Stock", "Rechnung über [12*3.5;0.00] Euro fällig",
                            "anrufen: Meier wegen Angebot", "Urlaub noch {diffwt:%1} Arbeitstage"};
    QStringList r;
    r.reserve(n);
    for (int i = 0; i < n; ++i) {
        const bool wiederholt = z.bounded(100) < 55;
        const QDate datum = wiederholt ? kHeute.addDays(-z.bounded(5 * 365) + 30)
                                       : kHeute.addDays(z.bounded(790) - 60);
        QString meldung = texte[z.bounded(int(texte.size()))].arg(
            platform::Format(kHeute.addDays(z.bounded(20000) - 10000), "dd.mm.yyyy"));
        if (wiederholt && z.bounded(4) == 0)
            meldung += QStringLiteral(" (zum {zykluszähler:%1}. Mal)").arg(z.bounded(50));
        meldung += QStringLiteral(" #") + QString::number(i);
        r.append(store::TerminSatzBilden({platform::Format(datum, "dd.mm.yyyy"),
                                          vons[z.bounded(int(vons.size()))], bisse[z.bounded(int(bisse.size()))],
                                          filter[z.bounded(int(filter.size()))],
                                          wiederholt ? zyklen[z.bounded(int(zyklen.size()))] : QStringLiteral("-"),
                                          adressen[z.bounded(int(adressen.size()))], meldung}));
    }
    return r;
}

void dateiZuruecksetzen()
{
    platform::dateiBytesSchreiben(store::TerminDatei(), g_datei);
}

// The appointment file of n records, made once.
const QByteArray& dateiMit(int n)
{
    static std::map<int, QByteArray> dateien;
    QByteArray& bytes = dateien[n];
    if (bytes.isEmpty())
        bytes = platform::nachCp1252((QStringList{store::TerminDateiKopf()} + termineErzeugen(n)).join("\r\n") + "\r\n");
    return bytes;
}

QStringList gemischt(QStringList l)
{
    std::mt19937 g(7);
    std::shuffle(l.begin(), l.end(), g);
    return l;
}

void spitzenSpeicher(benchmark::State& state)
{
    rusage nutzung{};
    getrusage(RUSAGE_SELF, &nutzung);
    state.counters["MaxRSS_MB"] = double(nutzung.ru_maxrss) / 1024.0;
}

// The memory of one step: the resident set before it, and its high-water mark, which the
// kernel resets for this (freed memory handed back first, so that the step cannot hide
// its growth in what the process kept).
class Speicherspitze {
public:
    Speicherspitze()
    {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        m_vorher = status("VmRSS:");
    }
    double vorherMiB() const { return m_vorher; }
    double spitzeMiB() const { return status("VmHWM:"); }

private:
    static double status(const std::string& feld)
    {
        std::ifstream datei("/proc/self/status");
        for (std::string zeile; std::getline(datei, zeile);) {
            if (zeile.rfind(feld, 0) == 0)
                return std::stod(zeile.substr(feld.size())) / 1024.0;
        }
        return 0;
    }
    double m_vorher = 0;
};

// How long a save holds the appointment file's lock: from the first opening of the lock
// file to its last closing, as the kernel reports them to a thread that waits for them.
class SperrUhr {
public:
    explicit SperrUhr(const QString& ordner)
        : m_fd(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)), m_marke(ordner + QStringLiteral("/.bench-marke"))
    {
        inotify_add_watch(m_fd, QFile::encodeName(ordner).constData(), IN_OPEN | IN_CLOSE);
        if (pipe(m_halt) != 0)
            m_halt[0] = m_halt[1] = -1;
        m_leser = std::thread([this] { lesen(); });
        // The first lock is made under another name and linked to its own.
        const platform::DateiSperre sperre(ordner + QStringLiteral("/Dorvex.DzD"));
    }
    ~SperrUhr()
    {
        if (write(m_halt[1], "x", 1) < 0) {
        }
        m_leser.join();
        for (const int fd : {m_fd, m_halt[0], m_halt[1]})
            close(fd);
        QFile::remove(m_marke);
    }
    void start()
    {
        markieren();
        m_auf = m_zu = 0;
    }
    // The milliseconds between the first opening and the last closing since start().
    double gehaltenMs()
    {
        markieren();
        return m_zu > m_auf && m_auf > 0 ? double(m_zu - m_auf) / 1e6 : 0;
    }

private:
    // Waits until the thread has read every event so far: those before a mark's own.
    void markieren()
    {
        m_markeGesehen = false;
        QFile(m_marke).open(QIODevice::WriteOnly);
        while (!m_markeGesehen)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    static qint64 jetzt()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void lesen()
    {
        alignas(inotify_event) char puffer[4096];
        for (;;) {
            pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_halt[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
                return;
            const qint64 t = jetzt();
            const ssize_t n = read(m_fd, puffer, sizeof puffer);
            for (ssize_t i = 0; i < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(puffer + i);
                if (e->len > 0 && QByteArray(e->name) == ".bench-marke" && (e->mask & IN_CLOSE))
                    m_markeGesehen = true;
                if (e->len > 0 && QByteArray(e->name) == ".Dorvex.DzD.lock") {
                    if ((e->mask & IN_OPEN) && m_auf == 0)
                        m_auf = t;
                    if (e->mask & IN_CLOSE)
                        m_zu = t;
                }
                i += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
    }
    int m_fd;
    QString m_marke;
    int m_halt[2]{-1, -1};
    std::atomic<qint64> m_auf{0}, m_zu{0};
    std::atomic<bool> m_markeGesehen{false};
    std::thread m_leser;
};

// The figures of a save besides its time: how long it holds the file's lock (the mean of
// the timed runs), and the memory of one more run measured alone, before them.
struct SpeicherZahlen {
    double gesperrtMs = 0, vorherMiB = 0, spitzeMiB = 0;
    int laeufe = 0;
    void sperre(SperrUhr& uhr)
    {
        gesperrtMs += uhr.gehaltenMs();
        ++laeufe;
    }
    void speicher(const Speicherspitze& s)
    {
        vorherMiB = s.vorherMiB();
        spitzeMiB = s.spitzeMiB();
    }
    void zeigen(benchmark::State& state) const
    {
        state.counters["Sperre_ms"] = laeufe ? gesperrtMs / laeufe : 0;
        state.counters["vorher_MiB"] = vorherMiB;
        state.counters["Spitze_MiB"] = spitzeMiB;
        state.counters["Zuwachs_MiB"] = spitzeMiB - vorherMiB;
    }
};

void BM_DateiLesen(benchmark::State& state)
{
    dateiZuruecksetzen();
    for (auto _ : state) {
        auto inhalt = store::TerminDateiLesen(store::TerminDatei());
        benchmark::DoNotOptimize(inhalt);
    }
}
BENCHMARK(BM_DateiLesen)->Unit(benchmark::kMillisecond);

// The read of the window's load, which takes the file's stand from the same read, and of
// a save's merge: the whole file in one buffer split into lines; with CR LF at the line
// ends, and with LF alone, as an editor may save the file.
void BM_DateiLesenAufEinmal(benchmark::State& state)
{
    platform::dateiBytesSchreiben(store::TerminDatei(),
                                  state.range(0) ? QByteArray(g_datei).replace("\r\n", "\n") : g_datei);
    for (auto _ : state) {
        store::TerminDateiStand stand;
        auto inhalt = store::TerminDateiLesen(store::TerminDatei(), &stand);
        benchmark::DoNotOptimize(inhalt);
    }
    dateiZuruecksetzen();
}
BENCHMARK(BM_DateiLesenAufEinmal)->ArgName("nurLF")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Fortschreiben(benchmark::State& state)
{
    store::Fortschreibung art = store::Fortschreibung::Hauptprogramm();
    art.sortierung = store::Fortschreibung::Sortierung::Keine;
    for (auto _ : state) {
        state.PauseTiming();
        QStringList liste = g_termine;
        liste.detach();
        state.ResumeTiming();
        benchmark::DoNotOptimize(store::ZyklenFortschreiben(liste, art));
    }
}
BENCHMARK(BM_Fortschreiben)->Unit(benchmark::kMillisecond);

void BM_NachDatumOrdnen(benchmark::State& state)
{
    store::TerminListe liste;
    const QStringList durcheinander = gemischt(g_termine);
    for (auto _ : state) {
        state.PauseTiming();
        liste.termineSetzen(durcheinander);
        state.ResumeTiming();
        liste.NachDatumOrdnen();
    }
}
BENCHMARK(BM_NachDatumOrdnen)->Unit(benchmark::kMillisecond);

void BM_NachMeldungOrdnen(benchmark::State& state)
{
    store::TerminListe liste;
    const QStringList durcheinander = gemischt(g_termine);
    for (auto _ : state) {
        state.PauseTiming();
        liste.termineSetzen(durcheinander);
        state.ResumeTiming();
        liste.NachMeldungOrdnen();
    }
}
BENCHMARK(BM_NachMeldungOrdnen)->Unit(benchmark::kMillisecond);

void BM_Laden(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        dateiZuruecksetzen();
        auto liste = std::make_unique<store::TerminListe>();
        state.ResumeTiming();
        liste->TermineLesen();
        liste->LadenAbschliessen();
        state.PauseTiming();
        liste.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Laden)->Unit(benchmark::kMillisecond);

// The user's change before a save: a mark at the end of the first record's message, on
// and off, which leaves the list in its order (a save sorts only a list out of order).
void eigeneAenderung(store::TerminListe& liste, int)
{
    liste.setAktuellerIndex(0);
    store::TerminFelder f = store::TerminSatzLesen(liste.ListeTermine()[0]);
    f.meldung = f.meldung.endsWith(QLatin1Char('!')) ? f.meldung.chopped(1) : f.meldung + QLatin1Char('!');
    liste.TerminUebernehmen(f);
}

// What one deep copy of the list takes of the heap: a merge may hold the other station's
// version beside the window's list, and little more.
double kopieMiB(const QStringList& liste)
{
    const size_t vorher = mallinfo2().uordblks;
    QStringList kopie;
    kopie.reserve(liste.size());
    for (const QString& satz : liste)
        kopie.append(QString(satz.constData(), satz.size()));
    return double(mallinfo2().uordblks - vorher) / (1024.0 * 1024.0);
}

// Ctrl+S in the main window after a change: the check whether another station saved, the
// roll-forward, the backup and the file, at 3,000, 30,000 and 300,000 records; the time
// the file's lock is held, the memory before (the window after its load) and at the peak.
void BM_Speichern(benchmark::State& state)
{
    platform::dateiBytesSchreiben(store::TerminDatei(), dateiMit(int(state.range(0))));
    store::TerminListe liste;
    liste.TermineLesen();
    liste.LadenAbschliessen();
    SperrUhr uhr(store::DatenOrdner());
    SpeicherZahlen zahlen;
    int nummer = 0;
    {
        eigeneAenderung(liste, ++nummer);
        const Speicherspitze speicher;
        liste.TermineSpeichern();
        zahlen.speicher(speicher);
    }
    for (auto _ : state) {
        state.PauseTiming();
        eigeneAenderung(liste, ++nummer);
        uhr.start();
        state.ResumeTiming();
        liste.TermineSpeichern();
        state.PauseTiming();
        zahlen.sperre(uhr);
        state.ResumeTiming();
    }
    zahlen.zeigen(state);
    state.counters["Kopie_MiB"] = kopieMiB(liste.ListeTermine());
    dateiZuruecksetzen();
}
BENCHMARK(BM_Speichern)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

// The same Ctrl+S where another station saved the file since: the read of its version
// and the merge with the window's change come on top.
void BM_SpeichernNachAndererStation(benchmark::State& state)
{
    const QByteArray datei = dateiMit(int(state.range(0)));
    platform::dateiBytesSchreiben(store::TerminDatei(), datei);
    store::TerminListe liste;
    liste.TermineLesen();
    liste.LadenAbschliessen();
    // The file as a station writes it: rolled forward to today, as the other one's is.
    int nummer = 0;
    eigeneAenderung(liste, nummer);
    liste.TermineSpeichern();
    // A change of the window's, and the other station's version: what this window last
    // wrote, and one record more.
    const auto vorbereiten = [&] {
        ++nummer;
        eigeneAenderung(liste, nummer);
        const QByteArray anderer = platform::dateiBytesLesen(store::TerminDatei())
                                   + platform::nachCp1252(store::TerminSatzBilden(
                                       {QStringLiteral("01.01.2031"), QStringLiteral("-"), QStringLiteral("-"),
                                        QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("Alle"),
                                        QStringLiteral("Von dort ") + QString::number(nummer)}))
                                   + "\r\n";
        platform::dateiBytesSchreiben(store::TerminDatei(), anderer);
    };
    SperrUhr uhr(store::DatenOrdner());
    SpeicherZahlen zahlen;
    {
        vorbereiten();
        const Speicherspitze speicher;
        liste.TermineSpeichern();
        zahlen.speicher(speicher);
    }
    for (auto _ : state) {
        state.PauseTiming();
        vorbereiten();
        uhr.start();
        state.ResumeTiming();
        if (!liste.TermineSpeichern().abgleich)
            state.SkipWithError("nothing merged");
        state.PauseTiming();
        zahlen.sperre(uhr);
        state.ResumeTiming();
    }
    zahlen.zeigen(state);
    dateiZuruecksetzen();
}
BENCHMARK(BM_SpeichernNachAndererStation)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

// The save where another station replaced the whole list (an older file restored, a list
// imported anew) while the window changed one record: every record of the window's
// version is gone from the file and every record of the file is new, all of it under
// the file's lock.
void BM_AbgleichNachErsetzterListe(benchmark::State& state)
{
    const auto termin = [](const QDate& datum, const QString& meldung) {
        return store::TerminSatzBilden({datum.toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("-"),
                                        QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
                                        QStringLiteral("Alle"), meldung});
    };
    QStringList basis, dort;
    for (int i = 0; i < state.range(0); ++i) {
        basis.append(termin(kHeute.addDays(100 + i % 300), QStringLiteral("Termin %1").arg(i)));
        dort.append(termin(kHeute.addDays(465 + i % 300), QStringLiteral("Eingelesen %1").arg(i)));
    }
    // Each file as a station writes it, in the date order.
    const auto datei = [](QStringList termine) {
        store::TermineNachDatumSortieren(termine);
        termine.prepend(store::TerminDateiKopf());
        return platform::nachCp1252(termine.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    };
    const QByteArray basisDatei = datei(std::move(basis)), dortDatei = datei(std::move(dort));
    // A window that loaded the one and changed a record; then the other station's file.
    const auto fenster = [&] {
        platform::dateiBytesSchreiben(store::TerminDatei(), basisDatei);
        auto liste = std::make_unique<store::TerminListe>();
        liste->TermineLesen();
        liste->LadenAbschliessen();
        eigeneAenderung(*liste, 1);
        platform::dateiBytesSchreiben(store::TerminDatei(), dortDatei);
        return liste;
    };
    SperrUhr uhr(store::DatenOrdner());
    SpeicherZahlen zahlen;
    {
        auto liste = fenster();
        state.counters["Kopie_MiB"] = kopieMiB(liste->ListeTermine());
        const Speicherspitze speicher;
        liste->TermineSpeichern();
        zahlen.speicher(speicher);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto liste = fenster();
        uhr.start();
        state.ResumeTiming();
        if (!liste->TermineSpeichern().abgleich)
            state.SkipWithError("nothing merged");
        state.PauseTiming();
        zahlen.sperre(uhr);
        liste.reset();
        state.ResumeTiming();
    }
    zahlen.zeigen(state);
    dateiZuruecksetzen();
}
BENCHMARK(BM_AbgleichNachErsetzterListe)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

// The whole cycle of a run: the load with its roll-forward and date sort, then the
// save with its roll-forward, date sort, backup copy and file.
void BM_GanzerZyklus(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        dateiZuruecksetzen();
        auto liste = std::make_unique<store::TerminListe>();
        state.ResumeTiming();
        liste->TermineLesen();
        liste->LadenAbschliessen();
        eigeneAenderung(*liste, 1);
        liste->TermineSpeichern();
        state.PauseTiming();
        liste.reset();
        state.ResumeTiming();
    }
    spitzenSpeicher(state);
}
BENCHMARK(BM_GanzerZyklus)->Unit(benchmark::kMillisecond);

// An exchange file of 64 MB of random bytes without a line break: the time to refuse
// it and the largest line buffer held, which stays at two blocks: the line is measured,
// not held. Repeated in one process; bench_austauschprozess times it as a fresh process.
void BM_AustauschOhneZeilenumbruch(benchmark::State& state)
{
    const QString pfad = QDir::tempPath() + QStringLiteral("/bench-austausch-%1.pe$").arg(QCoreApplication::applicationPid());
    {
        QByteArray bytes(64 << 20, Qt::Uninitialized);
        QRandomGenerator z(3);
        for (char& c : bytes)
            c = char(0x20 + z.bounded(0xD0));
        platform::dateiBytesSchreiben(pfad, bytes);
    }
    platform::zeilenPufferHoechststand();
    for (auto _ : state) {
        auto inhalt = store::AustauschDateiLesen(pfad, kAnzahl);
        benchmark::DoNotOptimize(inhalt);
    }
    state.counters["Puffer_KB"] = double(platform::zeilenPufferHoechststand()) / 1024.0;
    QFile::remove(pfad);
}
BENCHMARK(BM_AustauschOhneZeilenumbruch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchUmgebung umgebung("Kalvomir", kHeute);
    const QString& daten = umgebung.daten;

    g_termine = termineErzeugen(kAnzahl);
    g_datei.clear();
    {
        QStringList zeilen{store::TerminDateiKopf()};
        zeilen.append(g_termine);
        platform::dateiZeilenSchreiben(daten + "/Dorvex.DzD", zeilen);
        g_datei = platform::dateiBytesLesen(daten + "/Dorvex.DzD");
    }
    store::DatenPfadeSetzen();

    return benchmarksAusfuehren(argc, argv);
}
