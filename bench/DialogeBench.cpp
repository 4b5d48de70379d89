// The dialogs' own work at size: the search by date over the record list (3,000,
// 30,000 and 300,000 records; the store's limit is 30,000) and the day counter over a
// hundred years, with and without the holiday rules.

#include "bench/BenchUmgebung.h"
#include "dialogs/Freizeit.h"
#include "dialogs/TageZaehlen.h"
#include "library/Kalendertage.h"
#include "platform/Runtime.h"
#include "store/TerminSatz.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>

namespace {

const QDate kHeute(2026, 12, 14);

QStringList termineErzeugen(int n)
{
    // A fixed seed, so every size gets the same records each run.
    QRandomGenerator z(7);
    const QStringList intervalle{"-", "1T", "3T", "1W", "2W", "1M", "1Q", "1J"};
    const QStringList texte{"Zahnarzt, Kontrolle", "Geburtstag Tante Hedwig ({diffja:15.06.1950})", "Gelbe Tonne",
                            "Besprechung°°Raum 3", "@/usr/bin/true", "Kilometergeld [320*0.30;0.00] EUR"};
    QStringList r;
    r.reserve(n);
    for (int i = 0; i < n; ++i) {
        // bounded(1460) - 730 gives dates from 730 days before today to 729 days after it.
        const QDate datum = kHeute.addDays(z.bounded(1460) - 730);
        // The two interval fields are drawn independently, so any pair from intervalle, "-"
        // included, can occur.
        r << store::TerminSatzBilden({platform::Format(datum, QStringLiteral("dd.mm.yyyy")),
                                      intervalle[z.bounded(int(intervalle.size()))],
                                      intervalle[z.bounded(int(intervalle.size()))], "-", "-", "Alle",
                                      texte[z.bounded(int(texte.size()))]});
    }
    return r;
}

void BM_TermineAmTag(benchmark::State& state)
{
    // The records are built once, outside the timed loop.
    const QStringList saetze = termineErzeugen(int(state.range(0)));
    qsizetype treffer = 0;
    for (auto _ : state) {
        const QStringList zeilen = dialogs::TermineAmTag(saetze, kHeute);
        treffer = zeilen.size();
        benchmark::DoNotOptimize(treffer);
    }
    // The matches of the last iteration; each iteration searches the same list, so every iteration
    // finds the same number.
    state.counters["Treffer"] = double(treffer);
}
BENCHMARK(BM_TermineAmTag)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

// As the window counts: the holidays of the period read once when a column asks.
void BM_TageZaehlen100Jahre(benchmark::State& state)
{
    // Argument 0 runs without the holiday rule, 1 with it.
    const bool feiertage = state.range(0) != 0;
    dialogs::Zaehlregeln r;
    for (size_t i = 1; i <= 5; ++i)
        r.zaehlen[i] = true;
    // The two runs differ only in this entry, so their gap is the cost of the holiday check.
    r.nichtZaehlen[7] = feiertage;
    const QDate von(1950, 1, 1), bis(2049, 12, 31);
    for (auto _ : state) {
        QSet<QDate> tage;
        // The holidays are read inside the loop, as the window reads them when a column asks, so
        // their cost is part of the timing; the range starts the day after von.
        if (feiertage) {
            for (const QDate& d : library::FeiertageZwischen(von.addDays(1), bis))
                tage.insert(d);
        }
        // The progress callback only counts its calls, so no display work is timed.
        int schritte = 0;
        const dialogs::Zaehlung z = dialogs::TageAuszaehlen(
            von, bis, r, [&tage](const QDate& d) { return tage.contains(d); }, [&schritte](int) { ++schritte; });
        benchmark::DoNotOptimize(z.gezaehlt);
    }
}
BENCHMARK(BM_TageZaehlen100Jahre)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchUmgebung umgebung("Kalvomir", kHeute);
    // Copied into the temporary program folder that BenchUmgebung has made, before any benchmark
    // runs.
    QFile::copy(QStringLiteral(DORVEX_DATA_DIR "/Feiertag.dci"), umgebung.programm + "/Feiertag.dci");
    return benchmarksAusfuehren(argc, argv);
}
