/*
 * Builds the German sentences of each refusal. The static factories of Abweisung take an Ort and
 * the stat or errno the caller found, query the file system again where needed (access, stat,
 * rights of the folder, user and group names), and join the pieces into one text tagged with its
 * Ursache. Helpers in the anonymous namespace supply the shared parts: names in »«, rights as a
 * listing shows them, who may grant a right, and the sentence around a lock. tip() depends on the
 * Ursache alone, so a text wrapped through umgeben keeps its tip. The texts depend on the calling
 * user at the moment of the call, since many checks use access and geteuid.
 */
#include "platform/Abweisung.h"

#include "platform/Dateiort.h"
#include "platform/Dateirechte.h"
#include "platform/Deskriptor.h"
#include "platform/FremdeEintraege.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

QString genannt(const QString& name)
{
    // Every name in the texts is put in »«, so a path with spaces or a trailing dot stays readable
    // inside a sentence.
    return QStringLiteral("»") + name + QStringLiteral("«");
}

QString benutzerGenannt(uid_t wer)
{
    return genannt(benutzerName(wer));
}

// The rights as a listing shows them ("-rw-rw----", "drwxrws---"), with "+" where an ACL
// grants more.
QString rechteZeichen(const Dateirechte& r, bool ordner)
{
    QString zeichen = ordner ? QStringLiteral("d") : QStringLiteral("-");
    const mode_t m = r.modus;
    const auto klasse = [&](mode_t lesen, mode_t schreiben, mode_t ausfuehren, mode_t besonders, QChar mitX,
                            QChar ohneX) {
        zeichen += (m & lesen) ? QLatin1Char('r') : QLatin1Char('-');
        zeichen += (m & schreiben) ? QLatin1Char('w') : QLatin1Char('-');
        // Where the special bit is set, its letter takes the place of x: lowercase where execute
        // is also set, uppercase where not. A folder with mode 02770 gives "drwxrws---", and one
        // with 02760 gives "drwxrwS---".
        if (m & besonders)
            zeichen += (m & ausfuehren) ? mitX : ohneX;
        else
            zeichen += (m & ausfuehren) ? QLatin1Char('x') : QLatin1Char('-');
    };
    klasse(S_IRUSR, S_IWUSR, S_IXUSR, S_ISUID, QLatin1Char('s'), QLatin1Char('S'));
    klasse(S_IRGRP, S_IWGRP, S_IXGRP, S_ISGID, QLatin1Char('s'), QLatin1Char('S'));
    klasse(S_IROTH, S_IWOTH, S_IXOTH, S_ISVTX, QLatin1Char('t'), QLatin1Char('T'));
    // Any non-empty acl adds the "+", so the reader sees that the nine letters are not all that
    // decides access.
    if (!r.acl.isEmpty())
        zeichen += QLatin1Char('+');
    return zeichen;
}

std::optional<Dateirechte> rechteVon(const QString& pfad)
{
    // O_PATH opens without needing read rights on the entry, so the rights of a file the user may
    // not read can still be read; without O_NOFOLLOW a link is followed, so these are the rights
    // of where it leads.
    const Deskriptor offen(::open(QFile::encodeName(pfad).constData(), O_PATH | O_CLOEXEC));
    return rechteLesen(offen.fd());
}

