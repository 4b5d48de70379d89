#pragma once
// What a printed PDF holds, read back with the poppler tools: its text, its pages and
// where its words stand. Fonts are substituted on Linux, so tests look at order and
// structure, not at where lines break.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace pdf {

inline QString ausgabe(const QString& programm, const QStringList& argumente)
{
    QProcess p;
    p.start(programm, argumente);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text in its layout, runs of blanks read as one.
inline QString text(const QString& datei)
{
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    return ausgabe(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), datei, QStringLiteral("-")})
        .replace(blanks, QStringLiteral(" "));
}

// The text of one page (from 1).
inline QString seitenText(const QString& datei, int seite)
{
    const QString n = QString::number(seite);
    return ausgabe(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, datei,
                    QStringLiteral("-")});
}

// The lines that hold text, trimmed, runs of blanks read as one.
inline QStringList zeilen(const QString& datei)
{
    QStringList z;
    for (const QString& zeile : text(datei).split(QLatin1Char('\n'))) {
        const QString t = zeile.trimmed();
        if (!t.isEmpty() && t != QLatin1String("\f"))
            z << t.trimmed();
    }
    return z;
}

// The lines of one page (from 1) that hold text, as zeilen gives them.
inline QStringList seitenZeilen(const QString& datei, int seite)
{
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    QStringList z;
    for (QString zeile : seitenText(datei, seite).split(QLatin1Char('\n'))) {
        zeile = zeile.replace(blanks, QStringLiteral(" ")).trimmed();
        if (!zeile.isEmpty() && zeile != QLatin1String("\f"))
            z << zeile;
    }
    return z;
}

