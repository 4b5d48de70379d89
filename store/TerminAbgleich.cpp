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
    QStringList roh;  // as the list holds them
    QStringList saetze;
    QStringList schluessel;
    Zaehlung zahl;
    // Keys of records compared with their counter's number (see seite()).
    QSet<QString> korrigiert;

    void anfuegen(const QString& satz, const QString& s)
    {
        saetze.append(satz);
        schluessel.append(s);
        ++zahl[s];
    }
};

// With `geladen`, the window's version: a record in which the user changed only the number
// of a cycle counter is a changed record, not the one loaded. The numbers in the two lists
// of one window count the same roll-forwards, so only the window's list now is compared
// so; in the file's, where the numbers may count other roll-forwards, only the records
// whose number the window changed (`korrigiert`).
Seite seite(const QStringList& termine, const QDate& heute, const Seite* geladen = nullptr,
            const QSet<QString>* korrigiert = nullptr)
{
    Seite s;
    s.roh = termine;
    const QStringList saetze = AufHeuteGebracht(termine, heute);
    s.zahl.reserve(saetze.size());
    QSet<QString> geladeneTexte;
    if (geladen)
        geladeneTexte = QSet<QString>(geladen->saetze.cbegin(), geladen->saetze.cend());
    for (const QString& satz : saetze) {
        QString k = schluessel(satz);
        if (geladen && k.size() != satz.size() && geladen->zahl.contains(k) && !geladeneTexte.contains(satz)
            && (!korrigiert || korrigiert->contains(k))) {
            s.korrigiert.insert(k);
            k = satz;
        }
        s.anfuegen(satz, k);
    }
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

// Records that may stand for others (see DerselbeTermin), each found in about constant
// time, however many there are.
class Kandidaten {
public:
    explicit Kandidaten(QStringList saetze)
        : m_saetze(std::move(saetze)), m_genommen(size_t(m_saetze.size()), false), m_uebrig(m_saetze.size())
    {
        for (qsizetype i = 0; i < m_saetze.size(); ++i) {
            const QString k = schluessel(m_saetze[i]);
            m_nachMeldung[k.mid(kMeldung)].bei.push_back(i);
            m_nachKopf[k.left(kMeldung)].bei.push_back(i);
        }
    }

    // Takes the first record that stands for `satz`; a null text where none is left.
    QString nehmen(const QString& satz)
    {
        const QString k = schluessel(satz);
        const qsizetype a = erster(m_nachMeldung, k.mid(kMeldung)), b = erster(m_nachKopf, k.left(kMeldung));
        const qsizetype i = a < 0 ? b : b < 0 ? a : std::min(a, b);
        if (i < 0)
            return {};
        m_genommen[size_t(i)] = true;
        --m_uebrig;
        return m_saetze[i];
    }

    qsizetype uebrig() const { return m_uebrig; }

private:
    static constexpr qsizetype kMeldung = MeldungsSpalte - 1;
    struct Fach {
        std::vector<qsizetype> bei;
        size_t weiter = 0;  // those before it are taken
    };

    qsizetype erster(QHash<QString, Fach>& faecher, const QString& teil)
    {
        const auto f = faecher.find(teil);
        if (f == faecher.end())
            return -1;
        while (f->weiter < f->bei.size() && m_genommen[size_t(f->bei[f->weiter])])
            ++f->weiter;
        return f->weiter < f->bei.size() ? f->bei[f->weiter] : -1;
    }

    QStringList m_saetze;
    std::vector<bool> m_genommen;
    qsizetype m_uebrig;
    QHash<QString, Fach> m_nachMeldung, m_nachKopf;
};

}  // namespace

bool DerselbeTermin(const QString& a, const QString& b)
{
    const qsizetype m = MeldungsSpalte - 1;
    const QString x = schluessel(a), y = schluessel(b);
    return QStringView(x).mid(m) == QStringView(y).mid(m) || QStringView(x).left(m) == QStringView(y).left(m);
}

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
                                   const QDate& heute, const QHash<QString, QString>& bearbeitet)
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
    const Seite b = seite(anders(basis, inBasis), heute), h = seite(anders(hier, inHier), heute, &b),
                d = seite(anders(dort, inDort), heute, &b, &h.korrigiert);

    // In the order of the file now, then what only the window has.
    AbgleichErgebnis e;
    e.termine.reserve(dort.size() + h.saetze.size());
    e.ausHier.reserve(size_t(dort.size() + h.saetze.size()));
    Seite r;
    const auto behaltenWennNoetig = [&](const Seite& s, qsizetype i) {
        const QString& k = s.schluessel[i];
        if (r.zahl.value(k) >= behalten(b.zahl.value(k), h.zahl.value(k), d.zahl.value(k)))
            return;
        r.anfuegen(s.saetze[i], k);
        e.termine.append(s.saetze[i]);
        const auto v = vorkommen.find(s.saetze[i]);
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
    Kandidaten neuDort(mehrAls(r, h.zahl));
    for (const QString& satz : mehrAls(h, r.zahl)) {
        if (!neuDort.nehmen(satz).isNull())
            ++e.geaendert;
        else
            ++e.geloescht;
    }
    e.neu = int(neuDort.uebrig());

    // Records of the window's version that both sides took away: an edit on either side
    // left a new version, which the merge kept.
    Kandidaten neuHier(mehrAls(h, b.zahl));
    Kandidaten neuInDatei(mehrAls(d, b.zahl));
    // The window's edits by the record of its version that each replaced.
    QHash<QString, QString> hierErsetzt;
    for (qsizetype i = 0; i < h.roh.size() && !bearbeitet.isEmpty(); ++i) {
        if (const auto von = bearbeitet.constFind(h.roh[i]); von != bearbeitet.cend())
            hierErsetzt.insert(*von, h.saetze[i]);
    }
    // Versions compared as the merge compares them (see seite()).
    const auto vergleichbar = [&h](const QString& satz) {
        const QString k = schluessel(satz);
        return h.korrigiert.contains(k) ? satz : k;
    };
    QSet<QString> gesehen;
    for (qsizetype i = 0; i < b.saetze.size(); ++i) {
        const QString& k = b.schluessel[i];
        if (gesehen.contains(k) || h.zahl.value(k) >= b.zahl.value(k) || d.zahl.value(k) >= b.zahl.value(k))
            continue;
        gesehen.insert(k);
        const QString hierNeu = neuHier.nehmen(hierErsetzt.value(b.roh[i], b.saetze[i]));
        const QString dortNeu = neuInDatei.nehmen(b.saetze[i]);
        if (vergleichbar(hierNeu) == vergleichbar(dortNeu))
            continue;  // deleted on both sides, or changed alike
        using Art = AbgleichKonflikt::Art;
        const Art art = hierNeu.isNull() ? Art::HierGeloescht : dortNeu.isNull() ? Art::DortGeloescht : Art::BeideGeaendert;
        e.konflikte.push_back({art, b.saetze[i], hierNeu, dortNeu});
    }
    return e;
}

}  // namespace store
