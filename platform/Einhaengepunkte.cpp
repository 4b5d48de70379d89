#include "platform/Einhaengepunkte.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <climits>
#include <ctime>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// How a file or folder that was read looked then; any change reads them all again.
struct Zustand {
    QByteArray pfad;
    bool da = false;
    dev_t geraet = 0;
    ino_t inode = 0;
    mode_t modus = 0;
    off_t laenge = 0;
    timespec geaendert{}, status{};

    bool gleich(const Zustand& z) const
    {
        return da == z.da && geraet == z.geraet && inode == z.inode && modus == z.modus && laenge == z.laenge
               && geaendert.tv_sec == z.geaendert.tv_sec && geaendert.tv_nsec == z.geaendert.tv_nsec
               && status.tv_sec == z.status.tv_sec && status.tv_nsec == z.status.tv_nsec;
    }
};

Zustand zustand(const QByteArray& pfad)
{
    Zustand z;
    z.pfad = pfad;
    struct stat st {};
    if (::stat(pfad.constData(), &st) != 0)
        return z;
    z.da = true;
    z.geraet = st.st_dev;
    z.inode = st.st_ino;
    z.modus = st.st_mode;
    z.laenge = st.st_size;
    z.geaendert = st.st_mtim;
    z.status = st.st_ctim;
    return z;
}

struct Genannt {
    QByteArray ort;         // as the file names it, cleaned
    QByteArray aufgeloest;  // the same with the links of the folder it lies in resolved
    Einhaengepunkt::Quelle art;
    QByteArray datei;
};

// What the files that name mount points held at the time they were read.
struct Lesung {
    QByteArray wurzel;
    time_t gelesenUm = 0;
    std::vector<Zustand> gelesen;
    std::vector<Genannt> punkte;
    QHash<QByteArray, std::vector<size_t>> nachPfad;
};

// An absolute path without "//", "." and "..", without a "/" at its end; "" for a relative one.
QByteArray sauber(const QByteArray& pfad)
{
    if (!pfad.startsWith('/'))
        return {};
    QList<QByteArray> teile;
    for (const QByteArray& teil : pfad.split('/')) {
        if (teil.isEmpty() || teil == ".")
            continue;
        if (teil == "..") {
            if (!teile.isEmpty())
                teile.removeLast();
            continue;
        }
        teile.append(teil);
    }
    return '/' + teile.join('/');
}

QByteArray ordnerVon(const QByteArray& pfad)
{
    const qsizetype schnitt = pfad.lastIndexOf('/');
    return schnitt <= 0 ? QByteArray("/") : pfad.left(schnitt);
}

// "/a/b/c": "/a", "/a/b", "/a/b/c"; the outermost first. "/" is always mounted.
std::vector<QByteArray> vorfahren(const QByteArray& pfad)
{
    std::vector<QByteArray> liste;
    for (qsizetype i = 1; i <= pfad.size(); ++i) {
        if (i == pfad.size() || pfad.at(i) == '/')
            liste.push_back(pfad.left(i));
    }
    if (!liste.empty() && liste.front() == "/")
        liste.erase(liste.begin());
    return liste;
}

// The path with every link on its way resolved, as far as the way goes; the part beyond
// what is there (or what this user may not look at) stays as written.
QByteArray wegAufloesen(const QByteArray& pfad)
{
    QList<QByteArray> rest = pfad.split('/');
    QByteArray weg;  // resolved so far, "" for "/"
    int links = 0;
    while (!rest.isEmpty()) {
        const QByteArray teil = rest.takeFirst();
        if (teil.isEmpty() || teil == ".")
            continue;
        if (teil == "..") {
            weg = weg.left(std::max<qsizetype>(weg.lastIndexOf('/'), 0));
            continue;
        }
        const QByteArray naechster = weg + '/' + teil;
        struct stat st {};
        if (::lstat(naechster.constData(), &st) != 0 || (S_ISLNK(st.st_mode) && ++links > 40)) {
            rest.prepend(teil);
            return sauber((weg.isEmpty() ? QByteArray("/") : weg) + '/' + rest.join('/'));
        }
        char ziel[PATH_MAX];
        const ssize_t n = S_ISLNK(st.st_mode) ? ::readlink(naechster.constData(), ziel, sizeof ziel) : -1;
        if (n <= 0 || n >= ssize_t(sizeof ziel)) {
            weg = naechster;
            continue;
        }
        const QByteArray link(ziel, n);
        if (link.startsWith('/'))
            weg.clear();
        rest = link.split('/') + rest;
    }
    return weg.isEmpty() ? QByteArray("/") : weg;
}

