#include "printing/Kalenderblatt.h"

#include "library/DatumText.h"
#include "library/IniSchluessel.h"
#include "library/Kalendertage.h"
#include "library/Text.h"
#include "library/gui/TextDruck.h"
#include "platform/Clock.h"
#include "platform/Runtime.h"
#include "platform/gui/Drucker.h"
#include "platform/gui/Gui.h"
#include "printing/TagesTexte.h"
#include "printing/Tageszaehler.h"
#include "store/Farben.h"
#include "store/MeldungFormeln.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace printing {

namespace {

using platform::gui::Drucker;
using platform::gui::Printer;

const QColor kRot(255, 0, 0);
const QColor kSchwarz(0, 0, 0);
// The days of the neighbouring months.
const QColor kGrau(96, 96, 96);
// Dashes shorter than this would merge into a line on any printer.
constexpr double kKleinsterSchritt = 0.01;
// The sheet has sizes of its own, down to 3 points; a week label or a weekday head
// shrinks no further.
constexpr double kKleinsteBlattSchrift = 3;
// The top of a cell's date line below the cell's top.
constexpr double kDatumOben = 0.02;
// A cell's appointments end this many of their line heights short of a row's height
// below their first line.
constexpr double kFreiUnterTerminen = 3.75;
// A line of word-wrapped text is printed only where this many of its heights remain
// above its bottom.
constexpr double kZeilenRaum = 1.5;
// The room left between the grid and the footer below it.
constexpr double kFussAbstand = 0.1;

// A calendar-day file to print and the colour of its texts.
struct TagDatei {
    QString name;
    QColor farbe;
};

// The files of DCIout in their order, each with its [Allgemein] DruckFarbe (green
// where the file names none).
QList<TagDatei> tagDateien()
{
    QList<TagDatei> dateien;
    const int n = library::ListeZerlegen(library::IniLesen(library::ini::DCIout), QStringLiteral("*"));
    QStringList namen;
    for (int i = 1; i <= n; ++i)
        namen.append(library::WortListe[size_t(i)]);
    for (const QString& name : namen) {
        const QString farbe = library::IniLesen(library::ProgrammOrdner() + QLatin1Char('/') + name,
                                                QStringLiteral("Allgemein"), QStringLiteral("DruckFarbe"),
                                                QString::number(platform::gui::alsFarbwert(QColor(0, 255, 0))));
        dateien.append({name, platform::gui::ausFarbwert(quint32(store::FarbeAusName(farbe)))});
    }
    return dateien;
}

QFont schrift(const QFont& basis, double groesse, bool fett = false, bool kursiv = false)
{
    QFont f = basis;
    f.setPointSizeF(groesse);
    f.setBold(fett);
    f.setItalic(kursiv);
    f.setUnderline(false);
    return f;
}

QFont arial(double groesse, bool kursiv = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(groesse);
    f.setItalic(kursiv);
    return f;
}

// The day's appointments word-wrapped from (x1, y1) into the cell up to its right
// border x2 and the bottom y2. What does not fit is left out and "..." at the right
// border of the last line shows that there is more; that line ends before the dots.
void TermineInZelleDrucken(const QString& termine, double x1, double y1, double x2, double y2)
{
    Drucker& p = Printer();
    const double zeile = p.TextHeight(QStringLiteral("Iy"));
    const double punkte = x2 - p.TextHeight(QStringLiteral("..."));
    // A cell without room takes nothing (the printing would take the whole page for its
    // default limits) and shows that there is more.
    QString rest = termine;
    if (x2 > x1 && y2 > y1) {
        // Every line but the last; the last one is printed as its end requires.
        p.setCurrentY(y1);
        if (y2 - zeile > y1) {
            double rechts = x2;
            double unten = y2 - zeile;
            rest = library::TextDrucken(rest, x1, y1, rechts, unten);
        }
        const double letzte = p.CurrentY();
        // Like every line of the cell, the last one needs the room of a line and a half.
        if (!rest.isEmpty() && letzte + kZeilenRaum * zeile < y2) {
            const Drucker::Stand vorher = p.stand();
            const QString ganz = library::ZeileDrucken(rest, x1, letzte, x2);
            // More follows: the line is printed again, so that it ends before the dots.
            if (!ganz.isEmpty() && punkte > x1) {
                p.zuruecknehmen(vorher);
                rest = library::ZeileDrucken(rest, x1, letzte, punkte);
            } else {
                rest = ganz;
            }
        }
    }
    if (!rest.isEmpty()) {
        p.setCurrentY(p.CurrentY() - zeile);
        p.setCurrentX(punkte);
        p.Print(QStringLiteral("..."), Drucker::OhneZeilenende);
    }
}

// What one day cell holds: the date, the counter beside it, the day-file texts and
// the appointments, with "..." where they do not fit. Leaves the list font and black.
void KalenderblattTagDrucken(const QDate& tag, double x0, double y0, double c, double h, bool imMonat,
                             bool wochenende, const BlattEinstellungen& e, const TagesTexte& texte,
                             const QList<TagDatei>& dateien)
{
    Drucker& p = Printer();
    const bool verborgen = !imMonat && !e.grenzMonate;
    const bool inhalt = !verborgen && !e.keineTermine;
    const QColor zellFarbe = imMonat ? kSchwarz : kGrau;
    const QString datum = platform::Format(tag, QStringLiteral("dd.mm.yyyy"));

    p.setFont(schrift(e.listenSchrift, e.datumGroesse, true));
    p.setForeColor(e.farbe(wochenende ? kRot : zellFarbe));
    p.setCurrentX(x0 + 0.2);
    p.setCurrentY(y0 + kDatumOben);
    if (!verborgen)
        p.Print(QString::number(tag.day()) + QLatin1Char('.') + QString::number(tag.month()) + QLatin1Char('.'));

    const QString zaehler = platform::Trim(TageszaehlerText(tag, e.zaehlerArt));
    if (!zaehler.isEmpty()) {
        p.setFont(arial(e.textGroesse, true));
        p.setCurrentX(x0 + c - p.TextWidth(zaehler) - 0.1);
        p.setCurrentY(y0 + kDatumOben);
        p.setForeColor(e.farbe(zellFarbe));
        if (!verborgen)
            p.Print(zaehler, Drucker::OhneZeilenende);
        // The next text begins below the date line.
        p.setFont(arial(e.datumGroesse));
        p.Print(QStringLiteral(" "));
    }

    for (const TagDatei& datei : dateien) {
        if (!inhalt)
            break;
        QString text = library::DciAuswerten(datei.name, tag);
        if (!text.isEmpty())
            text = store::MeldungFormelnAuswerten(text, platform::heute(), datum);
        if (text.isEmpty())
            continue;
        p.setForeColor(e.farbe(datei.farbe));
        p.setFont(arial(e.textGroesse, e.schwarzWeiss));
        // What does not fit into the cell is left out; nothing runs into the cell below.
        double rechts = x0 + c;
        double unten = std::min(p.CurrentY() + h, y0 + h);
        const double links = x0 + p.TextWidth(QStringLiteral(" "));
        // A full cell takes nothing (the printing would take the page for its default limits).
        if (rechts > links && unten > p.CurrentY())
            library::TextDrucken(text + QLatin1Char('\r'), links, p.CurrentY(), rechts, unten);
    }

    p.setForeColor(e.farbe(zellFarbe));
    p.setFont(arial(e.textGroesse));
    if (inhalt) {
        const double x1 = x0 + p.TextWidth(QStringLiteral(" "));
        const double y1 = p.CurrentY();
        // Below several lines of day texts the appointments still end in their cell.
        const double y2 = std::min(y1 + h - kFreiUnterTerminen * p.TextHeight(QStringLiteral("Iy")), y0 + h);
        TermineInZelleDrucken(texte.TermineDesTages(datum), x1, y1, x0 + c, y2);
    }

    p.setFont(schrift(e.listenSchrift, e.listenSchrift.pointSizeF()));
    p.setForeColor(kSchwarz);
}

// The least height of a row whose cells show their date and a line of appointments
// below it, as KalenderblattTagDrucken lays them out.
double kleinsteZeilenHoehe(const BlattEinstellungen& e)
{
    Drucker& p = Printer();
    const QFont vorher = p.Font();
    // The date line, or the counter's, which ends in the date size.
    p.setFont(schrift(e.listenSchrift, e.datumGroesse, true));
    double datum = p.TextHeight(QStringLiteral("Iy"));
    p.setFont(arial(e.datumGroesse));
    datum = std::max(datum, p.TextHeight(QStringLiteral("Iy")));
    p.setFont(arial(e.textGroesse));
    const double zeile = p.TextHeight(QStringLiteral("Iy"));
    p.setFont(vorher);
    return std::max(kDatumOben + datum + kZeilenRaum * zeile, (kFreiUnterTerminen + kZeilenRaum) * zeile);
}

QFont titelSchrift(const QFont& liste)
{
    return schrift(liste, liste.pointSizeF() * 1.5, true);
}

// Where the parts of a month's page stand in the printer's scale for a list font.
struct Aufteilung {
    QFont liste;             // the list font at the size the page takes
    bool titelPasst = true;  // the title fits between the left margin and the right edge
    double w = 0;            // the week column's width, left of the grid
    double y1 = 0;           // the line of the weekday heads, below the title
    double y2 = 0;           // the grid's top
    double c = 0;            // a column's width
    double h = 0;            // a row's height
};

Aufteilung aufteilen(const QFont& liste, const QString& titel)
{
    Drucker& p = Printer();
    const double rechts = p.ScaleLeft() + p.ScaleWidth();
    const double unten = p.ScaleTop() + p.ScaleHeight();
    Aufteilung a;
    a.liste = liste;
    p.setFont(liste);
    a.w = p.TextWidth(QStringLiteral("99.Woche "));
    // The title's top stands one of its lines down; its line and two empty ones follow.
    p.setFont(titelSchrift(liste));
    a.titelPasst = p.TextWidth(titel) <= rechts;
    a.y1 = 4 * p.TextHeight(titel);
    // The weekday heads and an empty line.
    p.setFont(schrift(liste, liste.pointSizeF(), true));
    a.y2 = a.y1 + 2 * p.TextHeight(QStringLiteral("Iy"));
    a.c = (rechts - a.w) / 7.4;
    // Six rows in the room below the title, which leaves 0.99 of a row for the heads
    // and the footer; where the footer would not have its line below them, they shrink.
    a.h = std::min((unten - a.y1) / 6.99, (library::FusszeileOben() - kFussAbstand - a.y2) / 6);
    return a;
}

// The page's layout. Where the list font leaves the rows too little height for their
// dates and a line of appointments, or the title is wider than the page, the font
// shrinks by tenths of a point until they fit, down to the smallest readable size; the
// rows take what is left.
Aufteilung passendeAufteilung(const BlattEinstellungen& e, const QString& titel)
{
    const QFont liste = schrift(e.listenSchrift, e.listenSchrift.pointSizeF());
    const double noetig = kleinsteZeilenHoehe(e);
    const double kleinste = Printer().kleinsteGroesse();
    Aufteilung a = aufteilen(liste, titel);
    int zehntel = int(std::ceil(liste.pointSizeF() * 10 - 1e-6));
    while ((a.h < noetig || !a.titelPasst) && a.liste.pointSizeF() > kleinste + 1e-6)
        a = aufteilen(schrift(liste, std::max(kleinste, --zehntel / 10.0)), titel);
    return a;
}

}  // namespace

