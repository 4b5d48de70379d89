/*
 * Expands the brace placeholders in a text. It handles doubled braces, a fixed table of clock,
 * date, week, folder, drive and random values, ten counters kept in the INI section Variablen, a
 * value named after "{variable:" and a random file for "{$pattern}". VariablenErsetzen runs each
 * kind as its own Fehlerfalle::still step, in that order. Every replacement goes through
 * VarioErsetzen, which searches without regard to letter case through finden.
 */
#include "output/Variablen.h"

#include "library/Fehlerfalle.h"
#include "library/Ini.h"
#include "library/Kalendertage.h"
#include "library/Text.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Runtime.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <cmath>
#include <functional>
#include <utility>

namespace dorvex {

namespace {

QString format(const QDateTime& d, const char* maske)
{
    return platform::Format(d, QString::fromLatin1(maske));
}

// The default mask pads to two digits, so 7 becomes "07".
QString zahl(double v, const char* maske = "00")
{
    return platform::Format(v, QString::fromLatin1(maske));
}

// The file name of one file that the pattern (a path with wildcards) matches, each
// equally likely; "KeinName.Txt" when none matches.
QString zufallsDatei(const QString& muster)
{
    // A relative pattern is resolved against the current folder. Its folder part is listed for
    // files matching its last part, sorted by name without regard to case.
    const QFileInfo info(QDir::current().absoluteFilePath(muster));
    const QDir ordner(info.absolutePath());
    const QStringList dateien = ordner.entryList({info.fileName()}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    const qsizetype c = dateien.size();
    // With no match c is 0, so k is 0 and not below c, which gives "KeinName.Txt". With three
    // files and Rnd() at 0.7, Int(2.1) is 2 and the third name is taken.
    const qint64 k = qint64(platform::Int(platform::Rnd() * double(c)));
    return k < c ? dateien[k] : QStringLiteral("KeinName.Txt");
}

QString laufwerk()
{
    return QStorageInfo(QDir::currentPath()).rootPath();
}

QString datentraegerName()
{
    return library::GrossKleinSchreibung(platform::RTrim(QStorageInfo(QDir::currentPath()).name()));
}

// The next occurrence of the search text from `ab` on, letter case ignored. A search
// text that begins with a character without case (every placeholder begins with "{")
// is found by jumping from one such character to the next, which on a long page
// with few braces costs a fraction of a case-blind search.
qsizetype finden(const QString& text, const QString& suche, qsizetype ab)
{
    const QChar erstes = suche.front();
    // A first character that has letter case uses Qt's case-blind search, because jumping to one
    // exact character would miss the other case.
    if (erstes.toLower() != erstes || erstes.toUpper() != erstes)
        return text.indexOf(suche, ab, Qt::CaseInsensitive);
    const QStringView rest = QStringView(suche).mid(1);
    // A position counts only when the whole search text fits from it. For example "{kw}" in
    // "x{KW}" stops at the "{" at 1, and "KW}" matches "kw}" without regard to case, so 1 is
    // returned.
    for (qsizetype p = text.indexOf(erstes, ab); p >= 0 && p + suche.size() <= text.size();
         p = text.indexOf(erstes, p + 1)) {
        if (QStringView(text).mid(p + 1, rest.size()).compare(rest, Qt::CaseInsensitive) == 0)
            return p;
    }
    return -1;
}

}  // namespace

void VarioErsetzen(QString& text, const QString& suche, const QString& ersatz)
{
    // An empty search text would match at every position, so the text stays as it is.
    if (suche.isEmpty())
        return;
    // A pass replaces every occurrence without searching what it inserted; another
    // pass finds what a replacement built together with the text around it, unless
    // the replacement holds the search text itself. The number of replacements is
    // bounded all the same.
    const bool enthaeltSuche = ersatz.contains(suche, Qt::CaseInsensitive);
    qint64 ersetzt = 0;
    // Each outer pass searches the text as the previous pass left it, from its start. For example
    // "{{{{" with "{{" becoming "{" gives "{{" after the first pass and "{" after the second.
    for (qsizetype p = finden(text, suche, 0); p >= 0 && ersetzt < 1000000; p = finden(text, suche, 0)) {
        QString neu;
        qsizetype von = 0;
        // Searching goes on in the old text behind the last match, so what was just inserted is
        // never matched in the same pass. The counter caps the total at one million replacements.
        for (; p >= 0 && ersetzt < 1000000; p = finden(text, suche, von), ++ersetzt) {
            neu += QStringView(text).mid(von, p - von);
            neu += ersatz;
            von = p + suche.size();
        }
        neu += QStringView(text).mid(von);
        text = std::move(neu);
        // A replacement that holds the search text, such as "{" into "{{", would match again on
        // every pass, so only one pass is made.
        if (enthaeltSuche)
            return;
    }
}

int VarioKalenderwoche(const QVariant& datum)
{
    // An invalid date shows a box and gives week 0.
    if (!library::datumAusWert(datum)) {
        platform::MsgBox(datum.toString() + QStringLiteral(" is kein gültiges Datum."),
                         platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Ungültiges Datum"));
        return 0;
    }
    return library::Kalenderwoche(datum);
}

QString DatumVersionText(int n)
{
    const QDate heute = platform::heute();
    // Four year digits from 2000 on, two before.
    const QString jahr = heute.year() > 1999 ? platform::Format(heute, QStringLiteral("yyyy"))
                                             : platform::Format(heute, QStringLiteral("yy"));
    const QString monat = platform::Format(heute, QStringLiteral("mm"));
    const QString tag = platform::Format(heute, QStringLiteral("dd"));
    // For 5 February 2024 the result is "2024" for 1, "02" for 2, "0000" for 3, "2024.02.05" for
    // 10 and "2024.02" for any other n.
    switch (n) {
    case 1:
        return jahr;
    case 2:
        return monat;
    case 3:
        return QStringLiteral("0000");
    case 10:
        return jahr + QLatin1Char('.') + monat + QLatin1Char('.') + tag;
    default:
        return jahr + QLatin1Char('.') + monat;
    }
}

double ZaehlerErhoehen(const QString& datei, const QString& abschnitt, const QString& schluessel, double schritt)
{
    double v = 0;
    library::Fehlerfalle::still([&] {
        // The stored text, "0" when the key is missing, is read as a number rounded to four
        // places. The step is added, and the sum is written back with the mask "0". For example a
        // stored 41 with step 1 writes "42" and returns 42.
        v = platform::Round(platform::Val(library::IniLesen(datei, abschnitt, schluessel, "0")), 4);
        v += schritt;
        library::IniSchreiben(datei, abschnitt, schluessel, platform::Format(v, QStringLiteral("0")));
    });
    return v;
}

QString VariablenErsetzen(const QString& eingabe)
{
    QString text = eingabe;
    // Without any "{" there is nothing to expand, and the doubled-brace steps are skipped too.
    if (text.isEmpty() || !text.contains(QLatin1Char('{')))
        return text;
    const auto schritt = [](const std::function<void()>& f) { library::Fehlerfalle::still(f); };
    schritt([&] { VarioErsetzen(text, QStringLiteral("{{"), QStringLiteral("{")); });
    schritt([&] { VarioErsetzen(text, QStringLiteral("}}"), QStringLiteral("}")); });

    // Each value is taken from the clock at its own step.
    using Wert = std::function<QString()>;
    const auto jetzt = [] { return platform::jetzt(); };
    const auto woche = [&] { return VarioKalenderwoche(jetzt().date()); };
    const auto wocheImJahr = [&] {
        const int w = woche();
        // A week number under 10 in December becomes 52.
        return jetzt().date().month() == 12 && w < 10 ? 52 : w;
    };
    // Days since 1 January: 0 on 1 January, 14 on 15 January.
    const auto tageImJahr = [&] { return double(QDate(jetzt().date().year(), 1, 1).daysTo(jetzt().date())); };
    const auto jahr = [&] { return format(jetzt(), "yyyy"); };
    const auto gerundet = [&](int n) {
        // The week rounded to a multiple of n: week 23 with n 2 gives Int(12.0) × 2 = 24, and week
        // 22 with n 3 gives Int(7.83) × 3 = 21.
        return zahl(n * platform::Int(wocheImJahr() / double(n) + 0.5));
    };
    const auto zufall = [](int n) {
        // The mask of n zeros pads the random value to at least n digits.
        return zahl(platform::Rnd() * std::pow(10.0, n), QString(n, QLatin1Char('0')).toLatin1().constData());
    };

    // The entries are applied in table order. A value that contains a placeholder of a later entry
    // is expanded in turn, but one of an earlier entry is not.
    const std::pair<const char*, Wert> variablen[] = {
        {"{K07}", [&] { return zahl(tageImJahr() / 7); }},
        {"{K10}", [&] { return zahl(tageImJahr() / 10); }},
        {"{datum}", [&] { return format(jetzt(), "d.m.yyyy"); }},
        {"{datum0}", [&] { return format(jetzt(), "dd.mm.yyyy"); }},
        {"{kw}", [&] { return zahl(woche()); }},
        {"{versionakt0}", [] { return DatumVersionText(0); }},
        {"{kwj}", [&] { return zahl(wocheImJahr()); }},
        {"{kwj2}", [&] { return gerundet(2); }},
        {"{kwj3}", [&] { return gerundet(3); }},
        {"{kwj4}", [&] { return gerundet(4); }},
        {"{kwj5}", [&] { return gerundet(5); }},
        {"{kw2}", [&] { return zahl(woche() / 2.0); }},
        {"{kw3}", [&] { return zahl(woche() / 3.0); }},
        {"{kw4}", [&] { return zahl(woche() / 4.0); }},
        {"{kw5}", [&] { return zahl(woche() / 5.0); }},
        {"{hh}", [&] { return format(jetzt(), "hh"); }},
        {"{hh-mm}", [&] { return format(jetzt(), "hh-nn"); }},
        {"{hh-mm-ss}", [&] { return format(jetzt(), "hh-nn-ss"); }},
        {"{hh:mm}", [&] { return format(jetzt(), "hh:nn"); }},
        {"{hh:mm:ss}", [&] { return format(jetzt(), "hh:nn:ss"); }},
        {"{jahr1}", [&] { return jahr().right(1); }},
        {"{jahr2}", [&] { return format(jetzt(), "yy"); }},
        {"{jahr4}", [&] { return jahr(); }},
        {"{jahrzent}", [&] { return jahr().mid(2, 1); }},
        {"{jahrzent0}", [&] { return jahr().mid(2, 1) + QLatin1Char('0'); }},
        {"{jahrhundert}", [&] { return jahr().left(2); }},
        {"{jahrhundert+1}", [&] { return platform::CStr(platform::Val(jahr().left(2)) + 1); }},
        {"{jahrtausend}", [&] { return jahr().left(1); }},
        {"{jahrtausend+1}", [&] { return platform::CStr(platform::Val(jahr().left(1)) + 1); }},
        {"{j}", [&] { return jahr().right(1); }},
        {"{jj}", [&] { return format(jetzt(), "yy"); }},
        {"{jjjj}", [&] { return jahr(); }},
        {"{jj-mm-tt}", [&] { return format(jetzt(), "yy-mm-dd"); }},
        {"{jjjj-mm-tt}", [&] { return format(jetzt(), "yyyy-mm-dd"); }},
        {"{jjmmtt}", [&] { return format(jetzt(), "yymmdd"); }},
        {"{jjjjmmtt}", [&] { return format(jetzt(), "yyyymmdd"); }},
        {"{jetzt}", [&] {
             const QDateTime t = jetzt();
             return format(t, "dddd, d. mmmm yyyy") + QStringLiteral(" um ") + format(t, "hh:nn")
                    + QStringLiteral(" Uhr");
         }},
        {"{laufwerk}", [] { return laufwerk(); }},
        {"{minute}", [&] { return format(jetzt(), "n"); }},
        {"{minute0}", [&] { return format(jetzt(), "nn"); }},
        {"{mm}", [&] { return format(jetzt(), "mm"); }},
        {"{monat}", [&] { return format(jetzt(), "mmmm"); }},
        {"{m}", [&] { return format(jetzt(), "m"); }},
        {"{monat0}", [&] { return format(jetzt(), "mm"); }},
        {"{monatsname}", [&] { return format(jetzt(), "mmmm"); }},
        {"{monatsname3}", [&] { return format(jetzt(), "mmm"); }},
        {"{mmmm}", [&] { return format(jetzt(), "mmmm"); }},
        {"{mmm}", [&] { return format(jetzt(), "mmm"); }},
        {"{label}", [] { return datentraegerName(); }},
        {"{pfad}", [] { return QDir::currentPath(); }},
        {"{ordner_app}", [] { return library::ProgrammOrdner(); }},
        {"{ordner_win}", [] { return library::WindowsOrdner(); }},
        {"{ordner_sys}", [] { return library::SystemOrdner(); }},
        {"{ordner_cur}", [] { return QDir::currentPath(); }},
        {"{s}", [&] { return format(jetzt(), "s"); }},
        {"{ss}", [&] { return format(jetzt(), "ss"); }},
        {"{sekunde}", [&] { return format(jetzt(), "s"); }},
        {"{sekunde0}", [&] { return format(jetzt(), "ss"); }},
        {"{stunde}", [&] { return format(jetzt(), "h"); }},
        {"{stunde0}", [&] { return format(jetzt(), "hh"); }},
        {"{h}", [&] { return format(jetzt(), "h"); }},
        {"{tag}", [&] { return format(jetzt(), "d"); }},
        {"{tag0}", [&] { return format(jetzt(), "dd"); }},
        {"{t}", [&] { return format(jetzt(), "d"); }},
        {"{tt}", [&] { return format(jetzt(), "dd"); }},
        {"{tt-mm-jj}", [&] { return format(jetzt(), "dd-mm-yy"); }},
        {"{tt-mm-jjjj}", [&] { return format(jetzt(), "dd-mm-yyyy"); }},
        {"{tt.mm.jj}", [&] { return format(jetzt(), "dd.mm.yy"); }},
        {"{tt.mm.jjjj}", [&] { return format(jetzt(), "dd.mm.yyyy"); }},
        {"{uhrzeit}", [&] { return format(jetzt(), "h:n"); }},
        {"{uhrzeit0}", [&] { return format(jetzt(), "hh:nn"); }},
        {"{wochentag}", [&] { return format(jetzt(), "dddd"); }},
        {"{wochentag2}", [&] { return format(jetzt(), "dddd").left(2); }},
        {"{wwww}", [&] { return format(jetzt(), "dddd"); }},
        {"{ww}", [&] { return format(jetzt(), "dddd").left(2); }},
        {"{zufall1}", [&] { return zufall(1); }},
        {"{zufall2}", [&] { return zufall(2); }},
        {"{zufall3}", [&] { return zufall(3); }},
        {"{zufall4}", [&] { return zufall(4); }},
        {"{zufall5}", [&] { return zufall(5); }},
        {"{zufall6}", [&] { return zufall(6); }},
        {"{zufall7}", [&] { return zufall(7); }},
        {"{zufall8}", [&] { return zufall(8); }},
    };
    for (const auto& variable : variablen)
        schritt([&] { VarioErsetzen(text, QString::fromLatin1(variable.first), variable.second()); });

    for (int n = 0; n <= 9; ++n) {
        schritt([&] {
            const QString platzhalter = QStringLiteral("{counter%1}").arg(n);
            // The test here is case-sensitive, so a counter advances only when its exact
            // placeholder appears. The counter advances once per call, and all its occurrences get
            // the same value: with a stored 41, "{counter3} und {counter3}" becomes "42 und 42".
            if (!text.contains(platzhalter, Qt::CaseSensitive))
                return;
            const double v = ZaehlerErhoehen(QString(), QStringLiteral("Variablen"),
                                             QStringLiteral("VarioCount%1").arg(n), 1);
            VarioErsetzen(text, platzhalter, platform::Format(v, QStringLiteral("0")));
        });
    }

    // A "{variable:" with a "}" somewhere behind it.
    schritt([&] {
        static const QString marke = QStringLiteral("{variable:");
        const qsizetype p = finden(text, marke, 0);
        // The closing brace is searched only from the marker on, and there is none when the marker
        // is absent.
        const qsizetype q = p < 0 ? -1 : text.indexOf(QLatin1Char('}'), p);
        if (q < 0)
            return;
        // "{variable:Ort}" gives the name "Ort".
        const QString name = text.mid(p + marke.size(), q - p - marke.size());
        // A missing key gives the name itself, and a ";" with anything after it is cut off, so
        // "Berlin ; Sitz" becomes "Berlin".
        QString wert = library::IniLesen("", "Variablen", name, name);
        const qsizetype semikolon = wert.indexOf(QLatin1Char(';'));
        if (semikolon >= 0)
            wert = wert.left(semikolon);
        // Every occurrence of this one name is replaced. Other "{variable:" names stay for a later
        // call.
        VarioErsetzen(text, marke + name + QLatin1Char('}'), platform::Trim(wert));
    });

    schritt([&] {
        const qsizetype p = text.indexOf(QLatin1String("{$"));
        if (p < 0)
            return;
        const qsizetype q = text.indexOf(QLatin1Char('}'), p);
        // Without a closing brace the rest of the text is the pattern. The built search text then
        // does not occur, so nothing changes, although zufallsDatei still runs.
        const QString muster = q < 0 ? text.mid(p + 2) : text.mid(p + 2, q - p - 2);
        VarioErsetzen(text, QStringLiteral("{$") + muster + QLatin1Char('}'), zufallsDatei(muster));
    });
    return text;
}

}  // namespace dorvex
