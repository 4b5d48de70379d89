// The appointment-list printout over three weeks: building its lines from 3,000,
// 30,000 and 300,000 records, one page of them printed, and the list built and printed
// to PDF from the main window of a file of 3,000 and 30,000 records (the store's limit).

#include "bench/BenchUmgebung.h"
#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/Instanz.h"
#include "library/gui/Gui.h"
#include "mainwin/Main.h"
#include "platform/Runtime.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "platform/gui/Drucker.h"
#include "printing/DruckListe.h"
#include "printing/Drucken.h"
#include "store/TerminDatei.h"
#include "store/TerminSatz.h"

#include <QApplication>
#include <QRandomGenerator>

#include <functional>
#include <memory>

namespace {

const QDate kHeute(2026, 12, 14);
QString g_daten;

// Appointments over two years around today, some with formulas and line breaks.
QStringList termineErzeugen(int n)
{
    QRandomGenerator z(7);
    const QStringList texte{"Zahnarzt, Kontrolle", "Geburtstag Tante Hedwig ({diffja:%1})", "Gelbe Tonne",
                            "Besprechung°°Raum 3, zweiter Stock", "Kilometergeld [320*0.30;0.00] EUR",
                            "Noch {diff:%1} bis zum Urlaub", "#Vermerk", "@rechner"};
    QStringList r;
    r.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QDate datum = kHeute.addDays(z.bounded(730) - 365);
        const QString meldung =
            QString(texte[z.bounded(int(texte.size()))])
                .replace(QStringLiteral("%1"), platform::Format(kHeute.addDays(z.bounded(2000)), "dd.mm.yyyy"))
            + QStringLiteral(" Nr. ") + QString::number(i);
        r.append(store::TerminSatzBilden({platform::Format(datum, "dd.mm.yyyy"), "-", "-", "-", "-", "Alle", meldung}));
    }
    return r;
}

// The lines of three weeks from today, days without appointments and a note-line
// pair each, as the dialog prints them by default.
void BM_DruckListeBilden(benchmark::State& state)
{
    const QStringList termine = termineErzeugen(int(state.range(0)));
    qsizetype zeilen = 0;
    for (auto _ : state) {
        const QStringList liste = printing::DruckListeBilden(termine, kHeute, kHeute.addDays(21), true, 1);
        zeilen = liste.size();
        benchmark::DoNotOptimize(liste);
    }
    if (zeilen == 0)
        state.SkipWithError("no line was built");
    state.counters["Zeilen"] = double(zeilen);
}
BENCHMARK(BM_DruckListeBilden)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

// One copy of the list per iteration from margins of 1 cm, each page a PDF of its own;
// the pages a copy took.
void kopienMessen(benchmark::State& state, const std::function<void(library::Fehlerfalle&)>& kopie)
{
    auto& auftraege = platform::gui::druckProtokollInstallieren();
    auftraege.clear();
    bool gedruckt = true;
    for (auto _ : state) {
        library::Fehlerfalle falle(QStringLiteral("Es ist ein Fehler aufgetreten."));
        platform::gui::Printer().zentimeterSkala(1.0, 1.0);
        kopie(falle);
        gedruckt = gedruckt && !falle.abgebrochen() && falle.letzterFehler() == 0;
    }
    if (!gedruckt || auftraege.isEmpty())
        state.SkipWithError("the list was not printed");
    state.counters["Seiten"] = double(auftraege.size()) / double(state.iterations());
}

// One copy of the list printed on one page, from the lines of 3,000 and 300,000
// records: however many lines the list has, only those of the page are laid out.
void BM_ListenKopieDrucken(benchmark::State& state)
{
    const QStringList zeilen =
        printing::DruckListeBilden(termineErzeugen(int(state.range(0))), kHeute, kHeute.addDays(21), true, 1);
    QFont schrift(QStringLiteral("Courier New"));
    schrift.setStyleHint(QFont::TypeWriter);
    schrift.setPointSizeF(12);
    const printing::ListenEinstellungen e{platform::Format(kHeute, "dd.mm.yyyy"),
                                          platform::Format(kHeute.addDays(21), "dd.mm.yyyy"), 1, schrift};
    kopienMessen(state, [&](library::Fehlerfalle& falle) { printing::DruckListeKopieDrucken(falle, zeilen, e, {}); });
    state.counters["Zeilen"] = double(zeilen.size());
}
BENCHMARK(BM_ListenKopieDrucken)->Arg(3000)->Arg(300000)->Unit(benchmark::kMillisecond);

// The printout of the dialog after its print options: the list built and printed,
// five pages at most, each page a PDF of its own.
void BM_ListeDrucken(benchmark::State& state)
{
    QStringList zeilen{store::TerminDateiKopf()};
    zeilen.append(termineErzeugen(int(state.range(0))));
    platform::dateiZeilenSchreiben(g_daten + "/Dorvex.DzD", zeilen);
    library::IniSchreiben(library::ini::DruckenMaxSeiten, "5");
    auto fenster = std::make_unique<kalvomir::Main>();
    fenster->Form_Load();
    auto dialog = std::make_unique<printing::Drucken>(*fenster);
    kopienMessen(state, [&](library::Fehlerfalle& falle) { dialog->kopieDrucken(falle, 1); });
    dialog.reset();
    fenster.reset();
    library::InstanzFreigeben();
}
BENCHMARK(BM_ListeDrucken)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchUmgebung umgebung("Kalvomir", kHeute);
    g_daten = umgebung.daten;
    QApplication app(argc, argv);
    library::gui::installieren();
    library::IniSchreiben(library::ini::AutoTip, "0");
    library::IniSchreiben(library::ini::LaenderHinweis, "0");
    library::IniSchreiben(library::ini::User, "Bench");
    return benchmarksAusfuehren(argc, argv);
}