QDate ErsteZelle(const QDate& monat)
{
    const QDate erster(monat.year(), monat.month(), 1);
    // Weekdays count from Sunday = 1: a month that begins on a Sunday goes back six days.
    int zurueck = platform::Weekday(erster) - 2;
    if (zurueck < 0)
        zurueck = 6;
    return erster.addDays(-zurueck);
}

double PunktSchritt()
{
    double wert = platform::Round(platform::Val(library::IniLesen(library::ini::DotLineLength)));
    if (!std::isfinite(wert))
        wert = 0;
    library::IniSchreiben(library::ini::DotLineLength, platform::Format(wert, QStringLiteral("0")));
    return wert / 10000;
}

void PunktRahmenZeichnen(double x0, double y0, double c, double h, double schritt)
{
    Drucker& p = Printer();
    p.setForeColor(kSchwarz);
    if (schritt < 0)
        return;
    if (schritt < kKleinsterSchritt) {
        p.Line(x0, y0, x0 + c, y0 + h, true);
        return;
    }
    const double strich = schritt / 2;
    for (double t = 0; t <= c - strich; t += schritt) {
        p.Line(x0 + t, y0, x0 + t + strich, y0);
        p.Line(x0 + t, y0 + h, x0 + t + strich, y0 + h);
    }
    for (double t = 0; t <= h - strich; t += schritt) {
        p.Line(x0, y0 + t, x0, y0 + t + strich);
        p.Line(x0 + c, y0 + t, x0 + c, y0 + t + strich);
    }
}

