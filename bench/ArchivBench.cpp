// The archive viewer on archives of 3,000, 30,000 and 100,000 lines: opening the
// window (reading, filtering, sorting, filling the list) and loading it again with a
// filter that the user typed, and deleting one entry, which rewrites the archive.

#include "bench/BenchUmgebung.h"
#include "dialogs/Altes.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "store/DatenPfade.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QRandomGenerator>

namespace {

// A fixed today, also given to the clock by BenchUmgebung, so the archive's dates and the viewer's
// view of them agree on every run.
const QDate kHeute(2026, 12, 14);
QString g_archiv;

// Expired appointments over twenty years, a few repeated, as the programs append them.
void archivSchreiben(int n)
{
    // A fixed seed, so every run writes the same archive for the same size.
    QRandomGenerator z(7);
    const QStringList texte{"Zahnarzt Dr. Müller", "Geburtstag Tante Erna", "Müll rausbringen",
                            "Besprechung°°Raum 3, zweiter Stock", "Rechnung fällig", "anrufen: Meier wegen Angebot",
                            "Elternabend", "Reifenwechsel"};
    QStringList zeilen;
    zeilen.reserve(n);
    for (int i = 0; i < n; ++i) {
        // bounded excludes its upper bound, so dates reach from today back to 7,299 days before
        // it.
        const QDate d = kHeute.addDays(-z.bounded(20 * 365));
        // About three lines in a hundred end in #0 rather than their own index, so that suffix
        // recurs across the archive.
        const int nummer = z.bounded(100) < 3 ? 0 : i;
        zeilen << d.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + texte[z.bounded(int(texte.size()))]
                      + QStringLiteral(" #") + QString::number(nummer);
    }
    // Overwrites the archive whose path main took from the data paths, so each benchmark starts
    // from its own size.
    platform::dateiZeilenSchreiben(g_archiv, zeilen);
}

void BM_Oeffnen(benchmark::State& state)
{
    archivSchreiben(int(state.range(0)));
    for (auto _ : state) {
        // The constructor does the opening that is timed, so one construction per iteration is one
        // opening.
        dialogs::Altes archiv;
        benchmark::DoNotOptimize(archiv.Liste->count());
    }
}
BENCHMARK(BM_Oeffnen)->Arg(3000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Filtern(benchmark::State& state)
{
    archivSchreiben(int(state.range(0)));
    dialogs::Altes archiv;
    // The four filters are used in turn: i % 4 runs 0, 1, 2, 3, 0, and so on.
    const QStringList filter{"müll", "2019", "zahnarzt dr", ""};
    int i = 0;
    for (auto _ : state) {
        archiv.txtFilter->setEditText(filter[i++ % filter.size()]);
        archiv.befListeLesen_Click();
        benchmark::DoNotOptimize(archiv.Liste->count());
    }
}
BENCHMARK(BM_Filtern)->Arg(3000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Loeschen(benchmark::State& state)
{
    for (auto _ : state) {
        // Deleting rewrites the archive, so the file is written again and the viewer opened with
        // timing paused, and only the delete is measured.
        state.PauseTiming();
        archivSchreiben(int(state.range(0)));
        dialogs::Altes archiv;
        // The middle row, for example row 1,500 of a list of 3,000.
        archiv.Liste->setCurrentRow(archiv.Liste->count() / 2);
        state.ResumeTiming();
        archiv.BefLoeschen_Click();
    }
}
BENCHMARK(BM_Loeschen)->Arg(3000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is made, which is when Qt reads it, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchUmgebung umgebung("Kalvomir", kHeute);
    QApplication app(argc, argv);
    // After BenchUmgebung has written the data folder into the ini, so the paths point into the
    // temporary folders.
    store::DatenPfadeSetzen();
    g_archiv = store::ArchivDatei();
    return benchmarksAusfuehren(argc, argv);
}