// Where a file lacks the group of the group folder it lies in, which its members write it
// through: that group, and how its owner gives it the file. "" where the folder is shared
// otherwise (an ACL, no group right) or the user could not write it through that group.
QString gruppeFehltSatz(const QString& datei, const Dateirechte& r)
{
    const QString ordner = QFileInfo(datei).absolutePath();
    const std::optional<Dateirechte> o = rechteVon(ordner);
    // Each of these gives "": no folder rights, an ACL on the folder, no group write on it, a file
    // that already has the folder's group, or a folder the user cannot write. A folder of group
    // »praxis« with mode 2775 and a file of group »hans« with 0644 gives "»chgrp praxis f« und
    // »chmod g+rw f«".
    if (!o || !o->acl.isEmpty() || !(o->modus & S_IWGRP) || o->gruppe == r.gruppe
        || ::access(QFile::encodeName(ordner).constData(), W_OK) != 0)
        return {};
    const QString gruppe = gruppenName(o->gruppe);
    QString befehl = QStringLiteral("»chgrp ") + gruppe + QLatin1Char(' ') + datei + QStringLiteral("«");
    // The chmod is added unless the file has both group read and write: 0640 gets it, 0660 does
    // not.
    if ((r.modus & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        befehl += QStringLiteral(" und »chmod g+rw ") + datei + QStringLiteral("«");
    return QStringLiteral("Sie gehört nicht der Gruppe ") + genannt(gruppe)
           + QStringLiteral(" des Ordners, in dem sie liegt. Diese Gruppe geben kann ihr ") + rechtGeber(r.besitzer)
           + QStringLiteral(": ") + befehl + QStringLiteral(".");
}

// Why the user may not write the folder or file at `pfad`, named `name` ("Daten-Ordner",
// "Termindatei"): one sentence, "" where he may or where it is missing. `nurGelesen` is set
// where its disk may only be read, which holds for what lies in it too.
QString schreibschutzSatz(const QString& pfad, bool istOrdner, const QString& name, bool& nurGelesen)
{
    // An empty path counts as nothing to refuse. errno must be taken right after access fails,
    // before any Qt call in the sentence building can change it.
    if (pfad.isEmpty() || ::access(QFile::encodeName(pfad).constData(), W_OK) == 0)
        return {};
    // A folder or file that is missing is no refusal: the save says what is wrong.
    const int fehler = errno;
    // Besides missing entries, any other error, such as ENOTDIR or EIO, also gives "", because
    // only these three are told as refusals.
    if (fehler != EACCES && fehler != EROFS && fehler != EPERM)
        return {};
    QString benannt = name + QStringLiteral(" ") + genannt(pfad);
    // Where the entry is a link, its target is named too, since access followed the link and the
    // refusal may concern the target.
    if (const QFileInfo info(pfad); info.isSymLink())
        benannt += QStringLiteral(" (eine Verknüpfung auf ") + genannt(info.symLinkTarget()) + QStringLiteral(")");
    const QString der = istOrdner ? QStringLiteral("Der ") : QStringLiteral("Die ");
    // nurGelesen is only ever set here, never cleared; schreibschutz reads it to skip the file in
    // a folder on the same disk.
    if (fehler == EROFS) {
        nurGelesen = true;
        return der + benannt + QStringLiteral(" liegt auf einem Datenträger, der nur gelesen werden kann.");
    }
    // An entry refused with EPERM is told without owner, group or rights, since those are not what
    // blocks it.
    if (fehler == EPERM)
        return der + benannt + QStringLiteral(" ist gegen jede Änderung gesperrt (unveränderlich).");
    QString satz = QStringLiteral("Sie (") + benutzerGenannt(::geteuid())
                   + (istOrdner ? QStringLiteral(") dürfen im ") + benannt
                                      + QStringLiteral(" keine Dateien anlegen oder ersetzen")
                                : QStringLiteral(") dürfen die ") + benannt + QStringLiteral(" nicht schreiben"));
    // Where the rights cannot be read, the sentence ends after the refusal itself.
    const std::optional<Dateirechte> r = rechteVon(pfad);
    if (!r)
        return satz + QLatin1Char('.');
    satz += (istOrdner ? QStringLiteral(": er gehört ") : QStringLiteral(": sie gehört ")) + benutzerGenannt(r->besitzer)
            + QStringLiteral(" und der Gruppe ") + genannt(gruppenName(r->gruppe)) + QStringLiteral(", Rechte ")
            + rechteZeichen(*r, istOrdner) + QStringLiteral(". ");
    // Only files get the group hint. Where it applies it takes the place of the general "who may
    // give the right" sentence, since that hint already names who can give the group.
    const QString gruppe = istOrdner ? QString() : gruppeFehltSatz(pfad, *r);
    return satz
           + (gruppe.isEmpty() ? QStringLiteral("Das Schreibrecht geben kann Ihnen ") + rechtGeber(r->besitzer)
                                     + QStringLiteral(".")
                               : gruppe);
}

QString leserechtGeben(uid_t besitzer)
{
    return QStringLiteral("Das Recht, sie zu lesen, kann Ihnen ") + rechtGeber(besitzer) + QStringLiteral(" geben.");
}

// The lock's words around what blocks it.
QString sperrWorte(const Ort& sperre, const Ort& geschuetzt, const QString& grund)
{
    // A grund that already ends in a full stop gets only a space; any other grund gets ". " before
    // "Ohne die Sperre".
    return QStringLiteral("Die Sperre ") + genannt(sperre.pfad) + QStringLiteral(", die jedes Programm vor dem "
                                                                                  "Schreiben nimmt, ")
           + grund + (grund.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". "))
           + QStringLiteral("Ohne die Sperre")
           + QStringLiteral(" wird ") + genannt(geschuetzt.pfad) + QStringLiteral(" nicht geschrieben.");
}

// The file whose writers a lock beside `geschuetzt` opens to (see hueterRechte): in the
// data folder the data file, elsewhere the file itself.
QString hueterDatei(const Ort& geschuetzt)
{
    return geschuetzt.imDatenOrdner && geschuetzt.nebenDaten ? vorhandeneDatei(datenDatei()) : geschuetzt.pfad;
}

}  // namespace

