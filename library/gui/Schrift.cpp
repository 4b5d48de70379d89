/*
 * Reads and writes font texts of the form name;size;bold;italic;underline;colour; and applies them
 * to widgets and painters. felderLesen splits a text into six trimmed fields, schriftAnwenden and
 * farbFeld turn them into font settings and a colour, and auswahlLesen decides which of the two
 * SchriftSetzen applies. SchriftAlsText writes the same layout back, with truth values as -1 and
 * 0. Colour numbers are RGB values from 0 to 0xFFFFFF or system colour numbers mapped onto the
 * application palette. FormSperren enables or disables the named controls of a window, and
 * DruckSchrift derives a printer font from a screen font.
 */
#include "library/gui/Schrift.h"

#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/Text.h"
#include "platform/Bildschirm.h"
#include "platform/Runtime.h"
#include "platform/gui/Gui.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QWidget>

#include <cmath>

namespace library {

namespace {

// The six fields of a font text, each empty when it was not given.
struct SchriftFelder {
    QString name, groesse, fett, kursiv, unterstrichen, farbe;
};

SchriftFelder felderLesen(QString text)
{
    // Ten spare separators let all six fields find one even in a short text: "Arial;12" gives name
    // Arial, size 12 and four empty fields. Anything after the sixth field is dropped.
    text += QStringLiteral(";;;;;;;;;;");
    SchriftFelder f;
    QString* felder[] = {&f.name, &f.groesse, &f.fett, &f.kursiv, &f.unterstrichen, &f.farbe};
    for (QString* feld : felder) {
        const qsizetype p = text.indexOf(QLatin1Char(';'));
        *feld = platform::Trim(text.left(p));
        text = text.mid(p + 1);
    }
    return f;
}

struct Auswahl {
    bool schrift = false;
    bool farbe = false;
};

Auswahl auswahlLesen(const QString& auswahl)
{
    const QString a = auswahl.toLower();
    Auswahl r;
    // An empty selection applies both font and colour.
    if (a.isEmpty()) {
        r.schrift = r.farbe = true;
        return r;
    }
    // Lower-case substrings decide; "print" selects the font and rules out the colour, even beside
    // "alle" or "farb".
    r.schrift = a.contains(QLatin1String("schr")) || a.contains(QLatin1String("alle"))
                || a.contains(QLatin1String("print"));
    r.farbe = (a.contains(QLatin1String("farb")) || a.contains(QLatin1String("alle")))
              && !a.contains(QLatin1String("print"));
    return r;
}

// The runtime's conversion of a text to a truth value; nothing when it is none.
std::optional<bool> wahrheitswert(const QString& text)
{
    // Example: "Wahr" and "-1" give true, "0" gives false, and "ja" gives nothing.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("wahr"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("falsch"))
        return false;
    bool ok = false;
    const double zahl = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return zahl != 0;
}

// A whole number written in the field; nothing when the field is no number.
std::optional<qint64> ganzeZahl(const QString& text)
{
    bool ok = false;
    const double zahl = text.trimmed().toDouble(&ok);
    // A value whose magnitude exceeds 4294967295 gives nothing, as does a rounding that throws.
    if (!ok || !std::isfinite(zahl) || std::fabs(zahl) > 4294967295.0)
        return std::nullopt;
    try {
        return qint64(platform::Round(zahl));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Font fields 1 to 5 applied to a font; empty fields and unreadable values leave it.
void schriftAnwenden(QFont& schrift, const SchriftFelder& f)
{
    if (!f.name.isEmpty())
        schrift.setFamily(f.name);
    if (!f.groesse.isEmpty()) {
        const double groesse = platform::Val(f.groesse);
        // Sizes above 0 and up to 2160 points are taken; any other size leaves the font's size.
        if (groesse > 0 && groesse <= 2160)
            schrift.setPointSizeF(groesse);
    }
    if (!f.fett.isEmpty()) {
        if (const auto w = wahrheitswert(f.fett))
            schrift.setBold(*w);
    }
    if (!f.kursiv.isEmpty()) {
        if (const auto w = wahrheitswert(f.kursiv))
            schrift.setItalic(*w);
    }
    if (!f.unterstrichen.isEmpty()) {
        if (const auto w = wahrheitswert(f.unterstrichen))
            schrift.setUnderline(*w);
    }
}

std::optional<QColor> farbFeld(const QString& feld)
{
    if (feld.isEmpty())
        return std::nullopt;
    const auto wert = ganzeZahl(feld);
    // An empty or unreadable field gives no colour, so the caller leaves the colour unchanged.
    return wert ? farbeAusFarbwert(*wert) : std::nullopt;
}

QString wahrheitsText(bool w)
{
    // True is written as -1; wahrheitswert reads any non-zero number back as true.
    return w ? QStringLiteral("-1") : QStringLiteral("0");
}

bool istSteuerelementName(const QString& name)
{
    // Unnamed objects and those with the prefixes qt_ or _q_ are left out, so only named controls
    // change.
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && !name.startsWith(QLatin1String("_q_"));
}

void freigabeSetzen(QObject* element, bool freigeben)
{
    try {
        // A control whose Tag property is NoDisable keeps its state; objects that are neither
        // widgets nor actions are passed over.
        if (element->property("Tag").toString() == QLatin1String("NoDisable"))
            return;
        if (auto* w = qobject_cast<QWidget*>(element))
            w->setEnabled(freigeben);
        else if (auto* a = qobject_cast<QAction*>(element))
            a->setEnabled(freigeben);
    } catch (const std::exception&) {
        // A control that refuses the setting does not stop the others.
    }
}

}  // namespace

std::optional<std::pair<qint64, QColor>> farbeAusText(const QString& text)
{
    // Returns the number together with its colour, so a caller can keep the value as written.
    const auto wert = ganzeZahl(text);
    const auto farbe = wert ? farbeAusFarbwert(*wert) : std::nullopt;
    if (!farbe)
        return std::nullopt;
    return std::pair{*wert, *farbe};
}

QFont SchriftAusEinstellungen(QFont schrift)
{
    const auto lesen = [](const IniSchluessel& schluessel) { return platform::Trim(IniLesen(schluessel)); };
    // Each key is read under its own guard, so a failing key leaves only its own setting
    // unchanged.
    Fehlerfalle::still([&] {
        const QString name = lesen(ini::SchriftName);
        if (!name.isEmpty())
            schrift.setFamily(name);
    });
    Fehlerfalle::still([&] {
        const QString groesse = lesen(ini::SchriftGroesse);
        const double s = groesse.isEmpty() ? 0 : platform::Val(groesse);
        // An empty, zero or negative size leaves the font's size; 30 points or more become 12.75.
        if (s > 0)
            schrift.setPointSizeF(s < 30 ? s : 12.75);
    });
    Fehlerfalle::still([&] {
        const QString fett = lesen(ini::SchriftFett);
        if (!fett.isEmpty())
            schrift.setBold(AlsBoolean(fett));
    });
    Fehlerfalle::still([&] {
        const QString kursiv = lesen(ini::SchriftKursiv);
        if (!kursiv.isEmpty())
            schrift.setItalic(AlsBoolean(kursiv));
    });
    return schrift;
}

std::optional<QColor> farbeAusFarbwert(qint64 wert)
{
    // Values from 0 to 0xFFFFFF are RGB values.
    if (wert >= 0 && wert <= 0xFFFFFF)
        return platform::gui::ausFarbwert(quint32(wert));
    // System colours: 0x80000000 plus the index of the colour.
    const qint64 index = wert < 0 ? wert + 0x80000000LL : wert - 0x80000000LL;
    // A negative value is the system colour number in 32-bit signed form: -2147483633 plus
    // 0x80000000 gives index 15, as does 2147483663 minus it, which maps to button face. Indices
    // outside 0 to 24 give nothing.
    if (index < 0 || index > 24)
        return std::nullopt;
    const QPalette p = QApplication::palette();
    switch (index) {
    case 0: case 12: return p.color(QPalette::Mid);               // scroll bar, workspace
    case 1: return p.color(QPalette::Dark);                       // desktop
    case 2: case 13: return p.color(QPalette::Highlight);         // active caption, selection
    case 3: case 11: case 16: return p.color(QPalette::Mid);      // inactive caption and border, shadow
    case 4: case 15: case 10: return p.color(QPalette::Button);   // menu, button face, border
    case 5: return p.color(QPalette::Base);                       // window background
    case 6: case 21: return p.color(QPalette::Shadow);            // frame, dark shadow
    case 7: case 8: return p.color(QPalette::Text);               // menu and window text
    case 9: case 14: return p.color(QPalette::HighlightedText);   // caption text, selected text
    case 17: case 19: return p.color(QPalette::Disabled, QPalette::Text);  // grey text
    case 18: return p.color(QPalette::ButtonText);
    case 20: case 22: return p.color(QPalette::Light);
    case 23: return p.color(QPalette::ToolTipText);
    case 24: return p.color(QPalette::ToolTipBase);
    }
    return std::nullopt;
}

QString SchriftAlsText(const QWidget* steuerelement)
{
    QString text;
    Fehlerfalle::still([&] {
        const QFont schrift = steuerelement->font();
        // A font set in pixels reports no point size, so the size is taken from the font as
        // resolved.
        double groesse = schrift.pointSizeF();
        if (groesse <= 0)
            groesse = QFontInfo(schrift).pointSizeF();
        // The colour is the active group's colour of the widget's foreground role.
        const QColor farbe = steuerelement->palette().color(QPalette::Active, steuerelement->foregroundRole());
        const QString s = QStringLiteral(";");
        // A decimal comma in the size becomes a point, and the text ends with a separator after
        // the colour.
        text = schrift.family() + s + platform::CStr(groesse).replace(QLatin1Char(','), QLatin1Char('.')) + s
               + wahrheitsText(schrift.bold()) + s + wahrheitsText(schrift.italic()) + s
               + wahrheitsText(schrift.underline()) + s + QString::number(platform::gui::alsFarbwert(farbe)) + s;
    });
    return text;
}

void SchriftSetzen(QWidget* ziel, const QString& schriftText, const QString& auswahl)
{
    Fehlerfalle::still([&] {
        const Auswahl a = auswahlLesen(auswahl);
        const SchriftFelder f = felderLesen(schriftText);
        if (a.schrift) {
            QFont schrift = ziel->font();
            schriftAnwenden(schrift, f);
            // An untouched font stays inherited from the parent.
            if (schrift != ziel->font())
                ziel->setFont(schrift);
        }
        // The colour goes to the active and inactive groups of the three text roles; the disabled
        // group keeps its own colour.
        if (a.farbe) {
            if (const auto farbe = farbFeld(f.farbe)) {
                QPalette p = ziel->palette();
                for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
                    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                        p.setColor(g, r, *farbe);
                }
                ziel->setPalette(p);
            }
        }
    });
}

void SchriftSetzen(QPainter* drucker, const QString& schriftText, const QString& auswahl)
{
    Fehlerfalle::still([&] {
        const Auswahl a = auswahlLesen(auswahl);
        const SchriftFelder f = felderLesen(schriftText);
        if (a.schrift) {
            // On a painter, the font is set even when unchanged, and the colour goes to the pen.
            QFont schrift = drucker->font();
            schriftAnwenden(schrift, f);
            drucker->setFont(schrift);
        }
        if (a.farbe) {
            if (const auto farbe = farbFeld(f.farbe)) {
                QPen stift = drucker->pen();
                stift.setColor(*farbe);
                drucker->setPen(stift);
            }
        }
    });
}

void FormSperren(bool freigeben)
{
    // Without an active window, nothing happens.
    FormSperren(freigeben, QApplication::activeWindow());
}

void FormSperren(bool freigeben, QWidget* fenster)
{
    if (!fenster)
        return;
    const platform::SanduhrWache sanduhr;
    try {
        QList<QObject*> elemente;
        // Widgets that are windows of their own, or lie inside one, are left out, while actions
        // are taken from the whole tree. Every element is collected before any is changed.
        for (QWidget* w : fenster->findChildren<QWidget*>()) {
            if (istSteuerelementName(w->objectName()) && !w->isWindow() && w->window() == fenster)
                elemente.append(w);
        }
        for (QAction* a : fenster->findChildren<QAction*>()) {
            if (istSteuerelementName(a->objectName()))
                elemente.append(a);
        }
        for (QObject* e : elemente)
            freigabeSetzen(e, freigeben);
    } catch (const std::exception&) {
        // Locking is a convenience; a failure must not break the operation around it.
    }
}

QFont DruckSchrift(const QFont& anzeige, bool auszeichnung)
{
    // The new font takes only the family, style hint and point size, so underline and strike-out
    // of the screen font are dropped; bold and italic are copied only with auszeichnung.
    QFont schrift(anzeige.family());
    schrift.setStyleHint(anzeige.styleHint());
    schrift.setPointSizeF(anzeige.pointSizeF());
    if (auszeichnung) {
        schrift.setBold(anzeige.bold());
        schrift.setItalic(anzeige.italic());
    }
    return schrift;
}

}  // namespace library
