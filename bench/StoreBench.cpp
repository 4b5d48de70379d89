// The appointment store at its size limit: 30,000 records, one-time and repeating,
// with formulas and cycle counters, through load, roll-forward, both sorts and save.

#include "bench/BenchUmgebung.h"
#include "library/Ini.h"
#include "platform/Clock.h"
#include "platform/Codepage.h"
#include "platform/Dialogs.h"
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

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>

#include <sys/resource.h>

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

void BM_DateiLesen(benchmark::State& state)
{
    dateiZuruecksetzen();
    for (auto _ : state) {
        auto inhalt = store::TerminDateiLesen(store::TerminDatei());
        benchmark::DoNotOptimize(inhalt);
    }
}
BENCHMARK(BM_DateiLesen)->Unit(benchmark::kMillisecond);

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

// Ctrl+S in the main window after a change: the check whether another station saved, the
// roll-forward, the backup and the file, at 3,000, 30,000 and 300,000 records.
void BM_Speichern(benchmark::State& state)
{
    platform::dateiBytesSchreiben(store::TerminDatei(), dateiMit(int(state.range(0))));
    store::TerminListe liste;
    liste.TermineLesen();
    liste.LadenAbschliessen();
    int nummer = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eigeneAenderung(liste, ++nummer);
        state.ResumeTiming();
        liste.TermineSpeichern();
    }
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
    for (auto _ : state) {
        state.PauseTiming();
        ++nummer;
        eigeneAenderung(liste, nummer);
        // The other station's version: what this window last wrote, and one record more.
        const QByteArray anderer = platform::dateiBytesLesen(store::TerminDatei())
                                   + platform::nachCp1252(store::TerminSatzBilden(
                                       {QStringLiteral("01.01.2031"), QStringLiteral("-"), QStringLiteral("-"),
                                        QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("Alle"),
                                        QStringLiteral("Von dort ") + QString::number(nummer)}))
                                   + "\r\n";
        platform::dateiBytesSchreiben(store::TerminDatei(), anderer);
        state.ResumeTiming();
        if (!liste.TermineSpeichern().abgleich)
            state.SkipWithError("nothing merged");
    }
    dateiZuruecksetzen();
}
BENCHMARK(BM_SpeichernNachAndererStation)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

// The merge where another station replaced the whole list (an older file restored, a list
// imported anew) while the window changed one record: every record gone from the window's
// version is looked for among those new in the file, under the file's lock.
void BM_AbgleichNachErsetzterListe(benchmark::State& state)
{
    const auto termin = [](const QDate& datum, const QString& meldung) {
        return store::TerminSatzBilden({datum.toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("-"),
                                        QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
                                        QStringLiteral("Alle"), meldung});
    };
    QStringList basis, dort;
    for (int i = 0; i < state.range(0); ++i) {
        basis.append(termin(QDate(2030, 4, 1).addDays(i % 300), QStringLiteral("Termin %1").arg(i)));
        dort.append(termin(QDate(2031, 4, 1).addDays(i % 300), QStringLiteral("Eingelesen %1").arg(i)));
    }
    QStringList hier = basis;
    hier[0] = termin(QDate(2030, 4, 1), QStringLiteral("Termin 0 geändert"));
    const QDate heute(2026, 12, 16);
    for (auto _ : state)
        benchmark::DoNotOptimize(store::TermineAbgleichen(basis, hier, dort, heute));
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
