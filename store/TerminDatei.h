#pragma once
// The appointment file Dorvex.DzD: a header line "..Kalvomir " + version text, then
// one record per line, Windows-1252 with CR LF. Only Kalvomir rewrites it; Dorvex and
// Tessubar read it with the same reader and apply their own version gates.

#include "platform/Abweisung.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace store {

// "..Kalvomir " followed by the program's version text.
QString TerminDateiKopf();

// Makes the record what the file holds once it is written: a letter that the file's code
// page lacks becomes "?". True where that changed it.
bool SatzWieGespeichert(QString& satz);

// The number that column 12 on of the header begins with: "99.090388" and
// "99.09.0388" both read as 99.09...; a header without a number gives 0.
double TerminDateiVersion(const QString& kopfzeile);

struct TerminDateiInhalt {
    QString kopf;
    double version = 0;
    QStringList saetze;  // every line after the header, unchanged, empty lines included
    // The file holds nothing but blanks and line breaks (an editor's empty buffer, also
    // one that begins with a byte order mark; a tool that cut the file and died, also one
    // whose blocks never reached the disk and read as NUL bytes): no version of the
    // appointments, since every program of the family writes the header. Its list is no
    // list to take.
    bool leer = false;
};

struct TerminDateiStand;
// Reads the whole file. A missing file fails with error 53, an unreadable one with 70 or
// 75. With `stand`, the stand of the file as read is filled in from the same read.
TerminDateiInhalt TerminDateiLesen(const QString& pfad, TerminDateiStand* stand = nullptr);

// True when the content is no appointment file, neither of the current layout nor
// a plausible older one: most of its lines are not records of the layout that its
// header names (a file whose first line is not "..Kalvomir ..." counts as one
// without header, all of whose lines must be records). Such a file is never
// converted or replaced; the programs that read it say so with FremdeDateiText.
bool TerminDateiFremd(const TerminDateiInhalt& inhalt);
// The first lines of the message about such a file.
QString FremdeDateiText(const QString& pfad);
// Copies such a file aside, to the first of "<file>.alt", "<file>.alt2", ... that is
// free or a plain file that already holds the same content, and returns that name;
// fails as the copy does.
QString TerminDateiBeiseitelegen(const QString& pfad);

// What a program knows of the file it loaded or saved, to find out at its next save
// whether another program or station has written the file since.
struct TerminDateiStand {
    bool vorhanden = false;
    // False when the file's content was not looked at: it could not be read, or its
    // identity showed it unchanged. Such a stand compares by its identity only.
    bool gelesen = false;
    qint64 groesse = 0;
    QDateTime geaendert;
    // The file's identity: device, inode (0 after a load that could not read the file),
    // and the times of its last change in ns.
    quint64 geraet = 0;
    quint64 knoten = 0;
    qint64 aenderungNs = 0;
    qint64 statusNs = 0;
    QByteArray pruefsumme;
    // What was read held nothing but blanks and line breaks (see TerminDateiInhalt::leer).
    bool leer = false;
    // Its identity stands for its content also on a disk with coarse times: it was read
    // more than a tick after the last change of its inode, on a disk whose change time is
    // stamped by this machine's kernel, so that any later write leaves another change time
    // (which no program can set back, unlike the modification time).
    bool zeitFest = false;
};

// The stand of the file on disk now; it never fails. The content is looked at only
// where the file is not the one behind `bekannt` by its identity.
TerminDateiStand TerminDateiStandLesen(const QString& pfad, const TerminDateiStand* bekannt = nullptr);
// True when the file behind `jetzt` is not the one behind `bekannt`: it appeared, it is
// gone (moved aside or deleted), or its content is another. A file of the same identity
// (inode, size and times finer than a millisecond, or times that `bekannt` found settled) is the same; one with the same content counts as the same
// whatever its time, as after a move of the data folder; a file missing at both is no
// change.
bool TerminDateiFremdGeaendert(const TerminDateiStand& bekannt, const TerminDateiStand& jetzt);

