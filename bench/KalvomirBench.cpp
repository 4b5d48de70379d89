// Kalvomir's main window on 3,000 records and at the store's size limit of 30,000
// (a larger file is not taken): opening the file (start-up, load with roll-forward and date sort) and showing the list,
// moving through it, finding, repeating a find, copying an appointment and saving.

#include "bench/BenchUmgebung.h"
#include "dialogs/Eintragen.h"
#include "dialogs/Suchen.h"
#include "library/IniSchluessel.h"
#include "library/Instanz.h"
#include "mainwin/Fenster.h"
#include "mainwin/Main.h"
#include "mainwin/Termine.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/Runtime.h"
#include "platform/Sound.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "store/TerminDatei.h"
#include "store/TerminSatz.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

const QDate kHeute(2026, 12, 14);

QString g_daten;
std::map<int, QByteArray> g_dateien;

// The one appointment behind all others in the date order.
const QString kLetzterTermin = QStringLiteral("Goldene Hochzeit von Gerda und Paul");

QStringList termineErzeugen(int n)
{
    QRandomGenerator z(42);
    const QStringList zyklen{"1T", "1W", "2W", "1M", "1Q", "1J"};
    const QStringList vons{"-", "1T", "3T", "1W", "2W", "1M"};
    const QStringList texte{"Zahnarzt, Kontrolle", "Geburtstag Tante Hedwig ({diffja:%1})", "Gelbe Tonne",
                            "Besprechung°°Raum 3, zweiter Stock", "Kilometergeld [320*0.30;0.00] EUR",
                            "Noch {diff:%1} bis zum Urlaub"};
    QStringList r;
    r.reserve(n);
    for (int i = 0; i < n - 1; ++i) {
        const bool wiederholt = z.bounded(100) < 55;
        const QDate datum = wiederholt ? kHeute.addDays(-z.bounded(3 * 365) + 30) : kHeute.addDays(z.bounded(730) - 30);
        const QString meldung = QString(texte[z.bounded(int(texte.size()))])
                                    .replace(QStringLiteral("%1"), platform::Format(kHeute.addDays(z.bounded(20000) - 10000),
                                                                                    "dd.mm.yyyy"))
                                + QStringLiteral(" #") + QString::number(i);
        r.append(store::TerminSatzBilden({platform::Format(datum, "dd.mm.yyyy"), vons[z.bounded(int(vons.size()))],
                                          "-", "-",
                                          wiederholt ? zyklen[z.bounded(int(zyklen.size()))] : QStringLiteral("-"),
                                          "Alle", meldung}));
    }
    r.append(store::TerminSatzBilden(
        {platform::Format(kHeute.addDays(800), "dd.mm.yyyy"), "-", "-", "-", "-", "Alle", kLetzterTermin}));
    return r;
}

// The appointment file of n records, made once.
const QByteArray& datei(int n)
{
    auto& bytes = g_dateien[n];
    if (bytes.isEmpty()) {
        QStringList zeilen{store::TerminDateiKopf()};
        zeilen.append(termineErzeugen(n));
        platform::dateiZeilenSchreiben(g_daten + "/Dorvex.DzD", zeilen);
        bytes = platform::dateiBytesLesen(g_daten + "/Dorvex.DzD");
    }
    return bytes;
}

// Writes the file of n records as the appointment file, with no archive beside it.
void dateiBereitstellen(int n)
{
    platform::dateiBytesSchreiben(g_daten + "/Dorvex.DzD", datei(n));
    QFile::remove(g_daten + "/Dorvex.Old");
}

// From the start-up to the list on the screen.
void BM_OeffnenUndAnzeigen(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        dateiBereitstellen(int(state.range(0)));
        auto fenster = std::make_unique<kalvomir::Main>();
        state.ResumeTiming();

        fenster->Form_Load();
        fenster->show();
        QCoreApplication::processEvents();
        fenster->ListeAnzeige->repaint();

        state.PauseTiming();
        if (fenster->ListeAnzeige->model()->rowCount() < state.range(0) / 2)
            state.SkipWithError("the list was not loaded");
        fenster.reset();
        library::InstanzFreigeben();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OeffnenUndAnzeigen)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

// Ctrl+S in the main window: the look whether another station saved, the roll-forward,
// the backup and the file, under the file's lock.
void BM_Speichern(benchmark::State& state)
{
    dateiBereitstellen(int(state.range(0)));
    auto fenster = std::make_unique<kalvomir::Main>();
    fenster->Form_Load();
    fenster->show();
    QCoreApplication::processEvents();
    int nummer = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A change of the user's own: a save without one writes nothing.
        fenster->STMeldung->setPlainText(QStringLiteral("Geändert ") + QString::number(++nummer));
        fenster->TerminUebernehmen();
        state.ResumeTiming();
        if (!fenster->PulSpeichern_Click())
            state.SkipWithError("not saved");
    }
    fenster.reset();
    library::InstanzFreigeben();
}
BENCHMARK(BM_Speichern)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