// The escapes of fstab and mountinfo: a backslash and three octal digits stand for a byte.
QByteArray oktalAufloesen(const QByteArray& text)
{
    QByteArray aus;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto oktal = [&](qsizetype j) { return j < text.size() && text.at(j) >= '0' && text.at(j) <= '7'; };
        if (text.at(i) == '\\' && oktal(i + 1) && oktal(i + 2) && oktal(i + 3)) {
            aus += char(((text.at(i + 1) - '0') << 6) | ((text.at(i + 2) - '0') << 3) | (text.at(i + 3) - '0'));
            i += 3;
        } else {
            aus += text.at(i);
        }
    }
    return aus;
}

QList<QByteArray> felder(const QByteArray& zeile)
{
    QList<QByteArray> liste;
    qsizetype i = 0;
    while (i < zeile.size()) {
        while (i < zeile.size() && (zeile.at(i) == ' ' || zeile.at(i) == '\t'))
            ++i;
        const qsizetype anfang = i;
        while (i < zeile.size() && zeile.at(i) != ' ' && zeile.at(i) != '\t')
            ++i;
        if (i > anfang)
            liste.append(zeile.mid(anfang, i - anfang));
    }
    return liste;
}

// The lines of a text, those continued by a backslash at their end joined.
QList<QByteArray> zeilen(const QByteArray& text)
{
    QList<QByteArray> liste;
    QByteArray offen;
    for (QByteArray zeile : text.split('\n')) {
        zeile = zeile.trimmed();
        if (zeile.endsWith('\\') && !zeile.startsWith('#')) {
            offen += zeile.chopped(1) + ' ';
            continue;
        }
        liste.append(offen + zeile);
        offen.clear();
    }
    if (!offen.isEmpty())
        liste.append(offen);
    return liste;
}

bool einheitsZeichen(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '_'
           || c == '.';
}

// The name systemd gives the mount unit of a clean path, as `systemd-escape --path` does.
QByteArray einheitsName(const QByteArray& pfad)
{
    const QByteArray ohne = pfad.mid(1);
    if (ohne.isEmpty())
        return "-";
    QByteArray name;
    for (qsizetype i = 0; i < ohne.size(); ++i) {
        const char c = ohne.at(i);
        if (c == '/')
            name += '-';
        else if ((i == 0 && c == '.') || !einheitsZeichen(c))
            name += "\\x" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
        else
            name += c;
    }
    return name;
}

// The path of a mount unit's name; "" for a name that is none systemd would give a path.
QByteArray einheitsPfad(const QByteArray& name)
{
    if (name == "-")
        return "/";
    QByteArray pfad = "/";
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name.at(i);
        if (c == '-') {
            pfad += '/';
        } else if (c == '\\' && i + 3 < name.size() && name.at(i + 1) == 'x') {
            bool ok = false;
            const int wert = name.mid(i + 2, 2).toInt(&ok, 16);
            if (!ok)
                return {};
            pfad += char(wert);
            i += 3;
        } else {
            pfad += c;
        }
    }
    return einheitsName(pfad) == name ? pfad : QByteArray();
}

class Leser {
public:
    explicit Leser(const QByteArray& wurzel)
    {
        m_lesung.wurzel = wurzel;
        m_lesung.gelesenUm = ::time(nullptr);
    }

