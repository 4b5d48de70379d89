// The save of a member who may not replace the appointment file (another user's, whose
// group he is not in), as the main window saves: the check whether another station saved
// meanwhile, then the file rewritten in place, with the copy of its old content beside it
// and the backup, at 3,000, 30,000 and 300,000 records. Each save runs in a
// child process as an unprivileged user, and the CPU time of that process counts. Needs
// root, which may change the user. The users are those of the tests of shared folders
// (tests/support/testbenutzer.sh); their ids alone do, where the entries are missing.

#include "bench/BenchAusfuehren.h"
#include "store/TerminDatei.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The owner of the file, and the one who saves, in none of the owner's groups.
constexpr uid_t kBesitzer = 47001;
constexpr uid_t kSchreiber = 47004;

// Runs `tun` in a child process as the user, without supplementary groups: its exit code
// (2 where the change of user was refused, 3 where `tun` threw), or -1 where it was killed.
// With `verbraucht`, the child's use of the machine.
int alsBenutzer(uid_t wer, const std::function<bool()>& tun, struct rusage* verbraucht = nullptr)
{
    const pid_t kind = ::fork();
    if (kind == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(wer) != 0 || ::setuid(wer) != 0)
            ::_exit(2);
        try {
            ::_exit(tun() ? 0 : 4);
        } catch (...) {
            ::_exit(3);
        }
    }
    int status = 0;
    struct rusage r {};
    if (kind < 0 || ::wait4(kind, &status, 0, &r) != kind)
        return -1;
    if (verbraucht)
        *verbraucht = r;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

QStringList saetze(int n)
{
    QStringList s;
    s.reserve(n);
    for (int i = 0; i < n; ++i)
        s.append(QStringLiteral("2026%1%2-   -   -         -   Alle   Termin Nummer %3 mit einem Text wie im Alltag")
                     .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                     .arg(i));
    return s;
}

void BM_SpeichernImOrt(benchmark::State& state)
{
    if (::geteuid() != 0) {
        state.SkipWithError("nur als root: der Schreiber ist ein anderer Benutzer");
        return;
    }
    QTemporaryDir ordner;
    ::chmod(QFile::encodeName(ordner.path()).constData(), 0777);
    const QString pfad = ordner.path() + QStringLiteral("/Dorvex.DzD");
    const QByteArray datei = QFile::encodeName(pfad);
    QStringList alle = saetze(int(state.range(0)));
    const QStringList vorher = alle.mid(0, alle.size() - 1);
    // The file as its owner's saves leave it, opened to everyone to write: its lock then
    // opens to everyone who may write the file, as the family makes it.
    if (alsBenutzer(kBesitzer, [&] {
               store::TerminDateiSchreiben(pfad, vorher);
               return ::chmod(datei.constData(), 0666) == 0 && store::TerminDateiSchreiben(pfad, vorher).vorhanden;
           }) != 0) {
        state.SkipWithError("Der Besitzer kann die Datei nicht anlegen.");
        return;
    }
    const QByteArray inhalt = [&] {
        QFile f(pfad);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    double benutzer = 0, kern = 0;
    for (auto _ : state) {
        QFile::remove(ordner.path() + QStringLiteral("/Dorvex.BAK"));
        {
            QFile f(pfad);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(inhalt);
        }
        if (::chown(datei.constData(), kBesitzer, kBesitzer) != 0 || ::chmod(datei.constData(), 0666) != 0) {
            state.SkipWithError("Die Datei bekommt ihren Besitzer nicht.");
            return;
        }
        // As the main window knows the file from its load.
        const store::TerminDateiStand bekannt = store::TerminDateiStandLesen(pfad);
        struct rusage verbraucht {};
        const int ausgang = alsBenutzer(
            kSchreiber, [&] { return store::TerminDateiErsetzen(pfad, alle, bekannt).ersetzt; }, &verbraucht);
        if (ausgang != 0) {
            state.SkipWithError(ausgang == 2   ? "Der Wechsel des Benutzers wird verweigert."
                                : ausgang == 4 ? "Das Speichern im Kindprozess hat nichts geschrieben."
                                               : "Das Speichern im Kindprozess ist gescheitert.");
            return;
        }
        struct stat st {};
        ::stat(datei.constData(), &st);
        if (st.st_uid != kBesitzer) {
            state.SkipWithError("Die Datei wurde ersetzt, nicht an ihrem Ort umgeschrieben.");
            return;
        }
        const auto sekunden = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        state.SetIterationTime(sekunden(verbraucht.ru_utime) + sekunden(verbraucht.ru_stime));
        benutzer += sekunden(verbraucht.ru_utime);
        kern += sekunden(verbraucht.ru_stime);
    }
    // The program's own share and the kernel's (writing and syncing), per save.
    state.counters["Benutzer_ms"] = benchmark::Counter(benutzer * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["Kern_ms"] = benchmark::Counter(kern * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["MB"] = double(inhalt.size()) / 1e6;
}
BENCHMARK(BM_SpeichernImOrt)->Arg(3000)->Arg(30000)->Arg(300000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return benchmarksAusfuehren(argc, argv);
}
