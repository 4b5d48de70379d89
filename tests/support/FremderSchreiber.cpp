// Writes or reads a file as another user with the given groups, as a member of a
// shared data folder would (started by tests that run as root):
//   fremder_schreiber UID GID GRUPPEN schreiben DATEI INHALT [SICHERUNG]
//   fremder_schreiber UID GID GRUPPEN lesen DATEI
//   fremder_schreiber UID GID GRUPPEN laden DATEI
//   fremder_schreiber UID GID GRUPPEN anhaengen DATEI ZEILE
//   fremder_schreiber UID GID GRUPPEN speichern DATEI SATZ [SATZ...]
//   fremder_schreiber UID GID GRUPPEN abgleichen DATEI SATZ
//   fremder_schreiber UID GID GRUPPEN zugriff DATEI...
//   fremder_schreiber UID GID GRUPPEN sperren DATEI
//   fremder_schreiber UID GID GRUPPEN zeiten DATEI
//   fremder_schreiber UID GID GRUPPEN schreibschutz DATEI
//   fremder_schreiber UID GID GRUPPEN umbenennen DATEI NEUER_NAME
//   fremder_schreiber UID GID GRUPPEN verlegen ORDNER NEUER_ORDNER
// GRUPPEN are the supplementary groups, separated by commas ("-" for none). A write
// with SICHERUNG copies the old file there just before it is replaced, as the save of
// the appointment file makes its backup. "anhaengen" appends a line. "speichern" loads
// the appointment file as the main window does (a missing file as the first start, with
// an empty list), adds the record and saves it with its backup, replacing only the file it
// loaded, with the file's folder as the data folder; it prints "ersetzt" or "nicht
// ersetzt". Each further SATZ is saved the same way in the
// same run, as by a user who saves again at once (a line for each save). "zugriff" prints
// a line of "r" and "w" for the rights the user has on each file, "-" for a right missing.
// "sperren" takes the lock a write of the file takes, and gives it back. "zeiten" prints
// the file's modification and change time and the clock, in seconds and nanoseconds, as
// this process sees them (under a faked clock). "schreibschutz" prints why the user may not
// write the appointment file DATEI or its folder, as a read-only run tells it. "umbenennen"
// gives DATEI the new name where that is free, as an old-named data file is renamed, and
// prints "umbenannt" or "nicht umbenannt". "verlegen" moves the data files from ORDNER, the
// data folder, to NEUER_ORDNER as the settings dialog does (the INI files are those of
// DORVEX_WINDIR and DORVEX_APPDIR); a move that fails prints why. A read
// prints the content, and
// "(Datei wiederhergestellt)" first where the old content of a write that died came back,
// and the title of any other notice of the file layer likewise. "laden" reads the
// appointment file as the programs load it, in their error trap, and prints each box that
// this shows whole: its style, a tab, its title, a tab and its text, and then the record
// separator (0x1E). "abgleichen" loads the appointment file and saves it with the record
// added as the main window's save does: where another version lies there by then, its
// records with the record added; it runs in the programs' error trap, prints each box as
// "laden" does and then "ersetzt" or "nicht ersetzt".
// Environment, for the tests of a write's steps:
//   FREMDER_SCHREIBER_HALT=N          the process kills itself at step N of a rewrite in place
//   FREMDER_SCHREIBER_HALT_SICHERUNG=N  the same in the rewrite in place of the backup
//   FREMDER_SCHREIBER_FEHLER=N:E      step N of a rewrite in place fails with errno E
//   FREMDER_SCHREIBER_PRUEFEN_WIRFT=1 the write's check throws
//   FREMDER_SCHREIBER_HALTEN=N        with FREMDER_SCHREIBER_WARTEN=P: at step N of a rewrite in place
//                                     it makes P.bereit and waits for P.weiter
//   FREMDER_SCHREIBER_DATEN=D         D is the data file, its folder the data folder
//   FREMDER_SCHREIBER_UMASK=M         the octal umask of the process
//   FREMDER_SCHREIBER_WARTEZEIT=MS    how long a lock held elsewhere is waited for
//   FREMDER_SCHREIBER_WARTEN=P        "speichern" and "abgleichen" make P.geladen once they
//                                     have loaded (the first of several saves) and wait for P.los;
//                                     inside the write, under the lock,
//                                     it makes P.bereit and waits for P.weiter; every
//                                     command makes P.wartet when it has to wait for a
//                                     lock held elsewhere
// Exit code 0 when done, 2 when the change of user is refused, 3 when the file operation
// fails (printing the error's number and text), 4 when "speichern" replaced nothing.

