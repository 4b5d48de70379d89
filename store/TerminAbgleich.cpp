#include "store/TerminAbgleich.h"

#include "store/Archiv.h"
#include "store/Fortschreiben.h"
#include "store/TerminDatei.h"
#include "store/TerminSatz.h"
#include "store/TerminSortierung.h"

#include <QHash>
#include <QSet>
#include <QStringMatcher>

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

namespace store {

namespace {

constexpr qsizetype kKopf = MeldungsSpalte - 1;  // the columns before the message

const QString& zaehlerMarke()
{
    static const QString marke = QStringLiteral("{zykluszähler:");
    return marke;
}

// Where the record holds a cycle counter's mark from `von` on, -1 for none.
qsizetype zaehlerBei(QStringView satz, qsizetype von = 0)
{
    // Most messages hold no brace at all: the search without regard to case only runs
    // where one is.
    if (satz.indexOf(QLatin1Char('{'), von) < 0)
        return -1;
    static const QStringMatcher sucher(zaehlerMarke(), Qt::CaseInsensitive);
    return sucher.indexIn(satz, von);
}

// The record without the number of its cycle counter, which counts the roll-forwards of
// whichever station rolled it.
QString ohneZaehlerstand(const QString& satz)
{
    qsizetype p = zaehlerBei(satz);
    if (p < 0)
        return satz;
    QString s = satz;
    while (p >= 0) {
        const qsizetype von = p + zaehlerMarke().size();
        const qsizetype bis = s.indexOf(QLatin1Char('}'), von);
        if (bis < 0)
            break;
        s.remove(von, bis - von);
        p = zaehlerBei(s, von + 1);
    }
    return s;
}

bool klein(QChar c)
{
    return c.unicode() < 0x80 ? c.unicode() >= u'a' && c.unicode() <= u'z' : c.isLower();
}

bool gross(QChar c)
{
    return c.unicode() < 0x80 ? c.unicode() >= u'A' && c.unicode() <= u'Z' : c.isUpper();
}

// Whether the columns before the message stand as the entry fields write them: intervals
// and cycle in capitals ("-" for none), the recipient capitalised, each column's text at
// its start.
bool kopfWieEingetragen(QStringView kopf)
{
    if (kopf.size() < kKopf)
        return true;  // no record of the layout: nothing to write anew
    const QChar* z = kopf.data();
    for (const qsizetype von : {8, 12, 26}) {
        if (z[von] == u' ' || (z[von] == u'0' && z[von + 1] == u'T' && z[von + 2] == u' ' && z[von + 3] == u' '))
            return false;
        if (klein(z[von]) || klein(z[von + 1]) || klein(z[von + 2]) || klein(z[von + 3]))
            return false;
    }
    if (z[16] == u' ' || kopf.mid(16, 10).contains(QLatin1Char('\'')))
        return false;
    if (z[30] == u' ' || klein(z[30]))
        return false;
    return std::none_of(z + 31, z + kKopf, gross);
}

// The columns before the message as a colleague who took the record over from the entry
// fields wrote them; the date as it stands.
QString eingetragenerKopf(const QString& satz)
{
    const QStringView kopf = QStringView(satz).left(kKopf);
    if (kopfWieEingetragen(kopf))
        return kopf.toString();
    const QString neu = TerminSatzBilden(TerminSatzLesen(kopf.toString() + QLatin1Char('x')));
    return kopf.left(8).toString().append(QStringView(neu).mid(8, kKopf - 8));
}

// What tells one record's versions apart from another's: the columns before the message
// as the fields write them, and the message without its counter's number.
struct PaarSchluessel {
    size_t kopf = 0;
    size_t meldung = 0;
};

PaarSchluessel paarSchluessel(const QString& satz)
{
    constexpr size_t kSaat = 0x9e3779b9u;
    const QStringView kopf = QStringView(satz).left(kKopf);
    PaarSchluessel s;
    s.kopf = kopfWieEingetragen(kopf) ? qHash(kopf, kSaat) : qHash(eingetragenerKopf(satz), kSaat);
    s.meldung = zaehlerBei(satz, kKopf) < 0 ? qHash(QStringView(satz).mid(kKopf), kSaat + 1)
                                            : qHash(QStringView(ohneZaehlerstand(satz)).mid(kKopf), kSaat + 1);
    return s;
}

bool mitGleichemKopf(const QString& a, const QString& b)
{
    const QStringView x = QStringView(a).left(kKopf), y = QStringView(b).left(kKopf);
    if (kopfWieEingetragen(x) && kopfWieEingetragen(y))
        return x == y;
    return eingetragenerKopf(a) == eingetragenerKopf(b);
}

bool mitGleicherMeldung(const QString& a, const QString& b)
{
    if (zaehlerBei(a, kKopf) < 0 && zaehlerBei(b, kKopf) < 0)
        return QStringView(a).mid(kKopf) == QStringView(b).mid(kKopf);
    return QStringView(ohneZaehlerstand(a)).mid(kKopf) == QStringView(ohneZaehlerstand(b)).mid(kKopf);
}

// For each of `weg` the index in `neu` of its other version, -1 for none (see
// VersionenPaaren). Candidates are counted by their keys: both lists sorted into one by a
// key, each run of equal keys holds the candidates of its records on the other side, so
// that lists of any length cost little more than three sorts. `derselbe` then proves each
// pair by its texts.
template <typename Derselbe>
std::vector<qsizetype> paaren(const std::vector<PaarSchluessel>& weg, const std::vector<PaarSchluessel>& neu,
                              const Derselbe& derselbe)
{
    enum Art { Kopf, Meldung, Beide };
    const auto schluessel = [](const PaarSchluessel& s, Art art) -> size_t {
        return art == Kopf ? s.kopf : art == Meldung ? s.meldung : s.kopf ^ (s.meldung * 0x100000001b3u + 0x9e37u);
    };
    // Twelve bytes an entry: a key in two halves, and a record, of `neu` where negative.
    struct Fach {
        quint32 hoch, tief;
        qint32 stelle;
        bool vor(const Fach& f) const { return hoch != f.hoch ? hoch < f.hoch : tief < f.tief; }
        bool gleich(const Fach& f) const { return hoch == f.hoch && tief == f.tief; }
    };
    const auto fach = [](size_t s, qint32 stelle) { return Fach{quint32(quint64(s) >> 32), quint32(s), stelle}; };
    std::vector<Fach> v(weg.size() + neu.size());
    // A record's candidates: those with its columns, plus those with its message, less those
    // with both, which the two counted twice.
    std::vector<qint32> wegZahl(weg.size(), 0), neuZahl(neu.size(), 0), kandidat(weg.size(), -1);
    for (const Art art : {Kopf, Meldung, Beide}) {
        for (size_t i = 0; i < weg.size(); ++i)
            v[i] = fach(schluessel(weg[i], art), qint32(i));
        for (size_t j = 0; j < neu.size(); ++j)
            v[weg.size() + j] = fach(schluessel(neu[j], art), ~qint32(j));
        std::sort(v.begin(), v.end(), [](const Fach& a, const Fach& b) { return a.vor(b); });
        const int vorzeichen = art == Beide ? -1 : 1;
        for (size_t a = 0; a < v.size();) {
            size_t e = a;
            qint32 nWeg = 0, nNeu = 0, einNeuer = -1;
            for (; e < v.size() && v[e].gleich(v[a]); ++e) {
                if (v[e].stelle < 0) {
                    ++nNeu;
                    einNeuer = ~v[e].stelle;
                } else {
                    ++nWeg;
                }
            }
            for (; a < e; ++a) {
                if (v[a].stelle < 0) {
                    neuZahl[size_t(~v[a].stelle)] += vorzeichen * nWeg;
                } else {
                    wegZahl[size_t(v[a].stelle)] += vorzeichen * nNeu;
                    if (art != Beide && nNeu == 1 && kandidat[size_t(v[a].stelle)] < 0)
                        kandidat[size_t(v[a].stelle)] = einNeuer;
                }
            }
        }
    }
    std::vector<qsizetype> paar(weg.size(), -1);
    for (size_t i = 0; i < weg.size(); ++i) {
        const qint32 j = kandidat[i];
        if (wegZahl[i] == 1 && j >= 0 && neuZahl[size_t(j)] == 1 && derselbe(i, size_t(j)))
            paar[i] = j;
    }
    return paar;
}

// The records brought to today as a load shows them, and which of them have expired:
// one-time records that a load today archives.
QStringList aufHeute(QStringList saetze, const QDate& heute, std::vector<bool>& abgelaufen)
{
    Fortschreibung art;
    art.zyklusZaehler = true;
    art.fehlerUebergehen = true;
    art.abgelaufeneBehalten = true;
    art.heute = heute;
    const FortschreibErgebnis e = ZyklenFortschreiben(saetze, art);
    abgelaufen.assign(size_t(saetze.size()), false);
    for (const qsizetype i : e.abgelaufenBei)
        abgelaufen[size_t(i)] = true;
    return saetze;
}

// How many copies of a record the merge keeps, from the copies in the window's version
// (b), in the window now (h) and in the file now (d).
qint32 behalten(qint32 b, qint32 h, qint32 d)
{
    if (h == b)
        return d;
    if (d == b)
        return h;
    if ((h > b) == (d > b))
        return h > b ? std::max(h, d) : std::min(h, d);
    return std::max(0, h + d - b);
}

// Whether two list entries hold one text, not only an equal one.
bool geteilt(const QString& a, const QString& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

// Pairs the records of two lists that share their texts, walking both in order: one is
// mostly the other, with a few records changed, added, removed or moved. A record not
// found within a few places is left to the comparison of texts.
struct Ausrichtung {
    std::vector<qint32> xy, yx;  // the partner's index, -1 for none
};

Ausrichtung ausrichten(const QStringList& x, const QStringList& y)
{
    constexpr qsizetype kVoraus = 16;
    Ausrichtung a{std::vector<qint32>(size_t(x.size()), -1), std::vector<qint32>(size_t(y.size()), -1)};
    qsizetype i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        if (geteilt(x[i], y[j])) {
            a.xy[size_t(i)] = qint32(j);
            a.yx[size_t(j)] = qint32(i);
            ++i;
            ++j;
            continue;
        }
        qsizetype k = 1;
        for (; k <= kVoraus; ++k) {
            if (j + k < y.size() && geteilt(x[i], y[j + k])) {
                j += k;
                break;
            }
            if (i + k < x.size() && geteilt(x[i + k], y[j])) {
                i += k;
                break;
            }
        }
        if (k > kVoraus) {
            ++i;
            ++j;
        }
    }
    return a;
}

// One merge, step by step: each step a member function named for its job.
class Abgleich {
public:
    Abgleich(const QStringList& basis, const QStringList& hier, const QStringList& dort, const QDate& heute,
             const QHash<QString, QString>& bearbeitet)
        : m_listen{&basis, &hier, &dort}, m_heute(heute), m_bearbeitet(bearbeitet)
    {
    }

