// "Termin(e) laden" of an exchange file as a whole process: each run starts austausch_laden
// (bench/AustauschLaden.cpp) anew, which loads the file and ends. What a process pays once
// for a load, such as the first touch of its buffers' pages, shows here; a benchmark that
// loads again and again in one process does not see it. The time is the CPU time of the
// child (user and system, from wait4); its wall time, minor page faults and peak memory
// are counters. Files: 3,000, 30,000 and 300,000 records (a third yearly birthdays with an
// age, a third every 14 days, a third one-time with an advance warning: the records that
// bench/termine-erzeugen.py writes, without the header) and 64 MiB of random bytes
// without a line break.
//
//   build/bench/bench_austauschprozess [--lader=PROGRAMM] [benchmark options]
//
// --lader times another build's austausch_laden on the same files, for a comparison.

#include "bench/BenchAusfuehren.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kListenPlatz = 30001;  // an empty list takes this many records
constexpr int kOhneZeilenumbruch = 0;

QString g_lader;
QTemporaryDir* g_ordner = nullptr;

QByteArray saetzeErzeugen(int n)
{
    const QDate beginn(2026, 1, 1);
    const auto feld = [](const QString& text, int breite) {
        return text.leftJustified(breite, QLatin1Char(' '), true);
    };
    const auto satz = [&](QDate tag, const QString& von, const QString& zyklus, const QString& meldung) {
        return tag.toString(QStringLiteral("yyyyMMdd")) + feld(von, 4) + feld(QStringLiteral("-"), 4)
               + feld(QStringLiteral("-"), 10) + feld(zyklus, 4) + feld(QStringLiteral("Alle"), 7) + meldung;
    };
    QStringList saetze;
    saetze.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QDate d = beginn.addDays((qint64(i) * 7919) % 1096);
        const QString nr = QString::number(i);
        switch (i % 3) {
        case 0: {
            const QDate tag = QDate::isValid(2026, d.month(), d.day()) ? QDate(2026, d.month(), d.day())
                                                                        : QDate(2028, d.month(), d.day());
            const QString geburt = d.toString(QStringLiteral("dd.MM.")) + QString::number(1950 + i % 60);
            saetze.append(satz(tag, "7T", "1J", "Geburtstag " + nr + ": {diffja2:" + geburt + "} Jahre"));
            break;
        }
        case 1:
            saetze.append(satz(d, "2T", "14T", "Zweiwoechentlich " + nr + ", noch {diffta:}"));
            break;
        default:
            saetze.append(satz(d, QString::number(1 + i % 60) + "T", "-", "Termin " + nr + " beim Zahnarzt"));
        }
    }
    // In date order, as the main window writes them.
    const auto schluessel = [](const QString& s) { return s.left(8) + s.mid(37); };
    std::stable_sort(saetze.begin(), saetze.end(),
                     [&](const QString& a, const QString& b) { return schluessel(a) < schluessel(b); });
    QByteArray bytes;
    for (const QString& s : saetze)
        bytes += s.toLatin1() + "\r\n";
    return bytes;
}

QByteArray ohneZeilenumbruchErzeugen()
{
    QByteArray bytes(64 << 20, Qt::Uninitialized);
    QRandomGenerator z(3);
    for (char& c : bytes)
        c = char(0x20 + z.bounded(0xD0));
    return bytes;
}

QString dateiPfad(int saetze)
{
    return g_ordner->filePath(saetze == kOhneZeilenumbruch ? QStringLiteral("ohne-zeilenumbruch.pe$")
                                                           : QStringLiteral("austausch-%1.pe$").arg(saetze));
}

// What austausch_laden prints for the file.
QByteArray erwartet(int saetze)
{
    if (saetze == kOhneZeilenumbruch)
        return "0 1 0\n";
    return QByteArray::number(std::min(saetze, kListenPlatz)) + " 0 "
           + QByteArray::number(std::max(0, saetze - kListenPlatz)) + "\n";
}

