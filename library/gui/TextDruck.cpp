#include "library/gui/TextDruck.h"

#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/Version.h"
#include "platform/Clock.h"
#include "platform/Runtime.h"
#include "platform/gui/Drucker.h"

#include <algorithm>

namespace library {

namespace {

using platform::gui::Drucker;
using platform::gui::Printer;

// The next word from the front of the text, up to and including its break character.
QString naechstesWort(QString& text)
{
    QString wort;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n'))
            continue;
        wort += c;
        if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('\r')) {
            ++i;
            break;
        }
    }
    text.remove(0, i);
    return wort;
}

QFont fusszeilenSchrift()
{
    QFont schrift(QStringLiteral("Arial"));
    schrift.setStyleHint(QFont::SansSerif);
    schrift.setPointSizeF(6);
    schrift.setItalic(true);
    return schrift;
}

}  // namespace

QString TextDrucken(QString text, double x, double y, double& rechts, double& unten)
{
    Drucker& p = Printer();
    Fehlerfalle falle(QStringLiteral("Fehler bei der Textformatierung."));
    falle.schritt([&] {
        if (x >= 0)
            p.setCurrentX(x);
    });
    falle.schritt([&] {
        if (y >= 0)
            p.setCurrentY(y);
    });
    falle.schritt([&] {
        if (rechts < 0 || rechts <= x)
            rechts = p.ScaleWidth() - 1;
    });
    falle.schritt([&] {
        if (unten < 0 || unten <= y)
            unten = p.ScaleHeight() - 2 * p.TextHeight(QStringLiteral("Ay"));
    });
    while (!text.isEmpty() && !falle.abgebrochen()) {
        QString wort = naechstesWort(text);
        const bool strich = Drucker::istStrich(wort);
        bool zuBreit = false;
        falle.schritt([&] {
            const double anfang = x >= 0 ? x : p.ScaleLeft();
            const double noetig = p.TextWidth(wort + QStringLiteral("  "));
            // A word that fits no line is not worth an empty line before it; a rule
            // runs on to the end of the line where one of its strokes still fits.
            const bool zeileLeer = p.CurrentX() <= anfang && anfang + noetig >= rechts;
            const bool strichPasst = strich && p.CurrentX() + p.TextWidth(QStringLiteral("_")) <= rechts;
            if (p.CurrentX() + noetig >= rechts && !zeileLeer && !strichPasst) {
                p.Print();
                if (x >= 0)
                    p.setCurrentX(x);
            }
            zuBreit = p.CurrentX() + noetig >= rechts;
        });
        // A word wider than the rest of the line is broken at the right edge; the rest
        // of it comes next, on the following line. A rule is cut there and keeps only
        // the line end that closes it.
        falle.schritt([&] {
            if (!zuBreit)
                return;
            // A piece of a word keeps the two blanks of the fit test above from the right
            // edge; a rule runs up to the edge, as far as a paragraph's last word may.
            const double abstand = strich ? 0 : p.TextWidth(QStringLiteral("  "));
            const double platz = rechts - p.CurrentX() - abstand - 1e-6;
            const QString teil = p.umbrechen(wort, platz).constFirst();
            if (teil.size() >= wort.size())
                return;
            if (!strich)
                text.prepend(wort.mid(teil.size()));
            wort = strich && wort.endsWith(QLatin1Char('\r')) ? teil + QLatin1Char('\r') : teil;
        });
        bool voll = false;
        falle.schritt([&] { voll = p.CurrentY() + 1.5 * p.TextHeight(QStringLiteral("ABCxyz")) >= unten; });
        if (voll)
            return wort + text;
        falle.schritt([&] { p.Print(wort, Drucker::OhneZeilenende); });
        falle.schritt([&] {
            if (p.CurrentX() < x)
                p.setCurrentX(x);
        });
    }
    return {};
}

