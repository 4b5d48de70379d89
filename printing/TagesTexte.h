#pragma once
// The appointments of each day of a calendar sheet, as its day cells print them.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace printing {

class TagesTexte {
public:
    // No appointments on any day.
    TagesTexte() = default;
    // Takes, in one pass over the records, those dated from `von` to `bis` that the
    // printouts list and that reach the recipient: its first 7 characters, trimmed,
    // in any case; "Alle" or an empty text means everybody, and a record for "Alle"
    // reaches everybody.
    TagesTexte(const QStringList& termine, const QString& empfaenger, const QDate& von, const QDate& bis);

    // The day's lines ("dd.mm.yyyy" of a day of the period): "* " and the message with
    // its formulas expanded for the day, in alphabetical order without regard to case,
    // each ending in CR LF, the stored line breaks of a message as further lines
    // without the mark; "" when there is none. A text that is no date fails with
    // error 13.
    QString TermineDesTages(const QString& datum) const;

private:
    // The messages of each day, by its day number, in list order.
    QHash<qint64, QStringList> m_meldungen;
};

}  // namespace printing
