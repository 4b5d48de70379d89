// The output run at the size limit: 30,000 appointments (a third yearly birthdays
// with an age formula, a third every two weeks, a third one-time with a reminder
// window) loaded, rolled forward, selected and composed for one day.

#include "bench/BenchUmgebung.h"
#include "library/Ini.h"
#include "output/Terminausgabe.h"
#include "output/TermineFortschreiben.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"
#include "store/DatenPfade.h"
#include "store/MeldungFormeln.h"
#include "store/TerminDatei.h"
#include "store/TerminSatz.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kAnzahl = 30000;
const QDate kHeute(2026, 12, 14);

QStringList g_termine;

QString datum(const QDate& d)
{
    return platform::Format(d, "dd.mm.yyyy");
}

QStringList termineErzeugen(int n)
{
    QRandomGenerator z(4711);
    const QStringList namen{"Anna", "Jonas", "Oma Grete", "Onkel Paul", "Lea", "Herr Sommer", "Frau Winter"};
    const QStringList filter{"-", "-", "-", "Mo", "!Sa;!So", "50%", "1-7"};
    const QStringList an{"Alle", "Alle", "Alle", "Erika", "Hans"};
    QStringList r;
    r.reserve(n);
    for (int i = 0; i < n; ++i) {
        store::TerminFelder f;
        f.filter = "-";
        f.zyklus = "-";
        f.adresse = an[z.bounded(int(an.size()))];
        switch (i % 3) {
        case 0: {
            const QDate geboren(1930 + z.bounded(90), 1 + z.bounded(12), 1 + z.bounded(28));
            f.datum = datum(QDate(2025 + z.bounded(2), geboren.month(), geboren.day()));
            f.von = "1W";
            f.bis = "-";
            f.zyklus = "1J";
            f.meldung = QStringLiteral("Geburtstag %1 ({diffja:%2})").arg(namen[z.bounded(int(namen.size()))],
                                                                            datum(geboren));
            break;
        }
        case 1:
            f.datum = datum(kHeute.addDays(-z.bounded(730)));
            f.von = z.bounded(2) ? "-" : "1T";
            f.bis = "-";
            f.zyklus = "2W";
            f.filter = filter[z.bounded(int(filter.size()))];
            f.meldung = QStringLiteral("Training Gruppe %1°°Halle %2").arg(i).arg(z.bounded(9));
            break;
        default:
            f.datum = datum(kHeute.addDays(z.bounded(730) - 30));
            f.von = "2W";
            f.bis = "3T";
            f.meldung = QStringLiteral("Termin Nummer %1 beim Amt").arg(i);
            break;
        }
        r.append(store::TerminSatzBilden(f));
    }
    return r;
}

void BM_DateiLesen(benchmark::State& state)
{
    // The previous result is freed only after the next read, as in a program whose
    // heap already holds the list; otherwise each read pays for fresh pages.
    store::TerminDateiInhalt vorher;
    for (auto _ : state) {
        auto inhalt = store::TerminDateiLesen(store::TerminDatei());
        benchmark::DoNotOptimize(inhalt);
        std::swap(vorher, inhalt);
    }
}
BENCHMARK(BM_DateiLesen)->Unit(benchmark::kMillisecond);

// The roll-forward of the run, without the sort of the whole list.
void BM_Vorruecken(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QStringList liste = g_termine;
        liste.detach();
        state.ResumeTiming();
        dorvex::TermineVorruecken(liste);
        benchmark::DoNotOptimize(liste);
    }
}
BENCHMARK(BM_Vorruecken)->Unit(benchmark::kMillisecond);

// The formulas of every record, expanded relative to today: what the run would cost
// if it expanded them for records that are not due.
void BM_Formeln(benchmark::State& state)
{
    QStringList meldungen;
    for (const QString& satz : g_termine)
        meldungen << store::SatzMeldung(satz);
    const QVariant jetzt = platform::jetzt();
    for (auto _ : state) {
        for (const QString& m : meldungen) {
            if (!m.contains(QLatin1Char('{')) && !m.contains(QLatin1Char('[')))
                continue;
            QVariant bezug = jetzt;
            benchmark::DoNotOptimize(store::MeldungFormelnAuswerten(m, bezug, QVariant(QStringLiteral("14.12.2026"))));
        }
    }
}
BENCHMARK(BM_Formeln)->Unit(benchmark::kMillisecond);

// The whole engine run: file, roll-forward, selection, formulas and composition.
void BM_Ausgabelauf(benchmark::State& state)
{
    int zeilen = 0;
    dorvex::Terminausgabe vorher;  // freed after the next run, as for the file alone
    for (auto _ : state) {
        dorvex::Terminausgabe ausgabe;
        dorvex::MeldungenAusgeben(ausgabe);
        zeilen = ausgabe.AnzahlMeldungen;
        benchmark::DoNotOptimize(ausgabe);
        std::swap(vorher, ausgabe);
    }
    state.counters["Meldungen"] = zeilen;
}
BENCHMARK(BM_Ausgabelauf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchUmgebung umgebung("Dorvex", kHeute);
    const QString& daten = umgebung.daten;
    const QString& programm = umgebung.programm;
    platform::zufallStarten(1);
    platform::setEndHandler([](int code) { throw platform::ProgrammEnde{code}; });
    library::IniSchreiben("", "Allgemein", "User", "Erika");
    for (const char* name : {"Feiertag.dci", "Astro.dci"})
        QFile::copy(QStringLiteral(DORVEX_DATA_DIR "/") + name, programm + "/" + name);

    g_termine = termineErzeugen(kAnzahl);
    platform::dateiZeilenSchreiben(daten + "/Dorvex.DzD", QStringList{store::TerminDateiKopf()} + g_termine);
    store::DatenPfadeSetzen();

    return benchmarksAusfuehren(argc, argv);
}