QString ZeileDrucken(QString text, double x, double y, double rechts)
{
    Drucker& p = Printer();
    p.setCurrentX(x);
    p.setCurrentY(y);
    // Whether the line holds a letter or digit yet, not only marks such as a bullet.
    bool inhalt = false;
    while (!text.isEmpty()) {
        const QString vorher = text;
        QString wort = naechstesWort(text);
        const bool zeilenende = wort.endsWith(QLatin1Char('\r'));
        QString sichtbar = wort;
        while (sichtbar.endsWith(QLatin1Char(' ')) || sichtbar.endsWith(QLatin1Char('\r')))
            sichtbar.chop(1);
        const double breite = p.TextWidth(sichtbar);
        if (p.CurrentX() + breite > rechts) {
            // A word that fits a line of its own belongs on the next line; one that fits
            // none would be broken wherever it stood, so its front stands here, as it
            // does after nothing but marks, which would say nothing alone.
            const bool brechen = breite > rechts - x || !inhalt;
            const QString teil = brechen ? p.umbrechen(sichtbar, rechts - p.CurrentX()).constFirst() : QString();
            if (teil.isEmpty() || p.CurrentX() + p.TextWidth(teil) > rechts) {
                text = vorher;
                break;
            }
            p.Print(teil, Drucker::OhneZeilenende);
            text.prepend(wort.mid(teil.size()));
            break;
        }
        p.Print(zeilenende ? sichtbar : wort, Drucker::OhneZeilenende);
        inhalt = inhalt || std::any_of(sichtbar.cbegin(), sichtbar.cend(), [](QChar c) { return c.isLetterOrNumber(); });
        if (zeilenende)
            break;
    }
    // The line feed that goes with the line end belongs to this line.
    while (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    p.Print();
    p.setCurrentX(x);
    return text;
}

void DruckFusszeile(double x)
{
    Drucker& p = Printer();
    QFont schrift = fusszeilenSchrift();
    Fehlerfalle::still([&] { p.setFont(schrift); });
    QString text;
    Fehlerfalle::still([&] {
        text = QStringLiteral("Dorvex ") + QString::number(VersionHaupt) + QStringLiteral(" · Ausdruck vom ")
               + platform::Format(platform::heute(), QStringLiteral("dd.mm.yyyy"));
    });
    Fehlerfalle::still([&] {
        p.setCurrentY(FusszeileOben());
        p.setCurrentX(x);
    });
    Fehlerfalle::still([&] {
        if (IniLesen(ini::Fusszeile) == QLatin1String("0"))
            text.clear();
    });
    Fehlerfalle::still([&] { p.Print(text, Drucker::OhneZeilenende); });
    Fehlerfalle::still([&] {
        schrift.setItalic(false);
        p.setFont(schrift);
    });
}

double FusszeileOben()
{
    Drucker& p = Printer();
    const QFont vorher = p.Font();
    p.setFont(fusszeilenSchrift());
    const double oben = p.ScaleTop() + p.ScaleHeight() - 2.5 * p.TextHeight(QStringLiteral("Ay"));
    p.setFont(vorher);
    return oben;
}

void TextSeitenweiseDrucken(const QString& text, double x, double y, const QFont& schrift)
{
    Drucker& p = Printer();
    QString rest = text;
    for (;;) {
        p.setFont(schrift);
        // The column ends where the printable area ends, wherever the margins of the
        // print options have put the scale's origin.
        double rechts = p.ScaleLeft() + p.ScaleWidth() - 1;
        double unten = p.ScaleTop() + p.ScaleHeight() - 2 * p.TextHeight(QStringLiteral("Ay"));
        const QString uebrig = TextDrucken(rest, x, y, rechts, unten);
        DruckFusszeile(x);
        // A page that took nothing would be followed by endless empty ones.
        if (uebrig.isEmpty() || uebrig.size() >= rest.size())
            return;
        rest = uebrig;
        p.NewPage();
    }
}

void TextKopieDrucken(Fehlerfalle& falle, const QFont& schrift, const std::function<QString()>& text)
{
    QString inhalt;
    falle.schritt([&] { inhalt = text(); });
    falle.schritt([&] { TextSeitenweiseDrucken(inhalt, 0, 0, schrift); });
}

}  // namespace library
