/*
 * Orders appointment records by date key and message, or alphabetically, as index orders that
 * umgeordnet applies to the list. While every key is eight digits, the date order compares key
 * numbers and then messages without building key texts; one other key makes the whole list compare
 * built key texts by character code instead.
 */
#include "store/TerminSortierung.h"

#include "platform/Sortierung.h"
#include "store/TerminSatz.h"

#include <algorithm>
#include <optional>

namespace store {

QString DatumSortSchluessel(const QString& satz)
{
    // Record "19991231-   …Silvester" gives "19991231Silvester"; message characters past 1024 do
    // not take part.
    return satz.left(8).append(QStringView(satz).mid(MeldungsSpalte - 1).left(1024));
}

QString MeldungSortSchluessel(const QString& satz)
{
    // Records with equal messages then compare by columns 1-37, the date key first.
    return satz.mid(MeldungsSpalte - 1).append(QStringView(satz).left(MeldungsSpalte - 1));
}

namespace {

// The date key as a number, where columns 1-8 are digits.
std::optional<qint32> datumZahl(const QString& s)
{
    qint32 datum = 0;
    for (int k = 0; k < 8; ++k) {
        // A line shorter than eight characters reads as code 0 and, like any non-digit, gives
        // nothing.
        const char16_t c = k < s.size() ? s[k].unicode() : 0;
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Eight digits stay below 100000000, so the number fits a qint32.
        datum = datum * 10 + (c - u'0');
    }
    return datum;
}

// Keys of eight digits compare by character code as their numbers do, which spares
// building a key text for every record.
bool meldungVorher(const QString& a, const QString& b)
{
    const QStringView ma = QStringView(a).mid(MeldungsSpalte - 1).left(1024);
    const QStringView mb = QStringView(b).mid(MeldungsSpalte - 1).left(1024);
    // Differing first characters decide at once; otherwise compare() goes by UTF-16 code as the
    // key texts would.
    if (!ma.isEmpty() && !mb.isEmpty() && ma.front() != mb.front())
        return ma.front() < mb.front();
    return ma.compare(mb) < 0;
}

}  // namespace

bool DatumVorher(const QString& a, const QString& b)
{
    const auto x = datumZahl(a), y = datumZahl(b);
    if (!x || !y)
        return DatumSortSchluessel(a) < DatumSortSchluessel(b);
    return *x != *y ? *x < *y : meldungVorher(a, b);
}

QStringList umgeordnet(const QStringList& liste, const std::vector<qsizetype>& reihenfolge)
{
    QStringList r;
    r.reserve(liste.size());
    for (const qsizetype i : reihenfolge)
        r.append(liste[i]);
    return r;
}

std::vector<qsizetype> DatumsReihenfolge(const QStringList& termine)
{
    struct Eintrag {
        qint32 datum;
        qsizetype index;
    };
    std::vector<Eintrag> eintraege;
    eintraege.reserve(size_t(termine.size()));
    for (qsizetype i = 0; i < termine.size(); ++i) {
        const auto datum = datumZahl(termine[i]);
        // One record without an eight-digit key sends the whole list to the built key texts, so no
        // two records are compared in different ways.
        if (!datum) {
            QStringList schluessel;
            schluessel.reserve(termine.size());
            for (const QString& satz : termine)
                schluessel.append(DatumSortSchluessel(satz));
            return platform::zeichencodeReihenfolge(schluessel);
        }
        eintraege.push_back({*datum, i});
    }
    // Equal dates fall to the message, as in DatumVorher.
    const auto vorher = [&](const Eintrag& a, const Eintrag& b) {
        if (a.datum != b.datum)
            return a.datum < b.datum;
        return meldungVorher(termine[a.index], termine[b.index]);
    };
    // Every save sorts a list that is mostly in order already.
    if (!std::is_sorted(eintraege.begin(), eintraege.end(), vorher))
        std::stable_sort(eintraege.begin(), eintraege.end(), vorher);
    std::vector<qsizetype> r;
    r.reserve(eintraege.size());
    for (const Eintrag& e : eintraege)
        r.push_back(e.index);
    return r;
}

std::vector<qsizetype> MeldungsReihenfolge(const QStringList& termine)
{
    QStringList schluessel;
    schluessel.reserve(termine.size());
    for (const QString& s : termine)
        schluessel.append(MeldungSortSchluessel(s));
    return platform::alphabetischeReihenfolge(schluessel);
}

void TermineNachDatumSortieren(QStringList& termine)
{
    termine = umgeordnet(termine, DatumsReihenfolge(termine));
}

void TermineAlphabetischSortieren(QStringList& termine)
{
    termine = umgeordnet(termine, platform::alphabetischeReihenfolge(termine));
}

}  // namespace store
