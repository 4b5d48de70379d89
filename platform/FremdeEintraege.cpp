#include "platform/FremdeEintraege.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

struct stat ordnerStand(const Ort& ort)
{
    struct stat o {};
    if (ort.fd() < 0 || ::fstat(ort.fd(), &o) != 0)
        o.st_uid = uid_t(-1);
    return o;
}

// A disk without owners and rights: FAT and exFAT, by the kernel or through FUSE (the
// mount's type then names it).
bool ohneBesitzer(const QByteArray& ordner)
{
    struct statfs fs {};
    if (::statfs(ordner.constData(), &fs) != 0)
        return false;
    if (fs.f_type == MSDOS_SUPER_MAGIC || fs.f_type == EXFAT_SUPER_MAGIC)
        return true;
    struct stat st {};
    if (fs.f_type != FUSE_SUPER_MAGIC || ::stat(ordner.constData(), &st) != 0)
        return false;
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    const QByteArray geraet = QByteArray::number(major(st.st_dev)) + ':' + QByteArray::number(minor(st.st_dev));
    for (const QByteArray& zeile : mounts.readAll().split('\n')) {
        const QList<QByteArray> felder = zeile.split(' ');
        const qsizetype trenner = felder.indexOf("-");
        if (felder.size() > 2 && felder[2] == geraet && trenner > 0 && trenner + 1 < felder.size()) {
            const QByteArray& art = felder[trenner + 1];
            return art == "fuseblk" || art == "fuse.fusefat" || art == "fuse.exfat";
        }
    }
    return false;
}

// The opening and the turn of the words that say a folder is open to everybody.
const QString kOffenAnfang = QStringLiteral("In den Ordner »");
const QString kOffenWende = QStringLiteral("« darf jeder schreiben; ");

}  // namespace

std::optional<Dateirechte> hueterRechte(const Ort& ort, bool ausOrdner)
{
    // The data file itself is its own keeper: no second walk to it.
    const QString daten = ort.imDatenOrdner && ort.nebenDaten ? datenDatei() : QString();
    const Ort quelle = daten.isEmpty() ? ort : ortVon(vorhandeneDatei(daten));
    struct stat st {};
    if (!quelle.verknuepfung && quelle.stand(st) == 0 && S_ISREG(st.st_mode)) {
        const Deskriptor fd(quelle.oeffnen(O_PATH));
        if (auto r = rechteLesen(fd.fd()))
            return r;
    }
    return ausOrdner ? neueDateiRechte(ort.fd()) : std::nullopt;
}

bool zaehlt(uid_t wer, const Ort& ort)
{
    if (wer == 0 || wer == ::geteuid() || wer == ordnerStand(ort).st_uid)
        return true;
    const std::optional<Dateirechte> r = hueterRechte(ort);
    return r && darf(wer, *r);
}

bool eigeneDatei(const Ort& ort, const struct stat& st, bool zumSchreiben)
{
    if (!S_ISREG(st.st_mode) || ort.verknuepfung)
        return false;
    return !ort.nebenDaten || !zumSchreiben || (st.st_nlink == 1 && zaehlt(st.st_uid, ort));
}

int eigeneDateiOeffnen(const Ort& ort, int art, bool einName)
{
    const int fd = ort.oeffnen(art | O_NONBLOCK);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (einName && st.st_nlink != 1))) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

bool darfErsetzen(const Ort& ort, const struct stat& eintrag)
{
    const struct stat o = ordnerStand(ort);
    const uid_t ich = ::geteuid();
    return o.st_uid == uid_t(-1) || !(o.st_mode & S_ISVTX) || ich == 0 || ich == eintrag.st_uid || ich == o.st_uid;
}

QString offenerOrdnerText(const QByteArray& ordner)
{
    struct stat o {};
    if (::stat(ordner.constData(), &o) != 0 || !(o.st_mode & S_IWOTH) || ohneBesitzer(ordner))
        return {};
    const QString name = QFile::decodeName(ordner);
    return kOffenAnfang + name + kOffenWende
           + QStringLiteral("so kann jeder Benutzer dieses Rechners Einträge hineinstellen, die das Speichern "
                            "aufhalten. Für geteilte Termine taugt ein Ordner der Gruppe, die sie teilt: »chgrp GRUPPE ")
           + name + QStringLiteral("« und »chmod 2770 ") + name + QStringLiteral("«.");
}

QString ohneOffenenOrdner(QString text)
{
    // The words stand last, after a blank.
    const qsizetype wende = text.lastIndexOf(kOffenWende);
    const qsizetype anfang = wende < 0 ? -1 : text.lastIndexOf(QLatin1Char(' ') + kOffenAnfang, wende);
    if (anfang >= 0)
        text.truncate(anfang);
    return text;
}