// Moving through the shown list: each selection shows its record in the fields.
void BM_AuswahlWechseln(benchmark::State& state)
{
    dateiBereitstellen(int(state.range(0)));
    kalvomir::Main fenster;
    fenster.Form_Load();
    fenster.show();
    QCoreApplication::processEvents();
    const int n = fenster.ListeAnzeige->model()->rowCount();
    int i = 0;
    for (auto _ : state) {
        i = (i + 7919) % n;
        fenster.Liste->anzeigeAuswahlSetzen(i);
        fenster.ListeAnzeige->repaint();
    }
    library::InstanzFreigeben();
}
BENCHMARK(BM_AuswahlWechseln)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// Starts the main window on the bench file of n records, ready for the commands.
std::unique_ptr<kalvomir::Main> fensterOeffnen(int n)
{
    dateiBereitstellen(n);
    auto fenster = std::make_unique<kalvomir::Main>();
    fenster->Form_Load();
    fenster->show();
    QCoreApplication::processEvents();
    return fenster;
}

// A search over the whole list that finds nothing: every line is tested, then the
// miss is told (the scripted dialog answers it).
void BM_SuchenOhneTreffer(benchmark::State& state)
{
    auto fenster = fensterOeffnen(int(state.range(0)));
    auto* dialog = new dialogs::Suchen(*fenster);
    dialog->KomSuche->setEditText(QStringLiteral("Urlaub auf Sylt"));
    for (auto _ : state) {
        dialog->BefSuche_Click();
        if (dialog->Rueckgabe->text() != QLatin1String("-1"))
            state.SkipWithError("the search found something");
    }
    fenster.reset();
    library::InstanzFreigeben();
}
BENCHMARK(BM_SuchenOhneTreffer)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

// Repeating the last search from the first line to the last one, through the dialog
// that opens, searches at once and closes.
void BM_SucheWiederholen(benchmark::State& state)
{
    auto fenster = fensterOeffnen(int(state.range(0)));
    const int letzte = fenster->ListeAnzeige->model()->rowCount() - 1;
    fenster->LetzterSuchtext = kLetzterTermin;
    bool gefunden = true;
    for (auto _ : state) {
        state.PauseTiming();
        fenster->Liste->setAktuellerIndex(0);
        fenster->Liste->anzeigeAuswahlSetzen(0);
        state.ResumeTiming();
        fenster->PulSuchenWdhg_Click();
        gefunden = gefunden && fenster->Liste->anzeigeAuswahl() == letzte;
    }
    if (!gefunden)
        state.SkipWithError("the repeat did not find the last line");
    fenster.reset();
    library::InstanzFreigeben();
}
BENCHMARK(BM_SucheWiederholen)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

// Copying the selected appointment to the end of the list and showing it there.
void BM_Kopieren(benchmark::State& state)
{
    library::IniSchreiben(library::ini::Neu2MonBlatt, "0");
    auto fenster = fensterOeffnen(int(state.range(0)));
    const int n = int(fenster->ListeTermine().size());
    bool kopiert = true;
    for (auto _ : state) {
        state.PauseTiming();
        fenster->Liste->setAktuellerIndex(n / 2);
        fenster->Liste->anzeigeAuswahlSetzen(n / 2);
        state.ResumeTiming();
        fenster->PulKopieren_Click();
        fenster->ListeAnzeige->repaint();
        state.PauseTiming();
        kopiert = kopiert && fenster->ListeTermine().size() == n + 1;
        fenster->Liste->satzEntfernen(n);
        state.ResumeTiming();
    }
    if (!kopiert)
        state.SkipWithError("nothing was copied");
    fenster.reset();
    library::InstanzFreigeben();
}
BENCHMARK(BM_Kopieren)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchUmgebung umgebung("Kalvomir", kHeute);
    g_daten = umgebung.daten;
    QApplication app(argc, argv);
    platform::klangProtokollInstallieren();
    dialogs::FensterEintragen(kalvomir::fenster());
    library::IniSchreiben(library::ini::AutoTip, "0");
    library::IniSchreiben(library::ini::LaenderHinweis, "0");
    library::IniSchreiben(library::ini::User, "Bench");

    return benchmarksAusfuehren(argc, argv);
}
