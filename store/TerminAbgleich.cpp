#include "store/TerminAbgleich.h"

#include "store/Fortschreiben.h"
#include "store/TerminSatz.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace store {

namespace {

using Zaehlung = QHash<QString, int>;

Zaehlung zaehlen(const QStringList& termine)
{
    Zaehlung z;
    z.reserve(termine.size());
    for (const QString& satz : termine)
        ++z[satz];
    return z;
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

// An edit keeps either the message or everything before it: enough to name the record
// that a new version stands for.
bool derselbeTermin(const QString& a, const QString& b)
{
    const qsizetype m = MeldungsSpalte - 1;
    return QStringView(a).mid(m) == QStringView(b).mid(m) || QStringView(a).left(m) == QStringView(b).left(m);
}

// The copies that `neu` has more than `alt`, in the order of `liste`.
QStringList hinzugekommen(const QStringList& liste, const Zaehlung& neu, const Zaehlung& alt)
{
    QStringList ergebnis;
    Zaehlung gezaehlt;
    for (const QString& satz : liste) {
        if (++gezaehlt[satz] > alt.value(satz) && gezaehlt[satz] <= neu.value(satz))
            ergebnis.append(satz);
    }
    return ergebnis;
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
    const QStringList b = AufHeuteGebracht(basis, heute);
    const QStringList h = AufHeuteGebracht(hier, heute);
    const QStringList d = AufHeuteGebracht(dort, heute);
    const Zaehlung zb = zaehlen(b), zh = zaehlen(h), zd = zaehlen(d);

    AbgleichErgebnis e;
    // In the order of the file now, then what only the window has.
    Zaehlung gegeben;
    for (const QStringList* liste : {&d, &h}) {
        for (const QString& satz : *liste) {
            int& schon = gegeben[satz];
            if (schon < behalten(zb.value(satz), zh.value(satz), zd.value(satz))) {
                ++schon;
                e.termine.append(satz);
            }
        }
    }

    // What came from elsewhere, an edit counted once.
    QStringList neuDort = hinzugekommen(e.termine, gegeben, zh);
    const QStringList wegDort = hinzugekommen(h, zh, gegeben);
    for (const QString& satz : wegDort) {
        if (!nehmen(neuDort, satz).isNull())
            ++e.geaendert;
        else
            ++e.geloescht;
    }
    e.neu = int(neuDort.size());

    // Records of the window's version that both sides took away: an edit on either side
    // left a new version, which the merge kept.
    QStringList neuHier = hinzugekommen(h, zh, zb);
    QStringList neuInDatei = hinzugekommen(d, zd, zb);
    QSet<QString> gesehen;
    for (const QString& satz : b) {
        if (gesehen.contains(satz) || zh.value(satz) >= zb.value(satz) || zd.value(satz) >= zb.value(satz))
            continue;
        gesehen.insert(satz);
        const QString hierNeu = nehmen(neuHier, satz);
        const QString dortNeu = nehmen(neuInDatei, satz);
        if (hierNeu == dortNeu)
            continue;  // deleted on both sides, or changed alike
        using Art = AbgleichKonflikt::Art;
        const Art art = hierNeu.isNull() ? Art::HierGeloescht : dortNeu.isNull() ? Art::DortGeloescht : Art::BeideGeaendert;
        e.konflikte.push_back({art, satz, hierNeu, dortNeu});
    }
    return e;
}

}  // namespace store
