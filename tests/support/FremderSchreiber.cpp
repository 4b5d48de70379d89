// Writes or reads a file as another user with the given groups, as a member of a
// shared data folder would (started by tests that run as root):
//   fremder_schreiber UID GID GRUPPEN schreiben DATEI INHALT [SICHERUNG]
//   fremder_schreiber UID GID GRUPPEN lesen DATEI
// GRUPPEN are the supplementary groups, separated by commas ("-" for none). A write
// with SICHERUNG copies the old file there just before it is replaced, as the save of
// the appointment file makes its backup. Exit code 0 when done (a read prints the
// content), 2 when the change of user is refused, 3 when the file operation fails
// (printing the error's number and text).

#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdio>
#include <cstring>
#include <grp.h>
#include <unistd.h>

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
    if (::setgroups(size_t(gruppen.size()), gruppen.constData()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
        std::fprintf(stderr, "Benutzerwechsel verweigert: %s\n", std::strerror(errno));
        return 2;
    }
    const QString datei = QString::fromLocal8Bit(argv[5]);
    try {
        if (std::strcmp(argv[4], "lesen") == 0) {
            const QByteArray inhalt = platform::dateiBytesLesen(datei);
            std::fwrite(inhalt.constData(), 1, size_t(inhalt.size()), stdout);
            return 0;
        }
        if (std::strcmp(argv[4], "schreiben") != 0 || argc < 7)
            return 1;
        const QByteArray inhalt(argv[6]);
        const QString sicherung = argc > 7 ? QString::fromLocal8Bit(argv[7]) : QString();
        platform::dateiBytesSchreiben(datei, inhalt, {.sicherung = sicherung});
        return 0;
    } catch (const platform::LaufzeitFehler& f) {
        std::printf("%d\t%s", f.nummer(), f.text().toUtf8().constData());
        return 3;
    }
}
