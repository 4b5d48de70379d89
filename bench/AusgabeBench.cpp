// The output run at 3,000, 30,000 (the size limit) and 300,000 appointments (a third
// yearly birthdays with an age formula, a third every two weeks, a third one-time
// with a reminder window): loaded, rolled forward, selected, composed for one day
// and exported as an HTML page from the shipped template.

#include "bench/BenchUmgebung.h"
#include "library/IniSchluessel.h"
#include "output/Export.h"
#include "output/Terminausgabe.h"
#include "output/TermineFortschreiben.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/Runtime.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "store/DatenPfade.h"
#include "store/MeldungFormeln.h"
#include "store/TerminDatei.h"
#include "store/TerminSatz.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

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

// The records of the size a benchmark asks for, in the list and in the appointment file.
void termineBereitstellen(const benchmark::State& state)
{
    const int n = int(state.range(0));
    if (g_termine.size() == n)
        return;
    g_termine = termineErzeugen(n);
    platform::dateiZeilenSchreiben(store::TerminDatei(), QStringList{store::TerminDateiKopf()} + g_termine);
}

void groessen(benchmark::internal::Benchmark* b)
{
    b->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);
}

void BM_DateiLesen(benchmark::State& state)
{
    termineBereitstellen(state);
    // The previous result is freed only after the next read, as in a program whose
    // heap already holds the list; otherwise each read pays for fresh pages.
    store::TerminDateiInhalt vorher;
    for (auto _ : state) {
        auto inhalt = store::TerminDateiLesen(store::TerminDatei());
        benchmark::DoNotOptimize(inhalt);
        std::swap(vorher, inhalt);
    }
}
BENCHMARK(BM_DateiLesen)->Apply(groessen);

// The roll-forward of the run, without the sort of the whole list.
void BM_Vorruecken(benchmark::State& state)
{
    termineBereitstellen(state);
    for (auto _ : state) {
        state.PauseTiming();
        QStringList liste = g_termine;
        liste.detach();
        state.ResumeTiming();
        dorvex::TermineVorruecken(liste);
        benchmark::DoNotOptimize(liste);
    }
}
BENCHMARK(BM_Vorruecken)->Apply(groessen);

// The formulas of every record, expanded relative to today: what the run would cost
// if it expanded them for records that are not due.
void BM_Formeln(benchmark::State& state)
{
    termineBereitstellen(state);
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
BENCHMARK(BM_Formeln)->Apply(groessen);

// One message with twenty working-day counts over the shipped holidays, from a few weeks
// to twenty years away.
void BM_Arbeitstage(benchmark::State& state)
{
    QString meldung;
    for (int i = 1; i <= 10; ++i) {
        const QString ziel = datum(kHeute.addDays(i * i * 73));
        meldung += QStringLiteral("{diffwt:%1} {diffat:%1} ").arg(ziel);
    }
    const QVariant jetzt = platform::jetzt();
    for (auto _ : state) {
        QVariant bezug = jetzt;
        benchmark::DoNotOptimize(store::MeldungFormelnAuswerten(meldung, bezug, QVariant(QStringLiteral("14.12.2026"))));
    }
}
BENCHMARK(BM_Arbeitstage)->Unit(benchmark::kMillisecond);

// The whole engine run: file, roll-forward, selection, formulas, composition and export.
void BM_Ausgabelauf(benchmark::State& state)
{
    termineBereitstellen(state);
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
    // The page is the proof that the run went as far as the export.
    const QFileInfo seite(dorvex::AusgabeOrdner() + QStringLiteral("/Ausgabe.htm"));
    if (!seite.isFile())
        state.SkipWithError("keine Ausgabe.htm");
    state.counters["Seite_kB"] = double(seite.size()) / 1024;
}
BENCHMARK(BM_Ausgabelauf)->Apply(groessen);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchUmgebung umgebung("Dorvex", kHeute);
    const QString& programm = umgebung.programm;
    platform::zufallStarten(1);
    platform::setEndHandler([](int code) { throw platform::ProgrammEnde{code}; });
    library::IniSchreiben(library::ini::User, "Erika");
    for (const char* name : {"Feiertag.dci", "Astro.dci"})
        QFile::copy(QStringLiteral(DORVEX_DATA_DIR "/") + name, programm + "/" + name);

    store::DatenPfadeSetzen();
    // The export switched on, with the shipped template; the program window would stay.
    QDir().mkpath(programm + "/Ausgabe");
    QFile::copy(QStringLiteral(DORVEX_DATA_DIR "/Ausgabe/Vorlage.htm"), programm + "/Ausgabe/Vorlage.htm");
    platform::dateiZeilenSchreiben(programm + "/Ausgabe/Ausgabe.ini",
                                   {"[Allgemein]", "Aktiviert=1", "ZeigeDorvex=1"});

    return benchmarksAusfuehren(argc, argv);
}
