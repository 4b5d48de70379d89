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
};

struct AbgleichErgebnis {
    // The merged records, those that the three lists did not hold alike brought to
    // today: the save's roll-forward rolls the others, archives the expired ones and
    // sorts them.
    QStringList termine;
    // For each of them a position in the window's list that holds the same text, -1 for
    // none: what the window shows for it may stay.
    std::vector<qsizetype> ausHier;
    // What came from elsewhere: records new to the window, records of the window in
    // another version, and records of the window that are gone.
    int neu = 0;
    int geaendert = 0;
    int geloescht = 0;
    std::vector<AbgleichKonflikt> konflikte;
};

// `basis` is the window's list as loaded or last saved, `hier` the window's list now,
// `dort` the records of the file as it is now. A record keeps the count of copies that
// the side which changed it gave it; where both changed it the same way the larger
// change counts, where they changed it in opposite ways both changes count.
// `bearbeitet` gives, for records of `hier` that the user edited, the record of `basis`
// that each replaced: a conflict then names the window's version also where the edit
// kept neither the message nor what stands before it.
AbgleichErgebnis TermineAbgleichen(const QStringList& basis, const QStringList& hier, const QStringList& dort,
                                   const QDate& heute, const QHash<QString, QString>& bearbeitet = {});

// Whether `b` may be another version of the record `a`: an edit keeps either the message
// or everything before it (a cycle counter's number aside).
bool DerselbeTermin(const QString& a, const QString& b);

// The records as a load today would show them, expired one-time records kept in place.
QStringList AufHeuteGebracht(QStringList termine, const QDate& heute);

}  // namespace store
