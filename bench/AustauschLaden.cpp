// One load of an exchange file as "Termin(e) laden" does it into an empty list, with the
// progress for the status bar, in a process of its own that ends after it: what a process
// pays once for a load (the first touch of its buffers) counts as the user pays it.
// bench_austauschprozess starts it once per run.
//
//   austausch_laden DATEI
//
// Prints the records taken, the lines refused and the records without room.

#include "platform/Errors.h"
#include "store/Austauschdatei.h"
#include "store/TerminSatz.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: austausch_laden DATEI\n");
        return 2;
    }
    QString status;
    const auto fortschritt = [&status](int prozent) {
        status = QStringLiteral("Termine laden... %1 %").arg(prozent);
    };
    try {
        const store::AustauschInhalt inhalt =
            store::AustauschDateiLesen(QFile::decodeName(argv[1]), store::MaxTermine + 1, fortschritt);
        std::printf("%lld %d %d\n", static_cast<long long>(inhalt.saetze.size()), inhalt.abgewiesen,
                    inhalt.ohnePlatz);
    } catch (const platform::LaufzeitFehler& f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.text()));
        return 1;
    }
    return 0;
}
