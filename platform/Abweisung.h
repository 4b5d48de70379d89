#pragma once
// What the family will not do, or the user may not, for a reason outside the program: a
// right he lacks, an entry of another user in the way, a link that is not followed, a lock
// held, a disk that is not there, a file that is no appointment file. A refusal is no fault
// of the program: it is told as one box that says what was not done, why, whose entry or
// right it is and who can change it, without an error number or an offer to print. Its
// words are built here, each from what it refuses; a caller that adds words of its own
// keeps the cause.

#include <QString>

#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

struct Ort;

class Abweisung {
public:
    enum class Ursache {
        // An entry in the family's way that is no file of its own and that nobody who keeps
        // the file made (a link, a folder, a pipe, an outsider's file): its removal is advised.
        FremderEintrag,
        // A link in the place of the file, or on its way, that the program does not follow;
        // the data lie where it leads, so it stays.
        Verknuepfung,
        // A file of another user that the user may not read.
        NichtLesbar,
        // A file that the user may write but not read.
        NurSchreibrecht,
        // A file or folder that the user may not write.
        NichtBeschreibbar,
        // The lock of one who writes the file, which the user may not open.
        FremdeSperre,
        // A lock that another program or station holds for the whole wait.
        SperreGehalten,
        // The data folder's disk or share is not there.
        DatentraegerFehlt,
        // A file that was read and is no appointment file of this layout.
        KeineTermindatei,
        // A file that could not be read for a fault of its disk: what is not seen is not replaced.
        Unlesbar,
        // A program outside the family that keeps changing the file while it is saved.
        ImmerGeaendert,
        // The run is read-only.
        NurLesen,
    };

    Abweisung(Ursache ursache, QString text) : m_ursache(ursache), m_text(std::move(text)) {}

    Ursache ursache() const { return m_ursache; }
    // What blocks, whose it is and who can change it, in sentences.
    const QString& text() const { return m_text; }
    // What the user can do about the cause, as a line starting "Tip: "; "" where the words
    // say it already.
    QString tip() const;
    // The same refusal told with a caller's words before and after its own.
    Abweisung umgeben(const QString& davor, const QString& danach = {}) const;

    bool operator==(const Abweisung&) const = default;

    // An entry beside a file that is not a file of its own, with its owner, `dazu`, and who
    // may remove it: "»/d/Dorvex.BAK« ist eine Verknüpfung auf »…« von »hans«. Entfernen kann
    // den Eintrag …", and where everybody may write the folder, the way out.
    static Abweisung fremderEintrag(const Ort& ort, const struct stat& st, const QString& dazu = {});
    // A link in the place of the file itself, or on its way, that the program does not
    // follow: whose it is, where it leads, why not, and who may set it right.
    static Abweisung verknuepfung(const Ort& ort);
    // A file `st` that the user may not read, as its read tells it: whose it is, and who may
    // let him read it; where he may write it, that he may only write it.
    static Abweisung nichtLesbar(const Ort& ort, const struct stat& st);
    // A file that the user may write but not read, which only a rewrite in place could save
    // with its rights: who may save it.
    static Abweisung nurSchreibrechtUmschreiben(const Ort& ort, const struct stat& st);
    // Why the user may not write the folder, or the file in it ("" for none): the right he
    // lacks with its owner, group and rights and who may give it, a disk that is only read,
    // a file that nobody may change; a file that lacks the group of a group folder, and how
    // its owner gives it that group. `ordnerName` and `dateiName` name them ("Daten-Ordner",
    // "Termindatei"). Nothing where he may write both, or where they are missing.
    static std::optional<Abweisung> schreibschutz(const QString& ordner, const QString& datei,
                                                  const QString& ordnerName = QStringLiteral("Ordner"),
                                                  const QString& dateiName = QStringLiteral("Datei"));
    // The lock `sperre` of the file `geschuetzt`, as `st` found it, that did not open (`e`, the
    // errno) or that an outsider put there: another user's entry that may be removed, or a
    // lock of one who writes the file that the user may not open, with whose it is and who
    // can set its rights right, or the file's rights where he may not write the file itself.
    static Abweisung sperre(const Ort& sperre, const Ort& geschuetzt, const struct stat& st, int e);
    // The lock held by another program or station for the whole wait.
    static Abweisung sperreGehalten(const Ort& sperre, const Ort& geschuetzt);
    // The lock of the file's content held by another program or station for the whole wait
    // (`wozu`: what it holds it for): "»…« wird nicht " + `wasNicht` + ": …".
    static Abweisung inhaltGehalten(const Ort& ort, const QString& wasNicht, const QString& wozu);

private:
    Ursache m_ursache;
    QString m_text;
};

// Who may give the user a right on an entry of `besitzer`'s: he or the administrator,
// root named once ("»hans« oder der Verwalter des Rechners (root)").
QString rechtGeber(uid_t besitzer);

}  // namespace platform
