/*
 * Decides whose entries beside a file count, and checks entries that the family opens or replaces,
 * always through the folder descriptor of an Ort. Owner tests go through zaehlt, which falls back
 * to the keeper rights from hueterRechte. eigeneDatei and eigeneDateiOeffnen turn away links,
 * non-regular files and, where asked, extra names. The warning about world-writable folders is
 * built from two fixed fragments, which ohneOffenenOrdner later finds again to cut it off.
 */
#include "platform/FremdeEintraege.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

struct stat ordnerStand(const Ort& ort)
{
    struct stat o {};
    // An owner of uid_t(-1) marks a folder that could not be looked at, and darfErsetzen then
    // allows the replacement.
    if (ort.fd() < 0 || ::fstat(ort.fd(), &o) != 0)
        o.st_uid = uid_t(-1);
    return o;
}

namespace {

// A disk without owners and rights: FAT and exFAT, by the kernel or through FUSE (the
// mount's type then names it).
bool ohneBesitzer(const QByteArray& ordner)
{
    struct statfs fs {};
    if (::statfs(ordner.constData(), &fs) != 0)
        return false;
    // FAT and exFAT mounted by the kernel are recognised by the superblock magic alone.
    if (fs.f_type == MSDOS_SUPER_MAGIC || fs.f_type == EXFAT_SUPER_MAGIC)
        return true;
    struct stat st {};
    // The FUSE magic does not say which file system is behind it. The mount type is looked up in
    // mountinfo by the folder's device "major:minor", the third field of each line, and the type
    // follows the "-" separator, because the optional fields before it vary in number.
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
            // The first line with the same device decides, e.g. "... 0:53 / /media/s rw - fuseblk
            // ..." gives true.
            return art == "fuseblk" || art == "fuse.fusefat" || art == "fuse.exfat";
        }
    }
    return false;
}

// The opening and the turn of the words that say a folder is open to everybody.
const QString kOffenAnfang = QStringLiteral("In den Ordner »");
// Both fragments are shared by offenerOrdnerText and ohneOffenenOrdner; changing one changes both
// the notice and its removal.
const QString kOffenWende = QStringLiteral("« darf jeder schreiben; ");

}  // namespace

std::optional<Dateirechte> hueterRechte(const Ort& ort, bool ausOrdner)
{
    // The data file itself is its own keeper: no second walk to it.
    const QString daten = ort.imDatenOrdner && ort.nebenDaten ? datenDatei() : QString();
    // For an entry beside the data file in the data folder, the data file's place is examined
    // instead of the entry's own.
    const Ort quelle = daten.isEmpty() ? ort : ortVon(vorhandeneDatei(daten));
    struct stat st {};
    // Rights are read only from a plain file reached without a link. O_PATH opens the entry
    // without reading its content.
    if (!quelle.verknuepfung && quelle.stand(st) == 0 && S_ISREG(st.st_mode)) {
        const Deskriptor fd(quelle.oeffnen(O_PATH));
        if (auto r = rechteLesen(fd.fd()))
            return r;
    }
    // Otherwise, with ausOrdner, the rights a new file in the folder would get; without it, none.
    return ausOrdner ? neueDateiRechte(ort.fd()) : std::nullopt;
}

bool zaehlt(uid_t wer, const Ort& ort)
{
    // Root, the effective user and the folder's owner count at once, without any rights being
    // read.
    if (wer == 0 || wer == ::geteuid() || wer == ordnerStand(ort).st_uid)
        return true;
    const std::optional<Dateirechte> r = hueterRechte(ort);
    return r && darf(wer, *r);
}

bool eigeneDatei(const Ort& ort, const struct stat& st, bool zumSchreiben)
{
    if (!S_ISREG(st.st_mode) || ort.verknuepfung)
        return false;
    // A link or a non-regular file never counts. Only an entry beside data that is to be written
    // into must also have exactly one name and an owner who counts.
    return !ort.nebenDaten || !zumSchreiben || (st.st_nlink == 1 && zaehlt(st.st_uid, ort));
}

int eigeneDateiOeffnen(const Ort& ort, int art, bool einName)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO placed at the name; the FIFO is then turned
    // away as not regular.
    const int fd = ort.oeffnen(art | O_NONBLOCK);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (einName && st.st_nlink != 1))) {
        ::close(fd);
        // errno is set after close, so close cannot overwrite it.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

bool darfErsetzen(const Ort& ort, const struct stat& eintrag)
{
    const struct stat o = ordnerStand(ort);
    const uid_t ich = ::geteuid();
    // An unknown folder owner or a missing sticky bit allows the replacement. With the sticky bit,
    // only root, the entry's owner or the folder's owner may.
    return o.st_uid == uid_t(-1) || !(o.st_mode & S_ISVTX) || ich == 0 || ich == eintrag.st_uid || ich == o.st_uid;
}

QString offenerOrdnerText(const QByteArray& ordner)
{
    struct stat o {};
    // Only a folder writable by others, on a file system with owners, gets the text; a failing
    // stat yields "" as well.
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
    // The start is searched backwards from the turn, together with its leading blank, so the cut
    // removes the blank too: "Fehler. In den Ordner »/x« darf jeder …" becomes "Fehler.". Without
    // the blank, the text stays as it is.
    const qsizetype anfang = wende < 0 ? -1 : text.lastIndexOf(QLatin1Char(' ') + kOffenAnfang, wende);
    if (anfang >= 0)
        text.truncate(anfang);
    return text;
}

}  // namespace platform
