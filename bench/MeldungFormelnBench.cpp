// Expanding the formulas of one message with a Kuerzel.lst from the data folder: the
// shipped list with an everyday message, and lists whose one line names itself many
// times over ("a", a TAB, then "{a}" 30 or 60 times: lines of 94 and 184 bytes), as
// anybody who may write a shared data folder can leave them for every station; and a
// long message of calculations.

#include "bench/BenchUmgebung.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "store/DatenPfade.h"
#include "store/MeldungFormeln.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

namespace {

const QDate kHeute(2026, 12, 14);

QString kuerzelDatei()
{
    return store::DatenOrdner() + QStringLiteral("/Kuerzel.lst");
}

void BM_KuerzelAlltag(benchmark::State& state)
{
    const QString geliefert = QStringLiteral(DORVEX_DATA_DIR "/Kuerzel.lst");
    platform::dateiBytesSchreiben(kuerzelDatei(), platform::dateiBytesLesen(geliefert));
    const QString meldung = QStringLiteral("Zahnarzt {noch}, danach {werktage}°°{mfg}, Ihr {arzt}");
    for (auto _ : state) {
        QString ergebnis = store::MeldungFormelnAuswerten(meldung, kHeute, QStringLiteral("24.12.2026"));
        benchmark::DoNotOptimize(ergebnis);
    }
}
BENCHMARK(BM_KuerzelAlltag)->Unit(benchmark::kMicrosecond);

// range(0): how often the line names itself.
void BM_KuerzelSelbstbezug(benchmark::State& state)
{
    QString zeile = QStringLiteral("a\t");
    for (int i = 0; i < state.range(0); ++i)
        zeile += QStringLiteral("{a}");
    platform::dateiZeilenSchreiben(kuerzelDatei(), {zeile});
    state.counters["Zeile_Bytes"] = double(zeile.size() + 2);
    qsizetype laenge = 0;
    for (auto _ : state) {
        const QString ergebnis = store::MeldungFormelnAuswerten(QStringLiteral("Vorsicht: {a}"), kHeute,
                                                                QStringLiteral("24.12.2026"));
        laenge = ergebnis.size();
        benchmark::DoNotOptimize(laenge);
    }
    state.counters["Ergebnis_Zeichen"] = double(laenge);
}
BENCHMARK(BM_KuerzelSelbstbezug)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

// A long stored message of range(0) calculations.
void BM_VieleBerechnungen(benchmark::State& state)
{
    const QString meldung = QStringLiteral("[1+1;0] ").repeated(state.range(0));
    for (auto _ : state) {
        QString text = meldung;
        benchmark::DoNotOptimize(store::MeldungBerechnen(text));
    }
}
BENCHMARK(BM_VieleBerechnungen)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchUmgebung umgebung("Dorvex", kHeute);
    store::DatenPfadeSetzen();
    // Kuerzel.lst is looked for in the current folder first.
    QDir::setCurrent(umgebung.programm);
    return benchmarksAusfuehren(argc, argv);
}
