#pragma once
// The orders of the appointment list. The date order compares by character code
// (date key, then message), the message order and the output program's order
// alphabetically without regard to case; all three are stable.

#include <QString>
#include <QStringList>

#include <vector>

namespace store {

// Columns 1-8 followed by at most 1024 characters of the message.
QString DatumSortSchluessel(const QString& satz);
// The message followed by columns 1-37.
QString MeldungSortSchluessel(const QString& satz);

// Whether record `a` comes before `b` in the date order.
bool DatumVorher(const QString& a, const QString& b);
// Position i of a result holds the index of the record that comes i-th.
std::vector<qsizetype> DatumsReihenfolge(const QStringList& termine);
std::vector<qsizetype> MeldungsReihenfolge(const QStringList& termine);
// The records in that order.
QStringList umgeordnet(const QStringList& liste, const std::vector<qsizetype>& reihenfolge);

void TermineNachDatumSortieren(QStringList& termine);
// The output program's order: whole records, alphabetically.
void TermineAlphabetischSortieren(QStringList& termine);

}  // namespace store