    Lesung ergebnis()
    {
        fstab();
        einheiten();
        automount(QByteArrayLiteral("/etc/auto.master"), 0);
        aufloesen();
        for (size_t i = 0; i < m_lesung.punkte.size(); ++i) {
            const Genannt& g = m_lesung.punkte[i];
            m_lesung.nachPfad[g.ort].push_back(i);
            if (g.aufgeloest != g.ort)
                m_lesung.nachPfad[g.aufgeloest].push_back(i);
        }
        return std::move(m_lesung);
    }

private:
    QByteArray hier(const QByteArray& pfad) const { return m_lesung.wurzel + pfad; }

    Zustand merken(const QByteArray& pfad)
    {
        m_lesung.gelesen.push_back(zustand(hier(pfad)));
        return m_lesung.gelesen.back();
    }

    QByteArray lesen(const QByteArray& pfad)
    {
        if (!merken(pfad).da)
            return {};
        QFile datei(QFile::decodeName(hier(pfad)));
        return datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray();
    }

    // The names in a folder that end so, in order; none where there is no such folder.
    QList<QByteArray> namen(const QByteArray& ordner, const char* endung)
    {
        QList<QByteArray> liste;
        if (!merken(ordner).da)
            return liste;
        DIR* d = ::opendir(hier(ordner).constData());
        if (!d)
            return liste;
        while (const dirent* e = ::readdir(d)) {
            const QByteArray name(e->d_name);
            if (name.endsWith(endung) && name.size() > qsizetype(std::strlen(endung)))
                liste.append(name);
        }
        ::closedir(d);
        std::sort(liste.begin(), liste.end());
        return liste;
    }

    void nennen(const QByteArray& ort, Einhaengepunkt::Quelle art, const QByteArray& datei)
    {
        const QByteArray pfad = sauber(ort);
        // Nothing mounts over "/" that is not there already.
        if (pfad.isEmpty() || pfad == "/")
            return;
        m_lesung.punkte.push_back({pfad, pfad, art, datei});
    }

    // The links on the way to each point's folder, resolved; not below another point,
    // which may be a share whose server does not answer.
    void aufloesen()
    {
        for (Genannt& g : m_lesung.punkte) {
            const QByteArray ordner = ordnerVon(g.ort);
            const bool darunter = std::any_of(m_lesung.punkte.begin(), m_lesung.punkte.end(), [&](const Genannt& h) {
                return ordner == h.ort || ordner.startsWith(h.ort + '/');
            });
            if (!darunter) {
                const QByteArray aufgeloest = sauber(wegAufloesen(ordner) + g.ort.mid(ordner.size()));
                if (!aufgeloest.isEmpty())
                    g.aufgeloest = aufgeloest;
            }
        }
    }

    // Swap has no mount point; "ignore" is a partition left unused; a type "none" mounts
    // nothing but a folder bound elsewhere.
    void fstab()
    {
        const QByteArray datei = QByteArrayLiteral("/etc/fstab");
        for (const QByteArray& zeile : lesen(datei).split('\n')) {
            const QList<QByteArray> f = felder(zeile.trimmed());
            if (f.size() < 2 || f[0].startsWith('#'))
                continue;
            const QByteArray typ = f.value(2);
            const QList<QByteArray> optionen = f.value(3).split(',');
            if (typ == "swap" || typ == "ignore"
                || (typ == "none" && !optionen.contains("bind") && !optionen.contains("rbind")))
                continue;
            nennen(oktalAufloesen(f[1]), Einhaengepunkt::Fstab, datei);
        }
    }