    AbgleichErgebnis ausfuehren()
    {
        gleicheAbtrennen();
        gruppieren();
        zaehlerAngleichen();
        konflikteFinden();
        m_tafel = {};  // no form is looked up any more
        kopienBestimmen();
        aenderungenZaehlen();
        zusammenfuehren();
        return std::move(m_e);
    }

private:
    enum Seite { B, H, D };
    // In m_gruppeVon: a record that the three lists hold alike.
    static constexpr qint32 kGleich = -2;

    // The records of one comparison form: brought to today as a load shows them and as the
    // file holds them.
    struct Gruppe {
        quint32 streu = 0;
        // The record that made the group, whose text is the form where no other is kept: one
        // of the window's version where that has the form (it is grouped first).
        quint32 quelle = 0;
        qint32 zahl[3] = {0, 0, 0};  // copies in the window's version, the window, the file
        qint32 behalten = 0;
        qint32 erstesHier = -1;
        qint32 erstePosition = -1;  // in the merged list
        bool abgelaufen = false;
    };

    const QStringList& liste(Seite s) const { return *m_listen[s]; }
    // A record by its list (in the top two bits) and its index.
    static quint32 quelle(Seite s, qsizetype i) { return quint32(s) << 30 | quint32(i); }
    const QString& satz(quint32 quelle) const { return (*m_listen[quelle >> 30])[qsizetype(quelle & 0x3fffffffu)]; }
    const QString& form(qint32 g) const
    {
        const auto f = m_formen.constFind(g);
        return f != m_formen.cend() ? *f : satz(m_gruppen[size_t(g)].quelle);
    }
    std::vector<PaarSchluessel> schluessel(const std::vector<qint32>& gruppen) const
    {
        std::vector<PaarSchluessel> s;
        s.reserve(gruppen.size());
        for (const qint32 g : gruppen)
            s.push_back(paarSchluessel(form(g)));
        return s;
    }
    bool derselbe(qint32 a, qint32 b) const
    {
        return mitGleichemKopf(form(a), form(b)) || mitGleicherMeldung(form(a), form(b));
    }