QString Abweisung::tip() const
{
    // The tip depends on the cause alone; the last five causes give "" because their texts already
    // say what the user can do.
    switch (m_ursache) {
    case Ursache::FremderEintrag:
        return QStringLiteral("Tip: Den Eintrag hat jemand anderes dorthin gestellt; lassen Sie ihn entfernen, wie "
                              "oben beschrieben.");
    case Ursache::Verknuepfung:
        return QStringLiteral("Tip: Entfernen Sie die Verknüpfung nicht, denn dort, wohin sie führt, liegen die "
                              "Daten; lassen Sie sie richten, wie oben beschrieben.");
    case Ursache::NichtLesbar:
    case Ursache::NurSchreibrecht:
        return QStringLiteral("Tip: Lassen Sie sich das Recht geben, die Datei zu lesen, wie oben beschrieben.");
    case Ursache::NichtBeschreibbar:
    case Ursache::FremdeSperre:
        return QStringLiteral("Tip: Lassen Sie die Rechte richten, wie oben beschrieben.");
    case Ursache::SperreGehalten:
        return QStringLiteral("Tip: Ein anderes Programm oder eine andere Station arbeitet gerade mit der Datei. "
                              "Versuchen Sie es in einem Moment noch einmal.");
    case Ursache::DatentraegerFehlt:
    case Ursache::KeineTermindatei:
    case Ursache::Unlesbar:
    case Ursache::ImmerGeaendert:
    case Ursache::NurLesen:
        return {};
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

Abweisung Abweisung::umgeben(const QString& davor, const QString& danach) const
{
    // The cause is kept, so the wrapped refusal gets the same tip() as the one it wraps.
    return Abweisung(m_ursache, davor + m_text + danach);
}

QString rechtGeber(uid_t besitzer)
{
    const QString verwalter = QStringLiteral("der Verwalter des Rechners (root)");
    // An owner with uid 0 gives the administrator alone, so root is not named twice; any other uid
    // gives the owner's name followed by the administrator.
    return besitzer == 0 ? verwalter : benutzerGenannt(besitzer) + QStringLiteral(" oder ") + verwalter;
}

Abweisung Abweisung::fremderEintrag(const Ort& ort, const struct stat& st, const QString& dazu)
{
    QString art = QStringLiteral("eine Datei");
    // The first matching kind wins, in this order. A regular file is called a second name of
    // another file only where its link count exceeds one, as with st_nlink 2 for a hard link.
    if (S_ISLNK(st.st_mode)) {
        art = QStringLiteral("eine Verknüpfung auf ") + genannt(QFile::decodeName(ort.linkText()));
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
    // In a sticky folder only the entry's owner or the folder's owner may remove an entry;
    // elsewhere anyone who may write the folder may. An st_uid of uid_t(-1) is handled like the
    // sticky bit and gives the narrower wording.
    const bool klebrig = o.st_uid == uid_t(-1) || (o.st_mode & S_ISVTX);
    const QString wer = klebrig ? QStringLiteral("nur ") + benutzerGenannt(st.st_uid)
                                      + QStringLiteral(" oder der Besitzer des Ordners, ") + benutzerGenannt(o.st_uid)
                                : QStringLiteral("jeder, der in den Ordner ") + genannt(QFile::decodeName(ort.ordner))
                                      + QStringLiteral(" schreiben darf");
    const QString offen = offenerOrdnerText(ort.ordner);
    return Abweisung(Ursache::FremderEintrag,
                     genannt(QFile::decodeName(ort.voll)) + QStringLiteral(" ist ") + art + QStringLiteral(" von ")
                         + benutzerGenannt(st.st_uid) + dazu + QStringLiteral(". Entfernen kann den Eintrag ") + wer
                         + QStringLiteral(".") + (offen.isEmpty() ? QString() : QStringLiteral(" ") + offen));
}

Abweisung Abweisung::verknuepfung(const Ort& ort)
{
    const QString link = QFile::decodeName(ort.link);
    const QString wer = benutzerGenannt(ort.linkBesitzer);
    QString grund;
    switch (ort.grund) {
    case Ort::Grund::Fremd: {
        // Those whose links count, each named once: the user, root and the folder's owner.
        struct stat o {};
        ::stat(QFile::encodeName(QFileInfo(link).path()).constData(), &o);
        // The stat result is not checked; where it fails, o stays zeroed, so the folder's owner
        // reads as root below.
        const uid_t ich = ::geteuid();
        // Each person is named once. User 1000 in a folder of 1000 gives "weder root noch Ihnen,
        // dem Besitzer ihres Ordners"; user 1000 in a folder of root gives "weder Ihnen noch root,
        // dem Besitzer ihres Ordners"; root in a folder of root gives only "nicht Ihnen, dem
        // Besitzer ihres Ordners".
        QStringList zaehlen;
        if (o.st_uid != ich)
            zaehlen << QStringLiteral("Ihnen");
        if (ich != 0 && o.st_uid != 0)
            zaehlen << QStringLiteral("root");
        zaehlen << (o.st_uid == ich ? QStringLiteral("Ihnen")
                    : o.st_uid == 0 ? QStringLiteral("root")
                                    : benutzerGenannt(o.st_uid))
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
        grund = wer + QStringLiteral(" darf im Ordner ") + genannt(QFile::decodeName(ort.ordner))
                + QStringLiteral(" keine Dateien anlegen");
        break;
    case Ort::Grund::Datei:
        grund = wer + QStringLiteral(" darf ") + genannt(QFile::decodeName(ort.voll)) + QStringLiteral(" nicht schreiben");
        break;
    }
    return Abweisung(Ursache::Verknuepfung,
                     genannt(link) + QStringLiteral(" ist eine Verknüpfung von ") + wer + QStringLiteral(" auf ")
                         + genannt(QFile::decodeName(ort.ziel)) + QStringLiteral(", der das Programm nicht folgt: ")
                         + grund
                         + QStringLiteral(". Die Daten liegen dort, wohin sie führt; die Verknüpfung bleibt, wie sie "
                                          "ist. Richten kann das ")
                         + rechtGeber(ort.linkBesitzer) + QStringLiteral("."));
}

Abweisung Abweisung::nichtLesbar(const Ort& ort, const struct stat& st)
{
    const QString anfang = genannt(ort.pfad) + QStringLiteral(" wird nicht gelesen: ");
    // faccessat relative to ort.fd(), with flags 0, tells whether the file may still be written;
    // then the cause becomes NurSchreibrecht rather than NichtLesbar.
    if (::faccessat(ort.fd(), ort.name.constData(), W_OK, 0) == 0)
        return Abweisung(Ursache::NurSchreibrecht,
                         anfang + QStringLiteral("Sie dürfen die Datei schreiben, aber nicht lesen. ")
                             + leserechtGeben(st.st_uid));
    return Abweisung(Ursache::NichtLesbar, anfang + QStringLiteral("Sie dürfen die Datei von ")
                                               + benutzerGenannt(st.st_uid) + QStringLiteral(" nicht lesen. ")
                                               + leserechtGeben(st.st_uid));
}

Abweisung Abweisung::nurSchreibrechtUmschreiben(const Ort& ort, const struct stat& st)
{
    // Shares the cause NurSchreibrecht with nichtLesbar's write case, so both get the same tip
    // about the right to read.
    return Abweisung(Ursache::NurSchreibrecht,
                     genannt(ort.pfad)
                         + QStringLiteral(" wird nicht geschrieben: Sie dürfen die Datei schreiben, aber nicht lesen. "
                                          "Eine neue Datei von Ihnen hätte nicht ihre Rechte, und an ihrem Ort "
                                          "umschreiben kann sie nur, wer sie auch lesen darf, denn ihr alter Inhalt wird "
                                          "vorher gesichert. Speichern kann, wer sie lesen darf, oder ihr Besitzer ")
                         + benutzerGenannt(st.st_uid) + QStringLiteral(". ") + leserechtGeben(st.st_uid));
}

std::optional<Abweisung> Abweisung::schreibschutz(const QString& ordner, const QString& datei,
                                                  const QString& ordnerName, const QString& dateiName)
{
    bool nurGelesen = false;
    QStringList saetze;
    // The folder's sentence always comes first, and it is the folder's read-only disk that sets
    // nurGelesen.
    if (const QString satz = schreibschutzSatz(ordner, true, ordnerName, nurGelesen); !satz.isEmpty())
        saetze << satz;
    // On a disk that may only be read, the file in the folder too.
    if (!nurGelesen) {
        if (const QString satz = schreibschutzSatz(datei, false, dateiName, nurGelesen); !satz.isEmpty())
            saetze << satz;
    }
    // With no sentence the result is nullopt, as where both may be written or both are missing;
    // two sentences are joined with one space under a single NichtBeschreibbar cause.
    if (saetze.isEmpty())
        return std::nullopt;
    return Abweisung(Ursache::NichtBeschreibbar, saetze.join(QLatin1Char(' ')));
}

Abweisung Abweisung::sperre(const Ort& sperre, const Ort& geschuetzt, const struct stat& st, int e)
{
    // fremd holds where the user may not replace geschuetzt as st shows it, and the lock's owner
    // does not count for it, as darfErsetzen and zaehlt decide; such a lock is told below as an
    // outsider's entry.
    const bool fremd = !darfErsetzen(geschuetzt, st) && !zaehlt(st.st_uid, geschuetzt);
    // A plain file with one name of one who keeps the file, which the user may not open, is
    // a lock of the family (or may be): whoever removed it would take it from those who hold it.
    if (!fremd && e == EACCES && S_ISREG(st.st_mode) && st.st_nlink == 1) {
        // These are the rights of the file the lock opens to, and there may be none; without them
        // the branch on the user's own write right is skipped.
        const std::optional<Dateirechte> rechte = hueterRechte(geschuetzt);
        const QString hueter = hueterDatei(geschuetzt);
        // Where the user may not write the file that the lock opens to, the file's rights are
        // what is wrong.
        if (rechte && !darf(::geteuid(), *rechte)) {
            bool nurGelesen = false;
            QString satz = schreibschutzSatz(hueter, false, QStringLiteral("Datei"), nurGelesen);
            // Where schreibschutzSatz finds nothing to tell (access allows it, or its error is not
            // one it tells), a plain sentence is used instead, since darf already refused.
            if (satz.isEmpty())
                satz = QStringLiteral("Sie (") + benutzerGenannt(::geteuid()) + QStringLiteral(") dürfen die Datei ")
                       + genannt(hueter) + QStringLiteral(" nicht schreiben.");
            return Abweisung(Ursache::NichtBeschreibbar,
                             sperrWorte(sperre, geschuetzt,
                                        QStringLiteral("dürfen nur die öffnen, die ") + genannt(hueter)
                                            + QStringLiteral(" schreiben dürfen. ") + satz));
        }
        const QString von = genannt(sperre.pfad) + QStringLiteral(" ist eine Datei von ") + benutzerGenannt(st.st_uid)
                            + QStringLiteral(", die Sie nicht öffnen dürfen");
        // An earlier version's lock, which its maker's next save replaces.
        if (st.st_size == 0 && rechte && darf(st.st_uid, *rechte))
            return Abweisung(Ursache::FremdeSperre,
                             sperrWorte(sperre, geschuetzt,
                                        QStringLiteral("kann nicht genommen werden: ") + von
                                            + QStringLiteral(": leer, wie eine frühere Version sie anlegte. Bei seinem "
                                                             "nächsten Speichern mit dieser Version ersetzt ")
                                            + benutzerGenannt(st.st_uid)
                                            + QStringLiteral(" sie durch eine Sperre, die Sie öffnen dürfen.")));
        // The general case: the lock belongs to one who keeps the file, so the advice is to set
        // its rights, never to remove it.
        return Abweisung(Ursache::FremdeSperre,
                         sperrWorte(sperre, geschuetzt,
                                    QStringLiteral("kann nicht genommen werden: ") + von
                                        + QStringLiteral(". Eine Sperre soll jeder öffnen dürfen, der ") + genannt(hueter)
                                        + QStringLiteral(" schreiben darf; ihre Rechte richten kann ")
                                        + rechtGeber(st.st_uid) + QStringLiteral(".")));
    }
    // All other cases (fremd, another errno, a non-regular entry, or one with several names) are
    // told as a foreign entry. The suffix is chosen by fremd first, then by EACCES; any other
    // errno adds nothing.
    const Abweisung eintrag = fremderEintrag(
        sperre, st,
        fremd ? QStringLiteral(", der ") + genannt(geschuetzt.pfad) + QStringLiteral(" nicht schreiben darf")
        : e == EACCES ? QStringLiteral(", die Sie nicht öffnen dürfen")
                      : QString());
    // Only the text of fremderEintrag is used; it is wrapped in the lock's sentence under the
    // cause FremderEintrag.
    return Abweisung(Ursache::FremderEintrag,
                     sperrWorte(sperre, geschuetzt, QStringLiteral("kann nicht genommen werden: ") + eintrag.text()));
}

Abweisung Abweisung::sperreGehalten(const Ort& sperre, const Ort& geschuetzt)
{
    return Abweisung(Ursache::SperreGehalten,
                     sperrWorte(sperre, geschuetzt,
                                QStringLiteral("hält seit einer Minute ein anderes Programm oder eine andere Station")));
}

Abweisung Abweisung::inhaltGehalten(const Ort& ort, const QString& wasNicht, const QString& wozu)
{
    // Shares SperreGehalten with sperreGehalten, so both get the tip to try again in a moment.
    return Abweisung(Ursache::SperreGehalten,
                     genannt(ort.pfad) + QStringLiteral(" wird nicht ") + wasNicht
                         + QStringLiteral(": die Datei hält seit einer Minute ein anderes Programm oder eine andere "
                                          "Station, ")
                         + wozu + QStringLiteral("."));
}

}  // namespace platform