    // Units mount only where systemd runs the machine (it makes /run/systemd/system), not
    // in a container that merely has them installed. A unit in an earlier folder hides one
    // of the same name in a later one; one that is masked (a link to /dev/null, an empty
    // file) mounts nothing. systemd refuses a unit whose Where= is not the path its name
    // stands for.
    void einheiten()
    {
        if (!S_ISDIR(merken(QByteArrayLiteral("/run/systemd/system")).modus))
            return;
        QSet<QByteArray> gesehen;
        QSet<std::pair<dev_t, ino_t>> ordnerGesehen;
        for (const char* o : {"/etc/systemd/system", "/run/systemd/system", "/lib/systemd/system",
                              "/usr/lib/systemd/system"}) {
            const QByteArray ordner(o);
            const Zustand z = zustand(hier(ordner));
            if (z.da && ordnerGesehen.contains({z.geraet, z.inode})) {
                m_lesung.gelesen.push_back(z);
                continue;
            }
            ordnerGesehen.insert({z.geraet, z.inode});
            for (const QByteArray& name : namen(ordner, ".mount")) {
                if (gesehen.contains(name))
                    continue;
                gesehen.insert(name);
                const QByteArray datei = ordner + '/' + name;
                const Zustand einheit = merken(datei);
                if (!S_ISREG(einheit.modus) || einheit.laenge == 0)
                    continue;
                const QByteArray pfad = einheitsPfad(name.chopped(6));
                const std::optional<QByteArray> wo = where(lesen(datei));
                if (pfad.isEmpty() || (wo && einheitsName(sauber(*wo)) != name.chopped(6)))
                    continue;
                nennen(pfad, Einhaengepunkt::Einheit, datei);
            }
        }
    }

    // The last Where= of the [Mount] section; none where it is not set, or set with a
    // specifier only systemd knows (its name says the path all the same).
    static std::optional<QByteArray> where(const QByteArray& text)
    {
        std::optional<QByteArray> wert;
        bool imAbschnitt = false;
        for (const QByteArray& zeile : zeilen(text)) {
            if (zeile.isEmpty() || zeile.startsWith('#') || zeile.startsWith(';'))
                continue;
            if (zeile.startsWith('[')) {
                imAbschnitt = zeile == "[Mount]";
                continue;
            }
            const qsizetype gleich = zeile.indexOf('=');
            if (imAbschnitt && gleich > 0 && zeile.left(gleich).trimmed() == "Where") {
                const QByteArray w = zeile.mid(gleich + 1).trimmed();
                if (w.isEmpty() || QByteArray(w).replace("%%", "").contains('%'))
                    wert.reset();
                else
                    wert = QByteArray(w).replace("%%", "%");
            }
        }
        return wert;
    }

    // The master map: an indirect map's folder is a mount point (autofs mounts itself
    // there), and so is each key of a direct map ("/-") that is a file.
    void automount(const QByteArray& datei, int tiefe)
    {
        if (tiefe > 4)
            return;
        for (const QByteArray& zeile : zeilen(lesen(datei))) {
            if (zeile.isEmpty() || zeile.startsWith('#'))
                continue;
            if (zeile.startsWith("+dir:")) {
                const QByteArray ordner = sauber(zeile.mid(5).trimmed());
                if (!ordner.isEmpty()) {
                    for (const QByteArray& name : namen(ordner, ".autofs"))
                        automount(ordner + '/' + name, tiefe + 1);
                }
                continue;
            }
            const QList<QByteArray> f = felder(zeile);
            if (zeile.startsWith('+') || f.size() < 2 || f[1] == "-null")
                continue;
            const QByteArray punkt = ohneAnfuehrung(f[0]);
            if (punkt == "/-")
                direkteTabelle(f[1]);
            else
                nennen(punkt, Einhaengepunkt::Automount, datei);
        }
    }

    void direkteTabelle(const QByteArray& angabe)
    {
        QByteArray name = angabe;
        bool datei = false;
        if (const qsizetype doppelpunkt = angabe.indexOf(':');
            doppelpunkt > 0 && !angabe.left(doppelpunkt).contains('/')) {
            // A map of another kind (a program, NIS, LDAP) says nothing here.
            if (angabe.left(doppelpunkt).split(',').value(0) != "file")
                return;
            datei = true;
            name = angabe.mid(doppelpunkt + 1);
        }
        if (!name.startsWith('/'))
            name = "/etc/" + name;
        // An executable map without a kind is a program.
        if (const Zustand z = merken(name); !datei && (z.modus & S_IXUSR))
            return;
        for (const QByteArray& zeile : zeilen(lesen(name))) {
            const QList<QByteArray> f = felder(zeile);
            if (f.isEmpty() || zeile.startsWith('#') || zeile.startsWith('+'))
                continue;
            nennen(ohneAnfuehrung(f[0]), Einhaengepunkt::Automount, name);
        }
    }

