#pragma once
// The merge of two stations' work on one appointment file: a window saves over a file
// that another station or program saved since the window loaded it. Records are lines
// without an identity of their own, so the merge goes by record: the file as it is now,
// plus what the window added, minus what it deleted (an edit is both). Each list is first
// brought to today as a load would show it (rolled forward; expired one-time records stay
// as they are, for the save's roll-forward to archive), so that a record rolled on by one
// side and left alone by the other is one record, not two.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace store {

// A record that both sides changed since the window's version; what stays in the list
// is said by `art`.
struct AbgleichKonflikt {
    enum class Art {
        BeideGeaendert,  // both versions stay
        HierGeloescht,   // deleted in the window, changed elsewhere: the other version stays
        DortGeloescht,   // changed in the window, deleted elsewhere: the window's version stays
    };
    Art art;
    QString vorher;  // the record as both had it
    QString hier;    // the window's version (empty where it deleted it)
    QString dort;    // the other version (empty where it was deleted there)
    // The version has expired: the save's roll-forward puts it into the archive, not the list.
    bool hierAbgelaufen = false;
    bool dortAbgelaufen = false;
};

struct AbgleichErgebnis {
    // The merged records, those that the three lists did not hold alike brought to
    // today and as the file holds them: the save's roll-forward rolls the others,
    // archives the expired ones and sorts them.
    QStringList termine;
    // For each of them a position in the window's list that holds the same text, -1 for
    // none: what the window shows for it may stay.
    std::vector<qsizetype> ausHier;
    // For each record of the window's list, the position in `termine` of that record or of
    // its other version, -1 where it is gone.
    std::vector<qsizetype> hierWird;
    // What came from elsewhere into the window's list, each record once: records new to
    // it, records of it in another version, and records of it that are gone. A record
    // that the save archives (an expired one-time record, which a load today would
    // archive) is none of these.
    int neu = 0;
    int geaendert = 0;
    int geloescht = 0;
    std::vector<AbgleichKonflikt> konflikte;
    // Archive lines of the window's version of records that another station's load
    // archived after the window had edited them: the window's version is the last one,
    // so the archive holds that instead (see ArchivZeilenAnhaengen).
    QStringList archivZurueck;
};

// `basis` is the window's list as loaded or last saved, `hier` the window's list now,
// `dort` the records of the file as it is now. A record keeps the count of copies that
// the side which changed it gave it; where both changed it the same way the larger
// change counts, where they changed it in opposite ways both changes count.
// `bearbeitet` gives, for records of `hier` that the user edited, the record of `basis`
// that each replaced: those are the window's versions of records, and no other record of
// the window is. Records that share their texts (one list a copy of another, or read
// from the file with another's texts) cost least.
AbgleichErgebnis TermineAbgleichen(const QStringList& basis, const QStringList& hier, const QStringList& dort,
                                   const QDate& heute, const QHash<QString, QString>& bearbeitet = {});

// Which record gone from a list is which new record's other version: for each record of
// `weg`, the index in `neu` of its other version, -1 for none. Records are compared as a
// load today shows them; `b` may be another version of `a` where it keeps either the
// message or all that stands before it (see DerselbeTermin). Two are paired only where
// neither has another such candidate among `weg` and `neu`: where a third could be one
// of them, none is paired, and each counts as gone or new.
std::vector<qsizetype> VersionenPaaren(const QStringList& weg, const QStringList& neu, const QDate& heute);

// Whether `b` may be another version of the record `a`: it keeps either the message (a
// cycle counter's number aside) or the columns before it, compared as the entry fields
// write them (a cycle "1w" is "1W").
bool DerselbeTermin(const QString& a, const QString& b);

// The records as a load today would show them, expired one-time records kept in place.
QStringList AufHeuteGebracht(QStringList termine, const QDate& heute);
// Whether the record is a one-time record that a load today archives.
bool Abgelaufen(const QString& satz, const QDate& heute);

}  // namespace store