    void gleicheAbtrennen();
    qint32 gruppeFuer(const QString& form, quint32 quelle, bool abgelaufen);
    qint32 gruppeVonText(const QString& satz, Seite seite) const;
    void gruppieren();
    void zaehlerAngleichen();
    void kopienBestimmen();
    void zusammenfuehren();
    void konflikteFinden();
    std::vector<qint32> dortigeFassungen(const std::vector<qint32>& gruppen) const;
    void aenderungenZaehlen();

    const QStringList* m_listen[3];
    const QDate m_heute;
    const QHash<QString, QString>& m_bearbeitet;

    // For each record of each list its group, kGleich for those alike in all three.
    std::vector<qint32> m_gruppeVon[3];
    // The partners that share a text: of the window's records, and of the file's, in the
    // window's version.
    std::vector<qint32> m_basisZuHier, m_hierZuBasis, m_dortZuBasis;
    std::vector<Gruppe> m_gruppen;
    // The forms that are not the text of the record that made the group (rolled on, or a
    // letter the code page lacks made "?").
    QHash<qint32, QString> m_formen;
    std::vector<qint32> m_tafel;  // open addressing over the groups' forms
    // Records of the file counted as another group's copy (see zaehlerAngleichen), with
    // the group of their own form.
    QHash<qint32, qint32> m_eigeneGruppe;
    // Groups of the window's records that go, with the group of their other version.
    QHash<qint32, qint32> m_wirdZu;
    // The groups of the other station's versions that a conflict names, a copy each.
    QHash<qint32, int> m_dortFassungen;
    AbgleichErgebnis m_e;
};

// Records that the three lists hold alike, by far the most, stay as they are (the save rolls
// them on). The window's version and its list share the texts of the records it did not
// touch, and the file read after another station's save shares those of its records that
// the window's version holds: a comparison of places, not of texts.
void Abgleich::gleicheAbtrennen()
{
    Ausrichtung bh = ausrichten(liste(B), liste(H));
    Ausrichtung bd = ausrichten(liste(B), liste(D));
    for (const Seite s : {B, H, D})
        m_gruppeVon[s].assign(size_t(liste(s).size()), -1);
    for (size_t i = 0; i < bh.xy.size(); ++i) {
        if (bh.xy[i] >= 0 && bd.xy[i] >= 0) {
            m_gruppeVon[B][i] = kGleich;
            m_gruppeVon[H][size_t(bh.xy[i])] = kGleich;
            m_gruppeVon[D][size_t(bd.xy[i])] = kGleich;
        }
    }
    m_basisZuHier = std::move(bh.xy);
    m_hierZuBasis = std::move(bh.yx);
    m_dortZuBasis = std::move(bd.yx);
}

qint32 Abgleich::gruppeFuer(const QString& form, quint32 quelle, bool abgelaufen)
{
    const quint32 streu = quint32(qHash(form, 0x5eedu));
    const size_t maske = m_tafel.size() - 1;
    for (size_t p = streu & maske;; p = (p + 1) & maske) {
        const qint32 g = m_tafel[p];
        if (g < 0) {
            const qint32 neu = qint32(m_gruppen.size());
            m_tafel[p] = neu;
            m_gruppen.push_back({.streu = streu, .quelle = quelle, .abgelaufen = abgelaufen});
            if (const QString& text = satz(quelle); !geteilt(form, text) && form != text)
                m_formen.insert(neu, form);
            return neu;
        }
        if (m_gruppen[size_t(g)].streu == streu && this->form(g) == form)
            return g;
    }
}

// The group of a record given by its text, -1 for none.
qint32 Abgleich::gruppeVonText(const QString& text, Seite seite) const
{
    std::vector<bool> abgelaufen;
    QString form = aufHeute({text}, m_heute, abgelaufen).constFirst();
    if (seite == H)
        SatzWieGespeichert(form);
    const quint32 streu = quint32(qHash(form, 0x5eedu));
    const size_t maske = m_tafel.size() - 1;
    for (size_t p = streu & maske; !m_tafel.empty(); p = (p + 1) & maske) {
        const qint32 g = m_tafel[p];
        if (g < 0)
            break;
        if (m_gruppen[size_t(g)].streu == streu && this->form(g) == form)
            return g;
    }
    return -1;
}

// The other records by their comparison form: brought to today as a load shows them, the
// window's as the file will hold them (a letter its code page lacks as "?"). A record that
// shares its text with one of the window's version is in that one's group.
void Abgleich::gruppieren()
{
    // As many groups at most as records without a partner in the window's version.
    size_t offen = size_t(std::count(m_gruppeVon[B].begin(), m_gruppeVon[B].end(), -1));
    for (const Seite s : {H, D}) {
        const std::vector<qint32>& partner = s == H ? m_hierZuBasis : m_dortZuBasis;
        for (size_t i = 0; i < m_gruppeVon[s].size(); ++i)
            offen += m_gruppeVon[s][i] == -1 && partner[i] < 0 ? 1 : 0;
    }
    m_tafel.assign(std::bit_ceil(std::max<size_t>(64, offen + offen / 2)), -1);
    m_gruppen.reserve(offen);

    for (const Seite s : {B, H, D}) {
        const QStringList& l = liste(s);
        const std::vector<qint32>* partner = s == H ? &m_hierZuBasis : s == D ? &m_dortZuBasis : nullptr;
        QStringList texte;
        std::vector<qint32> bei;
        for (qsizetype i = 0; i < l.size(); ++i) {
            qint32& g = m_gruppeVon[s][size_t(i)];
            if (g == kGleich)
                continue;
            if (partner && (*partner)[size_t(i)] >= 0) {
                g = m_gruppeVon[B][size_t((*partner)[size_t(i)])];
                ++m_gruppen[size_t(g)].zahl[s];
                continue;
            }
            texte.append(l[i]);
            bei.push_back(qint32(i));
        }
        std::vector<bool> abgelaufen;
        texte = aufHeute(std::move(texte), m_heute, abgelaufen);
        for (size_t k = 0; k < bei.size(); ++k) {
            QString& form = texte[qsizetype(k)];
            if (s == H)
                SatzWieGespeichert(form);
            const qint32 g = gruppeFuer(form, quelle(s, bei[k]), abgelaufen[k]);
            m_gruppeVon[s][size_t(bei[k])] = g;
            ++m_gruppen[size_t(g)].zahl[s];
        }
    }
    for (size_t j = 0; j < m_gruppeVon[H].size(); ++j) {
        if (const qint32 g = m_gruppeVon[H][j]; g >= 0 && m_gruppen[size_t(g)].erstesHier < 0)
            m_gruppen[size_t(g)].erstesHier = qint32(j);
    }
    m_gruppeVon[B] = {};
    m_hierZuBasis = {};
}

// A record of the file that differs from one of the window's only in its cycle counter's
// number is that record, rolled on at another station on other days (the counter counts
// its roll-forwards): it counts as the window's where the window kept that record, and the
// file's number is written. Where the window edited, deleted or added it, the number counts
// as the other station's change (a correction, which the conflicts then tell) where it
// stands at the date of the window's record as stored: a roll-forward moves the date.
void Abgleich::zaehlerAngleichen()
{
    const auto ueberschuss = [](const Gruppe& g) { return g.zahl[D] - std::max(g.zahl[B], g.zahl[H]); };
    QHash<QString, std::vector<qint32>> ueberzaehlig;  // copies of the file's, by form without the number
    std::vector<qint32> nochUebrig(m_gruppen.size(), 0);
    for (size_t g = 0; g < m_gruppen.size(); ++g) {
        if (ueberschuss(m_gruppen[g]) > 0 && zaehlerBei(form(qint32(g)), kKopf) >= 0)
            nochUebrig[g] = ueberschuss(m_gruppen[g]);
    }
    const QStringList& d = liste(D);
    for (size_t k = 0; k < size_t(d.size()); ++k) {
        const qint32 g = m_gruppeVon[D][k];
        if (g >= 0 && nochUebrig[size_t(g)] > 0) {
            --nochUebrig[size_t(g)];
            ueberzaehlig[ohneZaehlerstand(form(g))].push_back(qint32(k));
        }
    }
    if (ueberzaehlig.isEmpty())
        return;
    for (auto& kopien : ueberzaehlig)
        std::reverse(kopien.begin(), kopien.end());  // taken from the back, in the file's order
    for (size_t t = 0; t < m_gruppen.size(); ++t) {
        Gruppe& ziel = m_gruppen[t];
        const qint32 b = ziel.zahl[B], h = ziel.zahl[H];
        // The window's version of the record: kept, changed (or deleted), or added.
        const bool behaltenHier = b > ziel.zahl[D] && h >= b;
        qint32 fehlt = b > ziel.zahl[D] ? b - ziel.zahl[D]
                       : h > b && h > ziel.zahl[D] ? h - std::max(b, ziel.zahl[D])
                                                   : 0;
        if (fehlt <= 0 || zaehlerBei(form(qint32(t)), kKopf) < 0)
            continue;
        const auto kopien = ueberzaehlig.find(ohneZaehlerstand(form(qint32(t))));
        if (kopien == ueberzaehlig.end())
            continue;
        const QStringView datum = behaltenHier ? QStringView()
                                  : b > ziel.zahl[D] ? QStringView(satz(ziel.quelle)).left(8)
                                                     : QStringView(liste(H)[ziel.erstesHier]).left(8);
        for (auto k = kopien->end(); fehlt > 0 && k != kopien->begin();) {
            --k;
            if (!behaltenHier && QStringView(d[*k]).left(8) == datum)
                continue;
            const qint32 kopie = *k;
            k = kopien->erase(k);
            --fehlt;
            const qint32 eigene = m_gruppeVon[D][size_t(kopie)];
            m_eigeneGruppe.insert(kopie, eigene);
            --m_gruppen[size_t(eigene)].zahl[D];
            ++ziel.zahl[D];
            m_gruppeVon[D][size_t(kopie)] = qint32(t);
        }
    }
}

// How many copies of each record the merged list holds.
void Abgleich::kopienBestimmen()
{
    for (Gruppe& g : m_gruppen)
        g.behalten = behalten(g.zahl[B], g.zahl[H], g.zahl[D]);
}

// The merged list: the file's records in their order, each group to the copies it keeps,
// and the window's that stay beside them where the date order puts them, so that the
// save's sort finds the list in order.
void Abgleich::zusammenfuehren()
{
    const QStringList &h = liste(H), &d = liste(D);

    // The window's records that stay beyond the file's copies, in the date order.
    std::vector<qint32> dazu, fehlt(m_gruppen.size(), 0);
    for (size_t g = 0; g < m_gruppen.size(); ++g)
        fehlt[g] = std::max(0, m_gruppen[g].behalten - m_gruppen[g].zahl[D]);
    for (size_t j = 0; j < size_t(h.size()); ++j) {
        const qint32 g = m_gruppeVon[H][j];
        if (g >= 0 && fehlt[size_t(g)] > 0) {
            --fehlt[size_t(g)];
            dazu.push_back(g);
        }
    }
    fehlt = {};
    std::stable_sort(dazu.begin(), dazu.end(), [this](qint32 a, qint32 b) { return DatumVorher(form(a), form(b)); });

    m_e.termine.reserve(d.size() + qsizetype(dazu.size()));
    m_e.ausHier.reserve(size_t(d.size()) + dazu.size());
    m_e.hierWird.assign(size_t(h.size()), -1);
    const auto anfuegen = [&](const QString& satz, qint32 g, qint32 hierBei) {
        if (g >= 0) {
            Gruppe& gruppe = m_gruppen[size_t(g)];
            if (gruppe.erstePosition < 0)
                gruppe.erstePosition = qint32(m_e.termine.size());
            if (gruppe.erstesHier >= 0 && h[gruppe.erstesHier] == satz)
                hierBei = gruppe.erstesHier;
        } else if (hierBei >= 0) {
            m_e.hierWird[size_t(hierBei)] = m_e.termine.size();
        }
        m_e.ausHier.push_back(hierBei);
        m_e.termine.append(satz);
    };
    std::vector<qint32> vonDort(m_gruppen.size(), 0);  // the file's copies written
    size_t naechstes = 0;
    const auto davorEinfuegen = [&](const QString& satz) {
        while (naechstes < dazu.size() && DatumVorher(form(dazu[naechstes]), satz)) {
            const qint32 g = dazu[naechstes++];
            anfuegen(form(g), g, -1);
        }
    };
    for (qsizetype k = 0; k < d.size(); ++k) {
        const qint32 g = m_gruppeVon[D][size_t(k)];
        if (g == kGleich) {
            davorEinfuegen(d[k]);
            anfuegen(d[k], -1, m_basisZuHier[size_t(m_dortZuBasis[size_t(k)])]);
            continue;
        }
        const Gruppe& gruppe = m_gruppen[size_t(g)];
        if (vonDort[size_t(g)] >= std::min(gruppe.behalten, gruppe.zahl[D]))
            continue;
        ++vonDort[size_t(g)];
        // A copy counted as another record's is written as the file holds it.
        const QString& text = form(m_eigeneGruppe.value(qint32(k), g));
        davorEinfuegen(text);
        anfuegen(text, g, -1);
    }
    while (naechstes < dazu.size()) {
        const qint32 g = dazu[naechstes++];
        anfuegen(form(g), g, -1);
    }

    // The window's records that stay, at their group's place; those that go, at their other
    // version's.
    for (size_t j = 0; j < size_t(h.size()); ++j) {
        const qint32 g = m_gruppeVon[H][j];
        if (g < 0)
            continue;
        if (m_gruppen[size_t(g)].behalten > 0)
            m_e.hierWird[j] = m_gruppen[size_t(g)].erstePosition;
        else if (const auto zu = m_wirdZu.constFind(g); zu != m_wirdZu.cend())
            m_e.hierWird[j] = m_gruppen[size_t(*zu)].erstePosition;
    }
    m_basisZuHier = {};
    m_dortZuBasis = {};
    m_gruppeVon[D] = {};
}

// Records of the window's version that both sides took away. The window's version of one
// is the record its edit left (known from `bearbeitet`; a record it added is no version of
// another); the other station's is the one new record there that can be its version and
// no other's. Where the other station has none and the record has expired, its load
// archived it: the window's version, the last one, takes its place in the archive.
void Abgleich::konflikteFinden()
{
    std::vector<qint32> beideWeg;
    for (size_t g = 0; g < m_gruppen.size(); ++g) {
        const Gruppe& gruppe = m_gruppen[g];
        if (gruppe.zahl[B] > gruppe.zahl[D] && gruppe.zahl[B] > gruppe.zahl[H])
            beideWeg.push_back(qint32(g));
    }
    if (beideWeg.empty())
        return;

    // The window's edits of the records in question, by group.
    QHash<qint32, qint32> hierFassung;
    for (auto e = m_bearbeitet.cbegin(); e != m_bearbeitet.cend(); ++e) {
        const qint32 von = gruppeVonText(e.value(), B);
        const qint32 zu = gruppeVonText(e.key(), H);
        if (von >= 0 && zu >= 0 && zu != von && m_gruppen[size_t(zu)].zahl[H] > 0)
            hierFassung.insert(von, zu);
    }
    const std::vector<qint32> dortFassung = dortigeFassungen(beideWeg);

    using Art = AbgleichKonflikt::Art;
    for (size_t i = 0; i < beideWeg.size(); ++i) {
        const qint32 g = beideWeg[i];
        const Gruppe& vorher = m_gruppen[size_t(g)];
        const qint32 hier = hierFassung.value(g, -1), dort = dortFassung[i];
        if (dort < 0 && vorher.abgelaufen) {
            if (hier >= 0 && ArchivZeile(form(hier)) != ArchivZeile(form(g)))
                m_e.archivZurueck.append(ArchivZeile(form(g)));
            continue;
        }
        // Deleted on both sides, or changed alike (also where the window added the other
        // station's version itself).
        if (hier == dort || (dort >= 0 && m_gruppen[size_t(dort)].zahl[H] > m_gruppen[size_t(dort)].zahl[B]))
            continue;
        // Taken away here, while the other station's record keeps only its columns: that one
        // may as well be new there as an edit of it, so nothing is told but a new record.
        if (hier < 0 && dort >= 0 && !mitGleicherMeldung(form(g), form(dort)))
            continue;
        const Art art = hier < 0 ? Art::HierGeloescht : dort < 0 ? Art::DortGeloescht : Art::BeideGeaendert;
        AbgleichKonflikt k{art, form(g), hier >= 0 ? form(hier) : QString(), dort >= 0 ? form(dort) : QString()};
        k.hierAbgelaufen = hier >= 0 && m_gruppen[size_t(hier)].abgelaufen;
        k.dortAbgelaufen = dort >= 0 && m_gruppen[size_t(dort)].abgelaufen;
        m_e.konflikte.push_back(std::move(k));
        if (dort >= 0)
            ++m_dortFassungen[dort];
    }
}

// For records of the window's version gone from the file, the group of the file's other
// version of each, -1 for none (see VersionenPaaren). Only the file's new records that could
// be one of theirs are paired, with every gone record that could be one of those.
std::vector<qint32> Abgleich::dortigeFassungen(const std::vector<qint32>& gruppen) const
{
    QSet<size_t> kopf, meldung;
    const auto merken = [&](const PaarSchluessel& s) {
        kopf.insert(s.kopf);
        meldung.insert(s.meldung);
    };
    const auto gemerkt = [&](const PaarSchluessel& s) { return kopf.contains(s.kopf) || meldung.contains(s.meldung); };
    for (const PaarSchluessel& s : schluessel(gruppen))
        merken(s);
    // A copy each: two copies of one record are two candidates.
    const auto auswaehlen = [&](bool dortNeu) {
        std::pair<std::vector<qint32>, std::vector<PaarSchluessel>> r;
        for (size_t g = 0; g < m_gruppen.size(); ++g) {
            const Gruppe& gruppe = m_gruppen[g];
            const qint32 n = dortNeu ? gruppe.zahl[D] - gruppe.zahl[B] : gruppe.zahl[B] - gruppe.zahl[D];
            if (n <= 0)
                continue;
            const PaarSchluessel s = paarSchluessel(form(qint32(g)));
            for (qint32 k = 0; k < n && gemerkt(s); ++k) {
                r.first.push_back(qint32(g));
                r.second.push_back(s);
            }
        }
        return r;
    };
    const auto [neu, neuSchluessel] = auswaehlen(true);
    kopf.clear();
    meldung.clear();
    for (const PaarSchluessel& s : neuSchluessel)
        merken(s);
    const auto [weg, wegSchluessel] = auswaehlen(false);

    const std::vector<qsizetype> paar =
        paaren(wegSchluessel, neuSchluessel, [&](size_t i, size_t j) { return derselbe(weg[i], neu[j]); });
    QHash<qint32, qint32> fassung;
    for (size_t i = 0; i < weg.size(); ++i) {
        if (paar[i] >= 0)
            fassung.insert(weg[i], neu[size_t(paar[i])]);
    }
    std::vector<qint32> r;
    r.reserve(gruppen.size());
    for (const qint32 g : gruppen)
        r.push_back(fassung.value(g, -1));
    return r;
}

// What came from elsewhere into the window's list: the records it loses and those it gains,
// each lost one paired with a gained one where that is its other version (an edit counted
// once). What the save archives is told as none of these.
void Abgleich::aenderungenZaehlen()
{
    std::vector<qint32> weg, neu;  // groups, a copy each
    for (size_t g = 0; g < m_gruppen.size(); ++g) {
        const Gruppe& gruppe = m_gruppen[g];
        for (qint32 n = gruppe.zahl[H]; n > gruppe.behalten; --n)
            weg.push_back(qint32(g));
        for (qint32 n = gruppe.behalten; n > gruppe.zahl[H]; --n)
            neu.push_back(qint32(g));
    }
    const std::vector<qsizetype> paar =
        paaren(schluessel(weg), schluessel(neu), [&](size_t i, size_t j) { return derselbe(weg[i], neu[j]); });
    std::vector<bool> gepaart(neu.size(), false);
    for (size_t i = 0; i < weg.size(); ++i) {
        const Gruppe& alt = m_gruppen[size_t(weg[i])];
        if (paar[i] < 0) {
            m_e.geloescht += alt.abgelaufen ? 0 : 1;
            continue;
        }
        gepaart[size_t(paar[i])] = true;
        const Gruppe& jetzt = m_gruppen[size_t(neu[size_t(paar[i])])];
        m_e.geaendert += jetzt.abgelaufen ? 0 : 1;
        m_wirdZu.insert(weg[i], neu[size_t(paar[i])]);
    }
    for (size_t j = 0; j < neu.size(); ++j) {
        if (gepaart[j] || m_gruppen[size_t(neu[j])].abgelaufen)
            continue;
        // The other station's version of a record that a conflict names is told as a change,
        // as the conflict's box tells it.
        if (const auto f = m_dortFassungen.find(neu[j]); f != m_dortFassungen.end() && f.value() > 0) {
            --f.value();
            ++m_e.geaendert;
        } else {
            ++m_e.neu;
        }
    }
}

}  // namespace

bool DerselbeTermin(const QString& a, const QString& b)
{
    return mitGleicherMeldung(a, b) || mitGleichemKopf(a, b);
}

std::vector<qsizetype> VersionenPaaren(const QStringList& weg, const QStringList& neu, const QDate& heute)
{
    std::vector<bool> abgelaufen;
    QStringList a = aufHeute(weg, heute, abgelaufen), b = aufHeute(neu, heute, abgelaufen);
    const auto schluessel = [](QStringList& saetze) {
        std::vector<PaarSchluessel> s;
        s.reserve(size_t(saetze.size()));
        for (QString& satz : saetze) {
            SatzWieGespeichert(satz);
            s.push_back(paarSchluessel(satz));
        }
        return s;
    };
    const std::vector<PaarSchluessel> sa = schluessel(a), sb = schluessel(b);
    return paaren(sa, sb, [&](size_t i, size_t j) {
        return DerselbeTermin(a[qsizetype(i)], b[qsizetype(j)]);
    });
}

QStringList AufHeuteGebracht(QStringList termine, const QDate& heute)
{
    std::vector<bool> abgelaufen;
    return aufHeute(std::move(termine), heute, abgelaufen);
}

bool Abgelaufen(const QString& satz, const QDate& heute)
{
    std::vector<bool> abgelaufen;
    aufHeute({satz}, heute, abgelaufen);
    return abgelaufen.front();
}

AbgleichErgebnis TermineAbgleichen(const QStringList& basis, const QStringList& hier, const QStringList& dort,
                                   const QDate& heute, const QHash<QString, QString>& bearbeitet)
{
    return Abgleich(basis, hier, dort, heute, bearbeitet).ausfuehren();
}

}  // namespace store