    static QByteArray ohneAnfuehrung(const QByteArray& text)
    {
        return text.size() >= 2 && text.startsWith('"') && text.endsWith('"') ? text.mid(1, text.size() - 2) : text;
    }

    Lesung m_lesung;
};

QMutex g_mutex;
std::shared_ptr<const Lesung> g_lesung;

std::shared_ptr<const Lesung> aktuelleLesung()
{
    QByteArray wurzel = qgetenv("DORVEX_SYSTEMWURZEL");
    while (wurzel.endsWith('/'))
        wurzel.chop(1);
    QMutexLocker lock(&g_mutex);
    // A file changed within the tick of its read may change again within that tick and
    // keep its times: it is read again until it is older than that.
    const auto gilt = [](const Lesung& l) {
        return std::all_of(l.gelesen.begin(), l.gelesen.end(), [&l](const Zustand& z) {
            return z.gleich(zustand(z.pfad)) && (!z.da || z.status.tv_sec + 2 < l.gelesenUm);
        });
    };
    if (g_lesung && g_lesung->wurzel == wurzel && gilt(*g_lesung))
        return g_lesung;
    g_lesung = std::make_shared<const Lesung>(Leser(wurzel).ergebnis());
    return g_lesung;
}

// Where something is mounted now, as this process sees it; none where that cannot be read.
std::optional<QSet<QByteArray>> eingehaengteOrte(const QByteArray& wurzel)
{
    QSet<QByteArray> orte;
    QFile datei(QFile::decodeName(wurzel + "/proc/self/mountinfo"));
    if (!datei.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& zeile : datei.readAll().split('\n')) {
        const QList<QByteArray> f = zeile.split(' ');
        if (f.size() > 4)
            orte.insert(sauber(oktalAufloesen(f[4])));
    }
    return orte;
}

bool eingehaengt(const Genannt& g, const QSet<QByteArray>& orte)
{
    if (orte.contains(g.ort) || orte.contains(g.aufgeloest))
        return true;
    // mount follows a link at the point itself, and notes where it led.
    struct stat st {};
    return ::lstat(g.aufgeloest.constData(), &st) == 0 && S_ISLNK(st.st_mode)
           && orte.contains(wegAufloesen(g.aufgeloest));
}

}  // namespace

std::optional<Einhaengepunkt> leererEinhaengepunkt(const QString& ordner)
{
    const QString absolut = QDir::isAbsolutePath(ordner) ? ordner : QDir::current().absoluteFilePath(ordner);
    const QByteArray pfad = sauber(QFile::encodeName(absolut));
    const std::shared_ptr<const Lesung> lesung = aktuelleLesung();
    if (lesung->punkte.empty() || pfad.isEmpty())
        return std::nullopt;
    bool gelesen = false;
    std::optional<QSet<QByteArray>> orte;
    for (const QByteArray& weg : {wegAufloesen(pfad), pfad}) {
        for (const QByteArray& ort : vorfahren(weg)) {
            const auto treffer = lesung->nachPfad.constFind(ort);
            if (treffer == lesung->nachPfad.constEnd())
                continue;
            if (!gelesen) {
                orte = eingehaengteOrte(lesung->wurzel);
                gelesen = true;
            }
            // Without the kernel's word nothing is taken for not mounted.
            if (!orte)
                return std::nullopt;
            for (const size_t i : *treffer) {
                const Genannt& g = lesung->punkte[i];
                if (!eingehaengt(g, *orte))
                    return Einhaengepunkt{QFile::decodeName(g.ort), g.art, QFile::decodeName(g.datei)};
            }
        }
    }
    return std::nullopt;
}

}  // namespace platform
