// Twelve calendar sheets printed to PDF from 3,000, 30,000 and 300,000 records: the
// day texts of each sheet come from one pass over the records. The goal is under
// three seconds for twelve sheets from 30,000 records.

#include "bench/BenchUmgebung.h"
#include "library/Ini.h"
#include "platform/Runtime.h"
#include "platform/gui/Drucker.h"
#include "printing/Kalenderblatt.h"
#include "printing/TagesTexte.h"
#include "store/TerminSatz.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <map>

namespace {

const QDate kHeute(2026, 12, 14);
const QDate kErsterMonat(2027, 1, 1);

// Records spread over two years around the printed one, some for other recipients.
QStringList termineErzeugen(int n)
{
    QRandomGenerator z(7);
    const QStringList texte{"Zahnarzt, Kontrolle", "Geburtstag Tante Hedwig ({diffja:24.03.1951})", "Gelbe Tonne",
                            "Besprechung°°Raum 3, zweiter Stock", "Kilometergeld [320*0.30;0.00] EUR",
                            "Noch {diff:01.08.2027} bis zum Urlaub", "#privat", "@kcalc"};
    const QStringList an{"Alle", "Alle", "Alle", "Hans", "Grete"};
    QStringList r;
    r.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QDate datum = kErsterMonat.addDays(z.bounded(730) - 180);
        r.append(store::TerminSatzBilden({platform::Format(datum, "dd.mm.yyyy"), "-", "-", "-", "-",
                                          an[z.bounded(int(an.size()))],
                                          texte[z.bounded(int(texte.size()))] + QStringLiteral(" ") + QString::number(i)}));
    }
    return r;
}

const QStringList& termine(int n)
{
    static std::map<int, QStringList> vorrat;
    auto it = vorrat.find(n);
    if (it == vorrat.end())
        it = vorrat.emplace(n, termineErzeugen(n)).first;
    return it->second;
}

// As the print job does it: one printout; per month the day texts of its 42 cells,
// the page, the end of the document; at the end the PDF of the twelve sheets.
void BM_ZwoelfBlaetter(benchmark::State& state)
{
    const QStringList& saetze = termine(int(state.range(0)));
    printing::BlattEinstellungen e;
    e.listenSchrift = QFont(QStringLiteral("DejaVu Sans"), 9);
    e.empfaenger = QStringLiteral("Hans");
    e.zaehlerArt = 3;
    platform::gui::Drucker& drucker = platform::gui::Printer();
    for (auto _ : state) {
        platform::gui::DruckBefehl befehl(drucker);
        for (int m = 0; m < 12; ++m) {
            const QDate monat = kErsterMonat.addMonths(m);
            const QDate erste = printing::ErsteZelle(monat);
            const printing::TagesTexte texte(saetze, e.empfaenger, erste, erste.addDays(41));
            drucker.setJobName(QStringLiteral("Dorvex_Terminblatt"));
            drucker.zentimeterSkala();
            printing::KalenderblattSeiteDrucken(monat, e, texte, {});
            drucker.EndDoc();
        }
        befehl.abschliessen();
        state.PauseTiming();
        platform::gui::druckerNeuStarten();
        state.ResumeTiming();
    }
    state.counters["Blaetter"] = benchmark::Counter(12, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ZwoelfBlaetter)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchUmgebung umgebung("Kalvomir", kHeute);
    QApplication app(argc, argv);
    QFile::copy(QStringLiteral(DORVEX_DATA_DIR "/Feiertag.dci"), umgebung.programm + QStringLiteral("/Feiertag.dci"));
    QFile::copy(QStringLiteral(DORVEX_DATA_DIR "/Astro.dci"), umgebung.programm + QStringLiteral("/Astro.dci"));
    // No printer: the sheets become a PDF in the data folder.
    platform::gui::setDruckerQuelle([] { return QList<platform::gui::DruckerInfo>(); });
    const QString daten = umgebung.daten;
    platform::gui::setPdfOrdnerQuelle([daten] { return daten; });
    return benchmarksAusfuehren(argc, argv);
}
