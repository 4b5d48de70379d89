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

QString g_text;

QString format(const QDateTime& d, const char* maske)
{
    return platform::Format(d, QString::fromLatin1(maske));
}

QString zahl(double v, const char* maske = "00")
{
    return platform::Format(v, QString::fromLatin1(maske));
}

// The file name of one file that the pattern (a path with wildcards) matches, each
// equally likely; "KeinName.Txt" when none matches.
QString zufallsDatei(const QString& muster)
{
    const QFileInfo info(QDir::current().absoluteFilePath(muster));
    const QDir ordner(info.absolutePath());
    const QStringList dateien = ordner.entryList({info.fileName()}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    const qsizetype c = dateien.size();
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

}  // namespace

void VarioErsetzen(const QString& suche, const QString& ersatz)
{
    if (suche.isEmpty())
        return;
    const bool enthaeltSuche = ersatz.contains(suche, Qt::CaseInsensitive);
    qsizetype ab = 0;
    // Bounds the search of replacements that build new occurrences with the text around them.
    for (qint64 runden = 0; runden < 1000000; ++runden) {
        const qsizetype p = g_text.indexOf(suche, ab, Qt::CaseInsensitive);
        if (p < 0)
            return;
        g_text = g_text.left(p) + ersatz + g_text.mid(p + suche.size());
        ab = enthaeltSuche ? p + ersatz.size() : 0;
    }
}

int VarioKalenderwoche(const QVariant& datum)
{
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
    const QString jahr = heute.year() > 1999 ? platform::Format(heute, QStringLiteral("yyyy"))
                                             : platform::Format(heute, QStringLiteral("yy"));
    const QString monat = platform::Format(heute, QStringLiteral("mm"));
    const QString tag = platform::Format(heute, QStringLiteral("dd"));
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
        v = platform::Round(platform::Val(library::IniLesen(datei, abschnitt, schluessel, "0")), 4);
        v += schritt;
        library::IniSchreiben(datei, abschnitt, schluessel, platform::Format(v, QStringLiteral("0")));
    });
    return v;
}

QString VariablenErsetzen(const QString& text)
{
    g_text = text;
    if (g_text.isEmpty() || !g_text.contains(QLatin1Char('{')))
        return g_text;
    const auto schritt = [](const std::function<void()>& f) { library::Fehlerfalle::still(f); };
    schritt([] { VarioErsetzen(QStringLiteral("{{"), QStringLiteral("{")); });
    schritt([] { VarioErsetzen(QStringLiteral("}}"), QStringLiteral("}")); });

    // Each value is taken from the clock at its own step.
    using Wert = std::function<QString()>;
    const auto jetzt = [] { return platform::jetzt(); };
    const auto woche = [&] { return VarioKalenderwoche(jetzt().date()); };
    const auto wocheImJahr = [&] {
        const int w = woche();
        return jetzt().date().month() == 12 && w < 10 ? 52 : w;
    };
    const auto tageImJahr = [&] { return double(QDate(jetzt().date().year(), 1, 1).daysTo(jetzt().date())); };
    const auto jahr = [&] { return format(jetzt(), "yyyy"); };
    const auto gerundet = [&](int n) {
        return zahl(n * platform::Int(wocheImJahr() / double(n) + 0.5));
    };
    const auto zufall = [](int n) {
        return zahl(platform::Rnd() * std::pow(10.0, n), QString(n, QLatin1Char('0')).toLatin1().constData());
    };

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
    for (const auto& [name, wert] : variablen)
        schritt([&] { VarioErsetzen(QString::fromLatin1(name), wert()); });

    for (int n = 0; n <= 9; ++n) {
        schritt([&] {
            const QString platzhalter = QStringLiteral("{counter%1}").arg(n);
            if (!g_text.contains(platzhalter, Qt::CaseSensitive))
                return;
            const double v = ZaehlerErhoehen(QString(), QStringLiteral("Variablen"),
                                             QStringLiteral("VarioCount%1").arg(n), 1);
            VarioErsetzen(platzhalter, platform::Format(v, QStringLiteral("0")));
        });
    }

    schritt([] {
        if (!platform::Like(g_text.toLower(), QStringLiteral("*{variable:*}*")))
            return;
        static const QString marke = QStringLiteral("{variable:");
        const qsizetype p = g_text.indexOf(marke, 0, Qt::CaseInsensitive);
        const qsizetype q = g_text.indexOf(QLatin1Char('}'), p);
        const QString name = g_text.mid(p + marke.size(), q - p - marke.size());
        QString wert = library::IniLesen("", "Variablen", name, name);
        const qsizetype semikolon = wert.indexOf(QLatin1Char(';'));
        if (semikolon >= 0)
            wert = wert.left(semikolon);
        VarioErsetzen(marke + name + QLatin1Char('}'), platform::Trim(wert));
    });

    schritt([] {
        const qsizetype p = g_text.indexOf(QLatin1String("{$"));
        if (p < 0)
            return;
        const qsizetype q = g_text.indexOf(QLatin1Char('}'), p);
        const QString muster = q < 0 ? g_text.mid(p + 2) : g_text.mid(p + 2, q - p - 2);
        VarioErsetzen(QStringLiteral("{$") + muster + QLatin1Char('}'), zufallsDatei(muster));
    });
    return g_text;
}

}  // namespace dorvex