QString rechtGeber(uid_t besitzer)
{
    const QString verwalter = QStringLiteral("der Verwalter des Rechners (root)");
    return besitzer == 0 ? verwalter : QStringLiteral("»") + benutzerName(besitzer) + QStringLiteral("« oder ") + verwalter;
}

QString leserechtGeben(uid_t besitzer)
{
    return LeserechtGeben + rechtGeber(besitzer) + QStringLiteral(" geben.");
}

QString verknuepfungNichtGefolgt(const Ort& ort)
{
    const QString link = QFile::decodeName(ort.link);
    const QString wer = QStringLiteral("»") + benutzerName(ort.linkBesitzer) + QStringLiteral("«");
    const QString ziel = QFile::decodeName(ort.ziel);
    QString grund;
    switch (ort.grund) {
    case Ort::Grund::Fremd: {
        // Those whose links count, each named once: the user, root and the folder's owner.
        struct stat o {};
        ::stat(QFile::encodeName(QFileInfo(link).path()).constData(), &o);
        const uid_t ich = ::geteuid();
        QStringList zaehlen;
        if (o.st_uid != ich)
            zaehlen << QStringLiteral("Ihnen");
        if (ich != 0 && o.st_uid != 0)
            zaehlen << QStringLiteral("root");
        zaehlen << (o.st_uid == ich ? QStringLiteral("Ihnen")
                    : o.st_uid == 0 ? QStringLiteral("root")
                                    : QStringLiteral("»") + benutzerName(o.st_uid) + QStringLiteral("«"))
                       + QStringLiteral(", dem Besitzer ihres Ordners");
        grund = QStringLiteral("sie gehört ")
                + (zaehlen.size() == 1 ? QStringLiteral("nicht ") + zaehlen.first()
                                       : QStringLiteral("weder ") + zaehlen.join(QStringLiteral(" noch ")));
        break;
    }
    case Ort::Grund::Weg:
        grund = QStringLiteral("ihr Weg führt zu keiner Datei, die ") + wer + QStringLiteral(" erreichen darf");
        break;
    case Ort::Grund::Ordner:
        grund = wer + QStringLiteral(" darf im Ordner »") + QFile::decodeName(ort.ordner)
                + QStringLiteral("« keine Dateien anlegen");
        break;
    case Ort::Grund::Datei:
        grund = wer + QStringLiteral(" darf »") + QFile::decodeName(ort.voll) + QStringLiteral("« nicht schreiben");
        break;
    }
    return QStringLiteral("»") + link + QStringLiteral("« ist eine Verknüpfung von ") + wer + QStringLiteral(" auf »")
           + ziel + QStringLiteral("«, ") + VerknuepfungNichtGefolgt + QStringLiteral(": ") + grund
           + QStringLiteral(". Die Daten liegen dort, wohin sie führt; die Verknüpfung bleibt, wie sie ist. Richten "
                            "kann das ")
           + rechtGeber(ort.linkBesitzer) + QStringLiteral(".");
}

QString fremderEintrag(const Ort& ort, const struct stat& st, const QString& dazu)
{
    QString art = QStringLiteral("eine Datei");
    if (S_ISLNK(st.st_mode)) {
        art = QStringLiteral("eine Verknüpfung auf »") + QFile::decodeName(ort.linkText()) + QStringLiteral("«");
    } else if (S_ISDIR(st.st_mode)) {
        art = QStringLiteral("ein Ordner");
    } else if (S_ISFIFO(st.st_mode)) {
        art = QStringLiteral("eine Pipe");
    } else if (S_ISSOCK(st.st_mode)) {
        art = QStringLiteral("ein Socket");
    } else if (!S_ISREG(st.st_mode)) {
        art = QStringLiteral("ein Gerät");
    } else if (st.st_nlink > 1) {
        art = QStringLiteral("ein zweiter Name einer anderen Datei");
    }
    const struct stat o = ordnerStand(ort);
    const bool klebrig = o.st_uid == uid_t(-1) || (o.st_mode & S_ISVTX);
    const QString wer = klebrig ? QStringLiteral("nur »") + benutzerName(st.st_uid)
                                      + QStringLiteral("« oder der Besitzer des Ordners, »") + benutzerName(o.st_uid)
                                      + QStringLiteral("«")
                                : QStringLiteral("jeder, der in den Ordner »") + QFile::decodeName(ort.ordner)
                                      + QStringLiteral("« schreiben darf");
    const QString offen = offenerOrdnerText(ort.ordner);
    return QStringLiteral("»") + QFile::decodeName(ort.voll) + QStringLiteral("« ist ") + art + QStringLiteral(" von »")
           + benutzerName(st.st_uid) + QStringLiteral("«") + dazu + QStringLiteral(". ") + EintragEntfernen
           + QStringLiteral(" den Eintrag ") + wer + QStringLiteral(".")
           + (offen.isEmpty() ? QString() : QStringLiteral(" ") + offen);
}

}  // namespace platform