void KalenderblattSeiteDrucken(const QDate& monat, const BlattEinstellungen& e, const TagesTexte& texte,
                               const std::function<void()>& schritt)
{
    Drucker& p = Printer();
    const QDate erster(monat.year(), monat.month(), 1);
    const QString titel =
        library::TagMonatName(erster.month(), QStringLiteral("mo")) + QLatin1Char(' ') + QString::number(erster.year());
    const Aufteilung a = passendeAufteilung(e, titel);
    const QFont& liste = a.liste;
    const double w = a.w;
    const double c = a.c;
    const double h = a.h;
    const double y2 = a.y2;

    p.setFont(titelSchrift(liste));
    p.setForeColor(kSchwarz);
    p.setCurrentX((p.ScaleLeft() + p.ScaleWidth() - p.TextWidth(titel)) / 2);
    p.setCurrentY(p.TextHeight(titel));
    p.Print(titel, Drucker::OhneZeilenende);

    // Monday first: weekday 2 to 7, then Sunday (1). The heads fit their columns with a
    // blank either side; where they do not in the list font, they all take the largest
    // size at which they do.
    QStringList koepfe;
    for (int i = 0; i < 7; ++i)
        koepfe << library::TagMonatName(i == 6 ? 1 : i + 2, QStringLiteral("wt2"));
    QStringList mitRaum;
    for (const QString& kopf : std::as_const(koepfe))
        mitRaum << QLatin1Char(' ') + kopf + QLatin1Char(' ');
    p.setFont(p.passendeSchrift(schrift(liste, liste.pointSizeF(), true), mitRaum, c, kKleinsteBlattSchrift));
    p.setCurrentY(a.y1);
    for (int i = 0; i < 7; ++i) {
        p.setForeColor(i >= 5 ? e.farbe(kRot) : kSchwarz);
        p.setCurrentX(w + i * c + (c - p.TextWidth(koepfe[i])) / 2);
        p.Print(koepfe[i], Drucker::OhneZeilenende);
    }
    p.setForeColor(kSchwarz);
    p.setFont(liste);

    QDate tag = ErsteZelle(erster);
    // The week labels stand right-aligned left of the grid; where they do not fit
    // there in the date size, every label takes the largest size at which any fits.
    QStringList wochen;
    for (int woche = 1; woche <= 53; ++woche)
        wochen << QString::number(woche) + QStringLiteral(".Woche  ");
    const QFont wochenSchrift =
        p.passendeSchrift(schrift(liste, e.datumGroesse, false, true), wochen, w, kKleinsteBlattSchrift);

    const double punkt = PunktSchritt();
    const QList<TagDatei> dateien = tagDateien();
    for (int j = 0; j < 6; ++j) {
        for (int i = 0; i < 7; ++i, tag = tag.addDays(1)) {
            p.setFont(liste);
            if (schritt)
                schritt();
            const double x0 = w + i * c;
            const double y0 = y2 + j * h;
            if (i == 0) {
                const QString woche = QString::number(library::Kalenderwoche(tag)) + QStringLiteral(".Woche  ");
                p.setFont(wochenSchrift);
                p.setCurrentX(w - p.TextWidth(woche));
                p.setCurrentY(y0 + (h - p.TextHeight(woche)) / 2);
                p.setForeColor(kSchwarz);
                p.Print(woche, Drucker::OhneZeilenende);
                p.setFont(schrift(liste, e.datumGroesse));
            }
            const bool imMonat = tag.month() == erster.month() && tag.year() == erster.year();
            if (imMonat) {
                p.setForeColor(kSchwarz);
                p.Line(x0, y0, x0 + c, y0 + h, true);
            } else {
                PunktRahmenZeichnen(x0, y0, c, h, punkt);
            }
            KalenderblattTagDrucken(tag, x0, y0, c, h, imMonat, i >= 5, e, texte, dateien);
        }
    }

    library::DruckFusszeile(w);
    const QString an = platform::Trim(e.empfaenger).toLower();
    if (!e.keineTermine && !an.isEmpty() && an != QLatin1String("alle")) {
        QString zeile = platform::Trim(library::IniLesen(library::ini::MsgHeader1));
        if (!zeile.isEmpty()) {
            zeile = QStringLiteral(" · ") + zeile;
            zeile.remove(QLatin1Char('~'));
            zeile = library::TextErsetzen(zeile, QStringLiteral("{User}"), e.empfaenger);
            QFont fuss = p.Font();
            fuss.setItalic(true);
            p.setFont(fuss);
            p.Print(zeile, Drucker::OhneZeilenende);
            fuss.setItalic(false);
            p.setFont(fuss);
        }
    }
}

}  // namespace printing
