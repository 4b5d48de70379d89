#include "store/TerminAbgleich.h"

#include "store/Fortschreiben.h"
#include "store/TerminSatz.h"

#include <QHash>
#include <QSet>
#include <QStringMatcher>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace store {

namespace {

using Zaehlung = QHash<QString, int>;

// What a record is compared by: the record without the number of its cycle counter,
// which counts the roll-forwards of whichever station rolled it.
QString schluessel(const QString& satz)
{
    static const QString marke = QStringLiteral("{zykluszähler:");
    static const QStringMatcher sucher(marke, Qt::CaseInsensitive);
    qsizetype p = sucher.indexIn(satz);
    if (p < 0)
        return satz;
    QString s = satz;
    while (p >= 0) {
        const qsizetype von = p + marke.size();
        const qsizetype bis = s.indexOf(QLatin1Char('}'), von);
        if (bis < 0)
            break;
        s.remove(von, bis - von);
        p = sucher.indexIn(s, von + 1);
    }
    return s;
}

// One side of the merge: its records brought to today, their keys and their counts.
struct Seite {
    QStringList saetze;
    QStringList schluessel;
    Zaehlung zahl;

    void anfuegen(const QString& satz, const QString& s)
    {
        saetze.append(satz);
        schluessel.append(s);
        ++zahl[s];
    }
};

Seite seite(const QStringList& termine, const QDate& heute)
{
    Seite s;
    const QStringList saetze = AufHeuteGebracht(termine, heute);
    s.zahl.reserve(saetze.size());
    for (const QString& satz : saetze)
        s.anfuegen(satz, schluessel(satz));
    return s;
}

// How many copies of a record the merge keeps, from the copies in the window's version
// (b), in the window now (h) and in the file now (d).
int behalten(int b, int h, int d)
{
    if (h == b)
        return d;
    if (d == b)
        return h;
    if ((h > b) == (d > b))
        return h > b ? std::max(h, d) : std::min(h, d);
    return std::max(0, h + d - b);
}

// The records of `s` beyond the copies that `weniger` has of them, in the order of `s`.
QStringList mehrAls(const Seite& s, const Zaehlung& weniger)
{
    QStringList ergebnis;
    Zaehlung gezaehlt;
    for (qsizetype i = 0; i < s.saetze.size(); ++i) {
        if (++gezaehlt[s.schluessel[i]] > weniger.value(s.schluessel[i]))
            ergebnis.append(s.saetze[i]);
    }
    return ergebnis;
}

// An edit keeps either the message or everything before it: enough to name the record
// that a new version stands for.
bool derselbeTermin(const QString& a, const QString& b)
{
    const qsizetype m = MeldungsSpalte - 1;
    const QString x = schluessel(a), y = schluessel(b);
    return QStringView(x).mid(m) == QStringView(y).mid(m) || QStringView(x).left(m) == QStringView(y).left(m);
}

// Takes the first record of `kandidaten` that stands for `satz` out of them.
QString nehmen(QStringList& kandidaten, const QString& satz)
{
    for (qsizetype i = 0; i < kandidaten.size(); ++i) {
        if (derselbeTermin(satz, kandidaten[i]))
            return kandidaten.takeAt(i);
    }
    return {};
}

}  // namespace

QStringList AufHeuteGebracht(QStringList termine, const QDate& heute)
{
    Fortschreibung art;
    art.zyklusZaehler = true;
    art.fehlerUebergehen = true;
    art.abgelaufeneBehalten = true;
    art.heute = heute;
    ZyklenFortschreiben(termine, art);
    return termine;
}

