#include "platform/Sortierung.h"

#include "platform/Codepage.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>

namespace platform {

namespace {

// The German collation (case ignored) of the code page's characters, taken from ICU:
// comparing by this table spares a program the collator's libraries and data.
struct Element {
    quint16 primaer;
    quint8 sekundaer;
};
struct Zeichengewichte {
    quint8 anzahl;
    Element element[3];
};
constexpr Zeichengewichte kGewichte[256] = {
#include "platform/KollationDeutsch.inc"
};

// A text's sort key: its primary weights, a separator below every weight, then its
// secondary weights. Compared unit by unit, the keys order the texts as the collator
// does; ties are texts that it counts as equal. The empty text comes before every
// other, also before one of ignorable characters only, as with the collator of Qt.
// Nothing for a text with a character that the code page lacks.
std::optional<std::u16string> sortierSchluessel(QStringView text)
{
    if (text.isEmpty())
        return std::u16string();
    std::u16string primaer, sekundaer;
    primaer.reserve(size_t(text.size()) * 2 + 1);
    sekundaer.reserve(size_t(text.size()));
    for (const QChar c : text) {
        const int b = cp1252Byte(c);
        if (b < 0)
            return std::nullopt;
        const Zeichengewichte& g = kGewichte[b];
        for (int i = 0; i < g.anzahl; ++i) {
            if (g.element[i].primaer)
                primaer.push_back(char16_t(g.element[i].primaer));
            if (g.element[i].sekundaer)
                sekundaer.push_back(char16_t(g.element[i].sekundaer));
        }
    }
    primaer.push_back(u'\x0001');
    return primaer + sekundaer;
}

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
    const auto sa = sortierSchluessel(a);
    const auto sb = sortierSchluessel(b);
    if (sa && sb)
        return sa->compare(*sb);
    thread_local const QCollator kollation = deutscheKollation();
    return kollation.compare(a, b);
}

std::vector<qsizetype> alphabetischeReihenfolge(const QStringList& schluessel)
{
    std::vector<std::u16string> tabellenSchluessel;
    tabellenSchluessel.reserve(static_cast<size_t>(schluessel.size()));
    for (const QString& s : schluessel) {
        auto k = sortierSchluessel(s);
        if (!k)
            break;
        tabellenSchluessel.push_back(std::move(*k));
    }
    if (qsizetype(tabellenSchluessel.size()) == schluessel.size()) {
        std::vector<qsizetype> r = anfangsReihenfolge(schluessel.size());
        std::stable_sort(r.begin(), r.end(), [&](qsizetype a, qsizetype b) {
            return tabellenSchluessel[size_t(a)] < tabellenSchluessel[size_t(b)];
        });
        return r;
    }

    // A text beyond the code page: the collator itself.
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