// What a look at the file found, measured against a known stand.
struct TerminDateiBefund {
    enum class Art {
        // The known file; from a look of TerminDateiWache: nothing new to tell.
        Bekannt,
        // Gone (moved aside, deleted, its disk not there); a file missing at both is Bekannt.
        Fehlt,
        // Nothing but blanks and line breaks (see TerminDateiInhalt::leer): no version.
        Leer,
        // Another version of the appointments, in `inhalt`.
        Andere,
        // Another file that cannot be read, or no appointment file of this layout: `grund`
        // says why.
        NichtLesbar,
    };
    Art art = Art::Bekannt;
    TerminDateiStand stand{};
    TerminDateiInhalt inhalt{};
    // Why a file is NichtLesbar: the refusal of its read (a file the user may not read, a
    // link that is not followed, a lock held), a read that failed (Unlesbar), or a file
    // read that is no appointment file (KeineTermindatei).
    std::optional<platform::Abweisung> grund{};
};

// Looks, now and then, whether another program or station saved the file since the
// known stand, and hands over what it read: a reload reads nothing more. A look costs a
// look at the file's identity where that is as at the last look; the content is read once
// after the identity changed, and on a disk whose times are coarser than a millisecond
// once more at the next look, which catches a save within the tick of the one before. A
// file that is empty or cannot be read is told once, until the file changes again.
class TerminDateiWache {
public:
    void setzen(const TerminDateiStand& bekannt);
    TerminDateiBefund blicken(const QString& pfad);

private:
    TerminDateiStand m_bekannt;
    TerminDateiStand m_blick;
    bool m_ruhig = false;
    // What the last look told that is no version: Leer or NichtLesbar, else Bekannt.
    TerminDateiBefund::Art m_gemeldet = TerminDateiBefund::Art::Bekannt;
};

// Replaces the file with the header and the records, atomically and under the
// file's lock. First, when `altKopie` is given, the current file is copied there.
// The ".BAK" backup is made once the new content is whole on disk, just before it
// replaces the file: a save that fails leaves the file as it was, and its backup as it
// was or, where the file failed after the backup was made, holding the file's content.
// A file or folder that may not be written, or a lock that cannot be taken, fails with
// error 70 before anything is written. Returns the stand of the file as written.
TerminDateiStand TerminDateiSchreiben(const QString& pfad, const QStringList& saetze, const QString& altKopie = {});

struct TerminDateiErsetzt {
    enum class Ausgang {
        Ersetzt,
        // The records were not given: nothing was written.
        Belassen,
        // The known file is gone (moved aside, deleted, its disk not there): nothing was written.
        Fehlt,
        // The file on disk is another that cannot be read, or no appointment file of this
        // layout: nothing was written, and `grund` says why (see TerminDateiBefund).
        NichtLesbar,
    };
    Ausgang ausgang = Ausgang::Belassen;
    bool ersetzt = false;
    // The file as written, or else as found on disk.
    TerminDateiStand stand{};
    std::optional<platform::Abweisung> grund{};
    // The records, by their place among those written, that the file holds with "?" for a
    // letter its code page lacks.
    std::vector<qsizetype> angepasst{};
};

// Gives the records to write, once the file's lock is held: `andere` is the content of
// the file on disk where it is another version than the one behind `bekannt` (see
// TerminDateiBefund), else null; null too where the file is empty, which holds no version,
// and its backup then stays. Nothing: nothing is written.
using TerminFassung = std::function<std::optional<QStringList>(const TerminDateiInhalt* andere)>;

// Writes as TerminDateiSchreiben does, the records that `fassung` gives. The file is read
// at most once, under the lock, and only where its identity does not show it unchanged;
// nobody of the family can write it until the new content replaces it. With
// `sicherungBewahren` the ".BAK" backup stays as it is: it holds appointments that the
// records do not. Records of another version that read as those of `bekannteSaetze` (the
// list as the caller loaded or saved it) share their texts.
TerminDateiErsetzt TerminDateiErsetzen(const QString& pfad, const TerminDateiStand& bekannt,
                                       const TerminFassung& fassung, const QString& altKopie = {},
                                       bool sicherungBewahren = false, const QStringList* bekannteSaetze = nullptr);
// Replaces only the file behind `bekannt` with the records; another version stays.
TerminDateiErsetzt TerminDateiErsetzen(const QString& pfad, const QStringList& saetze, const TerminDateiStand& bekannt,
                                       const QString& altKopie = {}, bool sicherungBewahren = false);

}  // namespace store