AbgleichErgebnis TermineAbgleichen(const QStringList& basis, const QStringList& hier, const QStringList& dort,
                                   const QDate& heute)
{
    // Records that the three lists hold alike, by far the most, stay as they are (the save
    // rolls them on); only the others are brought to today and compared. Each text is
    // hashed once per list, and each copy keeps the counts of its text.
    struct Vorkommen {
        int b = 0, h = 0, d = 0;
        qsizetype hierBei = -1;
        bool gleich() const { return b == h && h == d; }
    };
    struct Streuung {
        size_t operator()(const QString& s) const { return qHash(s); }
    };
    std::unordered_map<QString, Vorkommen, Streuung> vorkommen;
    vorkommen.reserve(size_t(basis.size() + hier.size() + dort.size()));
    std::vector<const Vorkommen*> inBasis, inHier, inDort;
    inBasis.reserve(size_t(basis.size()));
    inHier.reserve(size_t(hier.size()));
    inDort.reserve(size_t(dort.size()));
    for (const QString& satz : basis) {
        Vorkommen& v = vorkommen[satz];
        ++v.b;
        inBasis.push_back(&v);
    }
    for (qsizetype i = 0; i < hier.size(); ++i) {
        Vorkommen& v = vorkommen[hier[i]];
        if (v.h++ == 0)
            v.hierBei = i;
        inHier.push_back(&v);
    }
    for (const QString& satz : dort) {
        Vorkommen& v = vorkommen[satz];
        ++v.d;
        inDort.push_back(&v);
    }
    const auto anders = [](const QStringList& liste, const std::vector<const Vorkommen*>& in) {
        QStringList ergebnis;
        for (qsizetype i = 0; i < liste.size(); ++i) {
            if (!in[size_t(i)]->gleich())
                ergebnis.append(liste[i]);
        }
        return ergebnis;
    };
    const Seite b = seite(anders(basis, inBasis), heute), h = seite(anders(hier, inHier), heute),
                d = seite(anders(dort, inDort), heute);

    // A record whose cycle counter alone the window corrected is the same record for the
    // merge; where the file still has it as loaded, the window's number stands.
    const QSet<QString> geladen(b.saetze.cbegin(), b.saetze.cend());
    QHash<QString, QString> gezaehltHier;
    {
        for (qsizetype i = 0; i < h.saetze.size(); ++i) {
            if (h.saetze[i] != h.schluessel[i] && !geladen.contains(h.saetze[i]))
                gezaehltHier.insert(h.schluessel[i], h.saetze[i]);
        }
        for (auto it = gezaehltHier.begin(); it != gezaehltHier.end();) {
            if (b.zahl.value(it.key()) == 1 && h.zahl.value(it.key()) == 1)
                ++it;
            else
                it = gezaehltHier.erase(it);
        }
    }

    // In the order of the file now, then what only the window has.
    AbgleichErgebnis e;
    e.termine.reserve(dort.size() + h.saetze.size());
    e.ausHier.reserve(size_t(dort.size() + h.saetze.size()));
    Seite r;
    const auto behaltenWennNoetig = [&](const Seite& s, qsizetype i) {
        const QString& k = s.schluessel[i];
        if (r.zahl.value(k) >= behalten(b.zahl.value(k), h.zahl.value(k), d.zahl.value(k)))
            return;
        QString satz = s.saetze[i];
        if (&s == &d && !gezaehltHier.isEmpty() && geladen.contains(satz))
            satz = gezaehltHier.value(k, satz);
        r.anfuegen(satz, k);
        e.termine.append(satz);
        const auto v = vorkommen.find(satz);
        e.ausHier.push_back(v != vorkommen.end() ? v->second.hierBei : -1);
    };
    qsizetype j = 0;
    for (qsizetype i = 0; i < dort.size(); ++i) {
        if (inDort[size_t(i)]->gleich()) {
            e.termine.append(dort[i]);
            e.ausHier.push_back(inDort[size_t(i)]->hierBei);
        } else {
            behaltenWennNoetig(d, j++);
        }
    }
    for (qsizetype i = 0; i < h.saetze.size(); ++i)
        behaltenWennNoetig(h, i);

    // What came from elsewhere, an edit counted once.
    QStringList neuDort = mehrAls(r, h.zahl);
    for (const QString& satz : mehrAls(h, r.zahl)) {
        if (!nehmen(neuDort, satz).isNull())
            ++e.geaendert;
        else
            ++e.geloescht;
    }
    e.neu = int(neuDort.size());

    // Records of the window's version that both sides took away: an edit on either side
    // left a new version, which the merge kept.
    QStringList neuHier = mehrAls(h, b.zahl);
    QStringList neuInDatei = mehrAls(d, b.zahl);
    QSet<QString> gesehen;
    for (qsizetype i = 0; i < b.saetze.size(); ++i) {
        const QString& k = b.schluessel[i];
        if (gesehen.contains(k) || h.zahl.value(k) >= b.zahl.value(k) || d.zahl.value(k) >= b.zahl.value(k))
            continue;
        gesehen.insert(k);
        const QString hierNeu = nehmen(neuHier, b.saetze[i]);
        const QString dortNeu = nehmen(neuInDatei, b.saetze[i]);
        if (schluessel(hierNeu) == schluessel(dortNeu))
            continue;  // deleted on both sides, or changed alike
        using Art = AbgleichKonflikt::Art;
        const Art art = hierNeu.isNull() ? Art::HierGeloescht : dortNeu.isNull() ? Art::DortGeloescht : Art::BeideGeaendert;
        e.konflikte.push_back({art, b.saetze[i], hierNeu, dortNeu});
    }
    return e;
}

}  // namespace store