// The words of the text, in order, over all pages.
inline QStringList woerter(const QString& datei)
{
    return text(datei).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// A German running text of that many characters, with umlauts and long words, to print.
inline QString langerText(int zeichen)
{
    const QString satz = QStringLiteral("Rückruf bei der Hausverwaltung wegen der Nebenkostenabrechnung für "
                                        "Müller-Lüdenscheidt, Termin um 16:30 im Büro. ");
    QString text;
    while (text.size() < zeichen)
        text += satz;
    text.truncate(zeichen);
    return text.trimmed();
}

inline int seiten(const QString& datei)
{
    for (const QString& zeile : ausgabe(QStringLiteral("pdfinfo"), {datei}).split(QLatin1Char('\n'))) {
        if (zeile.startsWith(QLatin1String("Pages:")))
            return zeile.mid(6).trimmed().toInt();
    }
    return 0;
}

// A word with its box in centimetres from the top left corner of its page, and the
// size of that page.
struct Wort {
    QString text;
    int seite = 0;
    double links = 0;
    double oben = 0;
    double rechts = 0;
    double unten = 0;
    double blattBreite = 0;
    double blattHoehe = 0;
};

inline QList<Wort> wortBoxen(const QString& datei)
{
    static const QRegularExpression wort(QStringLiteral(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    static const QRegularExpression blatt(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    const double cm = 72 / 2.54;
    QList<Wort> liste;
    int seite = 0;
    double breite = 0;
    double hoehe = 0;
    for (const QString& zeile : ausgabe(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), datei, QStringLiteral("-")})
                                    .split(QLatin1Char('\n'))) {
        const auto b = blatt.match(zeile);
        if (b.hasMatch()) {
            ++seite;
            breite = b.captured(1).toDouble() / cm;
            hoehe = b.captured(2).toDouble() / cm;
        }
        const auto t = wort.match(zeile);
        if (t.hasMatch()) {
            liste.append({t.captured(5), seite, t.captured(1).toDouble() / cm, t.captured(2).toDouble() / cm,
                          t.captured(3).toDouble() / cm, t.captured(4).toDouble() / cm, breite, hoehe});
        }
    }
    return liste;
}

// The words that stand less than `rand` centimetres from an edge of their sheet (a
// printer's page prints nothing there), each with its page and box, for a message.
inline QStringList amRand(const QString& datei, double rand = 0.5)
{
    // The boxes are the fonts' boxes, rounded by the tools.
    const double spiel = 0.02;
    QStringList draussen;
    for (const Wort& w : wortBoxen(datei)) {
        if (w.links < rand - spiel || w.oben < rand - spiel || w.rechts > w.blattBreite - rand + spiel
            || w.unten > w.blattHoehe - rand + spiel) {
            draussen << QStringLiteral("%1 (Seite %2: %3 %4 %5 %6)")
                            .arg(w.text)
                            .arg(w.seite)
                            .arg(w.links, 0, 'f', 2)
                            .arg(w.oben, 0, 'f', 2)
                            .arg(w.rechts, 0, 'f', 2)
                            .arg(w.unten, 0, 'f', 2);
        }
    }
    return draussen;
}

// The first word of that text, or a word with an empty text.
inline Wort wortBox(const QString& datei, const QString& text)
{
    for (const Wort& w : wortBoxen(datei)) {
        if (w.text == text)
            return w;
    }
    return {};
}

// The sizes in points at which the text of the file is set, as the PDF stores them
// (its pages are drawn in the printer's dots, each text run set in a whole number of
// them): one entry for each text run, in order.
inline QList<double> schriftGroessen(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = f.readAll();
    static const QRegularExpression strom(QStringLiteral("(?<!end)stream\\r?\\n"));
    static const QRegularExpression massstab(QStringLiteral("^([0-9.]+) 0 0 -?[0-9.]+ [-0-9.]+ [-0-9.]+ cm"),
                                             QRegularExpression::MultilineOption);
    static const QRegularExpression groesse(QStringLiteral("/F\\w+ ([0-9.]+) Tf"));
    QList<double> groessen;
    const QString roh = QString::fromLatin1(pdf);
    for (auto anfang = strom.globalMatch(roh); anfang.hasNext();) {
        const auto m = anfang.next();
        const qsizetype von = m.capturedEnd();
        const qsizetype bis = pdf.indexOf("endstream", von);
        if (bis < 0)
            break;
        // Flate data, as qUncompress takes it after the length it expects.
        QByteArray gepackt = pdf.mid(von, bis - von);
        const quint32 laenge = quint32(gepackt.size()) * 20 + 1024;
        gepackt.prepend(char(laenge & 0xff)).prepend(char((laenge >> 8) & 0xff));
        gepackt.prepend(char((laenge >> 16) & 0xff)).prepend(char((laenge >> 24) & 0xff));
        const QString inhalt = QString::fromLatin1(qUncompress(gepackt));
        const auto skala = massstab.match(inhalt);
        if (!skala.hasMatch())
            continue;
        const double punkteJeEinheit = skala.captured(1).toDouble();
        for (auto t = groesse.globalMatch(inhalt); t.hasNext();)
            groessen << t.next().captured(1).toDouble() * punkteJeEinheit;
    }
    return groessen;
}

// The sizes below `punkte` at which text of the file is set, the footer's own 6 points
// left aside.
inline QList<double> kleinereSchrift(const QString& datei, double punkte)
{
    QList<double> kleiner;
    for (const double g : schriftGroessen(datei)) {
        if (g < punkte - 1e-9 && std::abs(g - 6) > 1e-6)
            kleiner << g;
    }
    return kleiner;
}

// Whether the word is a rule: underscores only.
inline bool istStrich(const QString& wort)
{
    return !wort.isEmpty() && wort.count(QLatin1Char('_')) == wort.size();
}

// The page (from 1) drawn as pdftoppm draws it, at the resolution in dots per inch.
inline QImage seitenBild(const QString& datei, int seite, int dpi)
{
    QTemporaryDir ordner;
    const QString n = QString::number(seite);
    ausgabe(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), n,
                                         QStringLiteral("-l"), n, QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), datei, ordner.path() + QStringLiteral("/s")});
    return QImage(ordner.path() + QStringLiteral("/s.png"));
}

// The ink inside a word's box on a page drawn at that resolution: the pixels that are
// not paper, by the colour they lean to (anti-aliased edges lean the same way).
struct Tinte {
    int rot = 0;
    int gruen = 0;
    int blau = 0;
    int grau = 0;  // black and grey
};

inline Tinte tinte(const QImage& bild, const Wort& wort, int dpi)
{
    const double px = dpi / 2.54;
    Tinte t;
    for (int y = int(wort.oben * px); y <= int(wort.unten * px); ++y) {
        for (int x = int(wort.links * px); x <= int(wort.rechts * px); ++x) {
            if (!bild.valid(x, y))
                continue;
            const QColor c = bild.pixelColor(x, y);
            const int r = c.red(), g = c.green(), b = c.blue();
            const int hell = std::max({r, g, b}), dunkel = std::min({r, g, b});
            if (dunkel > 200)
                continue;  // paper
            if (hell - dunkel < 40)
                ++t.grau;
            else if (r == hell)
                ++t.rot;
            else if (g == hell)
                ++t.gruen;
            else
                ++t.blau;
        }
    }
    return t;
}

}  // namespace pdf
