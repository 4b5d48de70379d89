#include "platform/Sortierung.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace platform {

namespace {

QCollator deutscheKollation()
{
    QCollator k{QLocale(QLocale::German, QLocale::Germany)};
    k.setCaseSensitivity(Qt::CaseInsensitive);
    return k;
}

std::vector<qsizetype> anfangsReihenfolge(qsizetype n)
{
    std::vector<qsizetype> r(static_cast<size_t>(n));
    std::iota(r.begin(), r.end(), qsizetype(0));
    return r;
}

}  // namespace

int alphabetischVergleichen(const QString& a, const QString& b)
{
    thread_local const QCollator kollation = deutscheKollation();
    return kollation.compare(a, b);
}

std::vector<qsizetype> alphabetischeReihenfolge(const QStringList& schluessel)
{
    const QCollator kollation = deutscheKollation();
    std::vector<QCollatorSortKey> sortKeys;
    sortKeys.reserve(static_cast<size_t>(schluessel.size()));
    for (const QString& s : schluessel)
        sortKeys.push_back(kollation.sortKey(s));
    std::vector<qsizetype> r = anfangsReihenfolge(schluessel.size());
    std::stable_sort(r.begin(), r.end(), [&](qsizetype a, qsizetype b) {
        return sortKeys[static_cast<size_t>(a)].compare(sortKeys[static_cast<size_t>(b)]) < 0;
    });
    return r;
}

std::vector<qsizetype> zeichencodeReihenfolge(const QStringList& schluessel)
{
    std::vector<qsizetype> r = anfangsReihenfolge(schluessel.size());
    std::stable_sort(r.begin(), r.end(), [&](qsizetype a, qsizetype b) {
        return QStringView(schluessel[a]).compare(QStringView(schluessel[b])) < 0;
    });
    return r;
}

QStringList alphabetischSortiert(const QStringList& texte)
{
    QStringList r;
    r.reserve(texte.size());
    for (const qsizetype i : alphabetischeReihenfolge(texte))
        r.append(texte[i]);
    return r;
}

}  // namespace platform