#include "library/Fehlerfalle.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/FileLock.h"
#include "platform/DateiSchreiben.h"
#include "platform/TextFile.h"
#include "store/DatenOrdnerVerlegen.h"
#include "store/DatenPfade.h"
#include "store/TerminDatei.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray umgebung(const char* name)
{
    return qgetenv(name);
}

// Makes the file `name` and waits until `warten` exists, which the test makes.
void zeigenUndWarten(const QString& name, const QString& warten)
{
    QFile(name).open(QIODevice::WriteOnly);
    while (!QFile::exists(warten))
        QThread::msleep(5);
}

// Each box that the program shows is printed whole (see "laden").
void boxenDrucken()
{
    platform::setDialogBackend([](const platform::DialogAnfrage& a) {
        std::printf("%d\t%s\t%s\x1e", a.stil, a.titel.toUtf8().constData(), a.text.toUtf8().constData());
        platform::DialogAntwort antwort;
        antwort.knopf = platform::vorgabeKnopf(a.stil);
        return antwort;
    });
}

// The steps of a rewrite in place of `datei` and of its backup `sicherung`.
void schritteEinrichten(const QString& datei, const QString& sicherung, const QString& warten)
{
    const QByteArray halt = umgebung("FREMDER_SCHREIBER_HALT");
    const QByteArray haltSicherung = umgebung("FREMDER_SCHREIBER_HALT_SICHERUNG");
    const QByteArray halten = umgebung("FREMDER_SCHREIBER_HALTEN");
    const QList<QByteArray> fehler = umgebung("FREMDER_SCHREIBER_FEHLER").split(':');
    platform::setUmschreibHaken([=](platform::Umschreibschritt s, const QString& pfad) {
        const QByteArray& stelle = pfad == datei ? halt : pfad == sicherung ? haltSicherung : QByteArray();
        if (!stelle.isEmpty() && int(s) == stelle.toInt())
            ::raise(SIGKILL);
        if (pfad == datei && !halten.isEmpty() && int(s) == halten.toInt())
            zeigenUndWarten(warten + ".bereit", warten + ".weiter");
        if (pfad == datei && fehler.size() == 2 && int(s) == fehler[0].toInt())
            return fehler[1].toInt();
        return 0;
    });
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6)
        return 1;
    const uid_t uid = uid_t(std::strtoul(argv[1], nullptr, 10));
    const gid_t gid = gid_t(std::strtoul(argv[2], nullptr, 10));
    QList<gid_t> gruppen;
    if (std::strcmp(argv[3], "-") != 0) {
        for (const QByteArray& g : QByteArray(argv[3]).split(','))
            gruppen.append(gid_t(g.toULong()));
    }
    const pid_t test = ::getppid();
    if (::setgroups(size_t(gruppen.size()), gruppen.constData()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
        std::fprintf(stderr, "Benutzerwechsel verweigert: %s\n", std::strerror(errno));
        return 2;
    }
    // It ends with the test that started it (a killed test would leave it waiting for
    // its files, as a user the test's end removes); the change of user cleared this.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != test)
        return 1;
    // What the file layer tells the user (a restored file, a record read, a backup passed
    // over) comes first in the output, by its title.
    platform::setDialogBackend([](const platform::DialogAnfrage& a) {
        std::printf("(%s)", a.titel.toUtf8().constData());
        platform::DialogAntwort antwort;
        antwort.knopf = platform::vorgabeKnopf(a.stil);
        return antwort;
    });
    platform::setDateiHinweis([](const QString& text, const QString& titel, const QString&) {
        platform::Hinweis(text, platform::vbExclamation, titel);
    });
    if (const QByteArray maske = umgebung("FREMDER_SCHREIBER_UMASK"); !maske.isEmpty())
        ::umask(mode_t(maske.toUInt(nullptr, 8)));
    if (const QByteArray wartezeit = umgebung("FREMDER_SCHREIBER_WARTEZEIT"); !wartezeit.isEmpty())
        platform::DateiSperre::setWartezeit(wartezeit.toInt());
    const QString datei = QString::fromLocal8Bit(argv[5]);
    const QString warten = QString::fromLocal8Bit(umgebung("FREMDER_SCHREIBER_WARTEN"));
    const std::string befehl = argv[4];
    if (const QString daten = QString::fromLocal8Bit(umgebung("FREMDER_SCHREIBER_DATEN")); !daten.isEmpty())
        platform::setDatenOrdner(QFileInfo(daten).absolutePath(), daten);
    if (!warten.isEmpty()) {
        platform::DateiSperre::setWarteMelden([warten](const QString&, bool wartet) {
            if (wartet)
                QFile(warten + ".wartet").open(QIODevice::WriteOnly);
        });
    }
    try {
        if (befehl == "lesen") {
            const QByteArray inhalt = platform::dateiBytesLesen(datei);
            std::fwrite(inhalt.constData(), 1, size_t(inhalt.size()), stdout);
            return 0;
        }
        if (befehl == "laden") {
            boxenDrucken();
            library::Fehlerfalle(QStringLiteral("Es ist ein Fehler beim Laden der Termine aufgetreten."))
                .schritt([&] { store::TerminDateiLesen(datei); }, QStringLiteral("Die Termine wurden nicht geladen."));
            return 0;
        }
        if (befehl == "zugriff") {
            for (int i = 5; i < argc; ++i)
                std::printf("%s%s\n", ::access(argv[i], R_OK) == 0 ? "r" : "-", ::access(argv[i], W_OK) == 0 ? "w" : "-");
            return 0;
        }
        if (befehl == "schreibschutz") {
            std::printf("%s", store::SchreibschutzText(QFileInfo(datei).absolutePath(), datei).toUtf8().constData());
            return 0;
        }
        if (befehl == "sperren") {
            const platform::DateiSperre sperre(datei);
            return 0;
        }
        if (befehl == "zeiten") {
            struct stat st {};
            timespec jetzt {};
            if (::stat(argv[5], &st) != 0 || ::clock_gettime(CLOCK_REALTIME, &jetzt) != 0)
                return 3;
            std::printf("%lld.%09ld %lld.%09ld %lld.%09ld\n", (long long)st.st_mtim.tv_sec, st.st_mtim.tv_nsec,
                        (long long)st.st_ctim.tv_sec, st.st_ctim.tv_nsec, (long long)jetzt.tv_sec, jetzt.tv_nsec);
            return 0;
        }
        if (befehl == "blicken") {
            // As the resident reminder: a load, then a look at each of the lines of standard
            // input, what each found printed on a line of its own.
            store::TerminDateiStand bekannt;
            try {
                store::TerminDateiLesen(datei, &bekannt);
            } catch (const platform::LaufzeitFehler&) {
            }
            store::TerminDateiWache wache;
            wache.setzen(bekannt);
            static const char* const arten[] = {"Bekannt", "Fehlt", "Leer", "Andere", "NichtLesbar"};
            for (char zeile[64]; std::fgets(zeile, sizeof zeile, stdin);) {
                std::printf("%s\n", arten[int(wache.blicken(datei).art)]);
                std::fflush(stdout);
            }
            return 0;
        }
        if (argc < 7)
            return 1;
        if (befehl == "speichern") {
            // As the main window does: the file's folder is the data folder.
            platform::setDatenOrdner(QFileInfo(datei).absolutePath(), datei);
            bool alle = true;
            for (int satz = 6; satz < argc; ++satz) {
                if (satz > 6)
                    std::printf("\n");
                // A missing file is a first start, with an empty list.
                store::TerminDateiStand bekannt;
                store::TerminDateiInhalt inhalt;
                if (QFileInfo::exists(datei))
                    inhalt = store::TerminDateiLesen(datei, &bekannt);
                if (!warten.isEmpty() && satz == 6) {
                    zeigenUndWarten(warten + ".geladen", warten + ".los");
                    platform::setSchreibFehler([warten](const QString&) {
                        zeigenUndWarten(warten + ".bereit", warten + ".weiter");
                        return 0;
                    });
                }
                inhalt.saetze.append(QString::fromLocal8Bit(argv[satz]));
                const bool ersetzt = store::TerminDateiErsetzen(datei, inhalt.saetze, bekannt).ersetzt;
                std::printf(ersetzt ? "ersetzt" : "nicht ersetzt");
                std::fflush(stdout);
                alle = alle && ersetzt;
            }
            return alle ? 0 : 4;
        }
        if (befehl == "abgleichen") {
            boxenDrucken();
            platform::setDatenOrdner(QFileInfo(datei).absolutePath(), datei);
            store::TerminDateiStand bekannt;
            const store::TerminDateiInhalt inhalt = store::TerminDateiLesen(datei, &bekannt);
            if (!warten.isEmpty())
                zeigenUndWarten(warten + ".geladen", warten + ".los");
            const QString satz = QString::fromLocal8Bit(argv[6]);
            const auto fassung = [&](const store::TerminDateiInhalt* andere) -> std::optional<QStringList> {
                QStringList saetze = andere ? andere->saetze : inhalt.saetze;
                saetze.append(satz);
                return saetze;
            };
            bool ersetzt = false;
            library::Fehlerfalle(QStringLiteral("Es ist ein Fehler beim Speichern der Termine aufgetreten."))
                .schritt([&] { ersetzt = store::TerminDateiErsetzen(datei, bekannt, fassung).ersetzt; },
                         QStringLiteral("Die Termine wurden nicht gespeichert:"));
            std::printf(ersetzt ? "ersetzt" : "nicht ersetzt");
            return ersetzt ? 0 : 4;
        }
        if (befehl == "umbenennen") {
            std::printf(platform::umbenennenOhneErsetzen(datei, QString::fromLocal8Bit(argv[6])) ? "umbenannt"
                                                                                                   : "nicht umbenannt");
            return 0;
        }
        if (befehl == "verlegen") {
            platform::setDatenOrdner(datei, datei + QStringLiteral("/Dorvex.DzD"));
            const store::VerlegenErgebnis e = store::DatenOrdnerVerlegen(datei, QString::fromLocal8Bit(argv[6]));
            std::printf("%s", e.ursache.toUtf8().constData());
            return e.verlegt ? 0 : 3;
        }
        if (befehl == "anhaengen") {
            platform::dateiZeilenAnhaengen(datei, {QString::fromLocal8Bit(argv[6])});
            return 0;
        }
        if (befehl != "schreiben")
            return 1;
        const QByteArray inhalt(argv[6]);
        const QString sicherung = argc > 7 ? QString::fromLocal8Bit(argv[7]) : QString();
        schritteEinrichten(datei, sicherung, warten);
        platform::Schreibauftrag auftrag{.sicherung = sicherung, .pruefen = {}};
        if (!umgebung("FREMDER_SCHREIBER_PRUEFEN_WIRFT").isEmpty())
            auftrag.pruefen = [] { platform::fehler(platform::ErrPfadZugriff, QStringLiteral("Prüfung")); };
        platform::dateiBytesSchreiben(datei, inhalt, auftrag);
        return 0;
    } catch (const platform::LaufzeitFehler& f) {
        std::printf("%d\t%s", f.nummer(), f.text().toUtf8().constData());
        return 3;
    }
}