bool dateiSchreiben(int saetze)
{
    QFile f(dateiPfad(saetze));
    return f.open(QIODevice::WriteOnly)
           && f.write(saetze == kOhneZeilenumbruch ? ohneZeilenumbruchErzeugen() : saetzeErzeugen(saetze)) >= 0;
}

double sekunden(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

void laden(benchmark::State& state, int saetze)
{
    const QByteArray lader = QFile::encodeName(g_lader);
    const QByteArray datei = QFile::encodeName(dateiPfad(saetze));
    const QByteArray ausgabe = QFile::encodeName(g_ordner->filePath(QStringLiteral("ausgabe.txt")));
    char* const argv[] = {const_cast<char*>(lader.constData()), const_cast<char*>(datei.constData()), nullptr};
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    posix_spawn_file_actions_addopen(&aktionen, 1, ausgabe.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    double wand = 0, fehler = 0, spitze = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (const int e = posix_spawn(&pid, lader.constData(), &aktionen, nullptr, argv, environ)) {
            state.SkipWithError(("Kann " + lader + " nicht starten: " + std::strerror(e)).constData());
            break;
        }
        int status = 0;
        rusage verbrauch{};
        if (wait4(pid, &status, 0, &verbrauch) != pid) {
            state.SkipWithError(("Kann nicht auf " + lader + " warten: " + std::strerror(errno)).constData());
            break;
        }
        wand += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(sekunden(verbrauch.ru_utime) + sekunden(verbrauch.ru_stime));
        fehler += double(verbrauch.ru_minflt);
        spitze = std::max(spitze, double(verbrauch.ru_maxrss) / 1024.0);
        QFile f(QFile::decodeName(ausgabe));
        const QByteArray gedruckt = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || gedruckt != erwartet(saetze)) {
            state.SkipWithError(("Falsches Ergebnis: " + gedruckt.trimmed() + ", erwartet "
                                 + erwartet(saetze).trimmed())
                                    .constData());
            break;
        }
    }
    posix_spawn_file_actions_destroy(&aktionen);
    state.counters["Wand_ms"] = benchmark::Counter(wand * 1000, benchmark::Counter::kAvgIterations);
    state.counters["Seitenfehler"] = benchmark::Counter(fehler, benchmark::Counter::kAvgIterations);
    state.counters["Spitze_MiB"] = spitze;
}

// range(0): the number of records.
void BM_AustauschProzess(benchmark::State& state)
{
    laden(state, int(state.range(0)));
}
BENCHMARK(BM_AustauschProzess)->Arg(3000)->Arg(30000)->Arg(300000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AustauschProzessOhneZeilenumbruch(benchmark::State& state)
{
    laden(state, kOhneZeilenumbruch);
}
BENCHMARK(BM_AustauschProzessOhneZeilenumbruch)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    g_lader = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/austausch_laden");
    int rest = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--lader=", 8) == 0)
            g_lader = QFile::decodeName(argv[i] + 8);
        else
            argv[rest++] = argv[i];
    }
    argc = rest;
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!QFileInfo(g_lader).isExecutable()) {
        std::fprintf(stderr, "%s fehlt; zuerst bauen: bash scripts/build.sh austausch_laden\n", qPrintable(g_lader));
        return 1;
    }
    QTemporaryDir ordner;
    g_ordner = &ordner;
    // The files are made by a child of their own: a child started later counts this
    // process's peak memory as its own (the kernel carries it over the exec).
    const pid_t schreiber = fork();
    if (schreiber == 0) {
        bool ok = true;
        for (int saetze : {3000, 30000, 300000, kOhneZeilenumbruch})
            ok = ok && dateiSchreiben(saetze);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    if (schreiber < 0 || waitpid(schreiber, &status, 0) != schreiber || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "Kann die Austauschdateien in %s nicht schreiben\n", qPrintable(ordner.path()));
        return 1;
    }
    return gewaehlteBenchmarksAusfuehren();
}
