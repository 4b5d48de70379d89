#include "store/TerminSortierung.h"

#include "platform/Sortierung.h"
#include "store/TerminSatz.h"

namespace store {

namespace {

QStringList umordnen(const QStringList& termine, const std::vector<qsizetype>& reihenfolge)
{
    QStringList r;
    r.reserve(termine.size());
    for (const qsizetype i : reihenfolge)
        r.append(termine[i]);
    return r;
}

}  // namespace

QString DatumSortSchluessel(const QString& satz)
{
    return satz.left(8).append(QStringView(satz).mid(MeldungsSpalte - 1).left(1024));
}

QString MeldungSortSchluessel(const QString& satz)
{
    return satz.mid(MeldungsSpalte - 1).append(QStringView(satz).left(MeldungsSpalte - 1));
}

void TermineNachDatumSortieren(QStringList& termine)
{
    QStringList schluessel;
    schluessel.reserve(termine.size());
    for (const QString& s : termine)
        schluessel.append(DatumSortSchluessel(s));
    termine = umordnen(termine, platform::zeichencodeReihenfolge(schluessel));
}

void TermineNachMeldungSortieren(QStringList& termine)
{
    QStringList schluessel;
    schluessel.reserve(termine.size());
    for (const QString& s : termine)
        schluessel.append(MeldungSortSchluessel(s));
    termine = umordnen(termine, platform::alphabetischeReihenfolge(schluessel));
}

void TermineAlphabetischSortieren(QStringList& termine)
{
    termine = umordnen(termine, platform::alphabetischeReihenfolge(termine));
}

}  // namespace store
