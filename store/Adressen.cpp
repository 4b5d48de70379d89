/*
 * Reads the companion address program's list files and turns each TAB-separated record into a
 * birthday line or a phone line. AdresslisteLesen decodes a file's bytes into lines, and
 * AdressFelder splits and trims a record. The line builders then pick their fields and the name
 * from it. GeburtstageLesen and TelefonlisteLesen run the builders over every record and collect
 * the lines that are not empty.
 */
#include "store/Adressen.h"

#include "platform/Codepage.h"
#include "platform/Runtime.h"
#include "platform/Sortierung.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace store {

namespace {

// Field positions within a record; the phone line reads fields 0 to 14, the birthday line fields 0
// to 20.
constexpr int kGeburtstagFeld = 20;
constexpr int kTelefonFeld = 7;
constexpr int kTelefon2Feld = 12;

// Blanks only, as the address program pads its fields.
QString ohneBlanks(const QString& text)
{
    qsizetype a = 0, e = text.size();
    while (a < e && text[a] == QLatin1Char(' '))
        ++a;
    while (e > a && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.mid(a, e - a);
}

QString datumText(const QDate& d, bool mitJahr)
{
    return platform::Format(d, mitJahr ? QStringLiteral("dd.mm.yyyy") : QStringLiteral("dd.mm."));
}

}  // namespace

QStringList AdressFelder(const QString& satz, int letztes)
{
    QStringList felder = satz.split(QLatin1Char('\t'));
    // Pads a short record with empty fields and drops those past `letztes`, so indexing up to
    // `letztes` stays in range.
    felder.resize(letztes + 1);
    for (QString& f : felder)
        f = ohneBlanks(f);
    return felder;
}

QString AdressName(const QStringList& felder)
{
    const QString vorne = felder.value(1), hinten = felder.value(2);
    return hinten.isEmpty() ? vorne : vorne + QStringLiteral(", ") + hinten;
}

QString GeburtstagsZeile(const QString& satz)
{
    const QStringList felder = AdressFelder(satz, kGeburtstagFeld);
    const QString tag = felder[kGeburtstagFeld];
    // A whole date names its year: day, month and year in this order.
    static const QRegularExpression mitJahr(QStringLiteral("^\\s*\\d{1,2}\\.\\d{1,2}\\.\\d"));
    if (mitJahr.match(tag).hasMatch()) {
        if (const auto d = platform::datumLesen(tag))
            return datumText(d->date(), true) + QLatin1Char(' ') + AdressName(felder);
    }
    // Day and month alone: valid when they are a day of 1900, so 29.02. is none.
    if (const auto d = platform::datumLesen(tag.left(6) + QStringLiteral("1900")))
        return datumText(d->date(), false) + QStringLiteral("???? ") + AdressName(felder);
    return {};
}

QString TelefonZeile(const QString& satz)
{
    const QStringList felder = AdressFelder(satz, 14);
    const QString eins = felder[kTelefonFeld], zwei = felder[kTelefon2Feld];
    QString telefon = eins;
    if (eins.isEmpty())
        telefon = zwei;
    else if (!zwei.isEmpty())
        telefon = eins + QStringLiteral(" oder ") + zwei;
    if (telefon.isEmpty())
        return {};
    return AdressName(felder) + QStringLiteral(" - ") + telefon;
}

QStringList AdresslistenNamen(const QString& ordner)
{
    if (ordner.isEmpty())
        return {};
    QStringList namen;
    const QDir dir(ordner);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString name = f.fileName();
        // A file named only ".dat" has no list name and is left out.
        if (name.size() > 4 && name.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive))
            namen << name.chopped(4);
    }
    return platform::alphabetischSortiert(namen);
}

QString AdresslisteDatei(const QString& ordner, const QString& name)
{
    return platform::vorhandeneDatei(ordner + QLatin1Char('/') + name + QStringLiteral(".Dat"));
}

QStringList AdresslisteLesen(const QString& datei)
{
    const QByteArray bytes = platform::dateiBytesLesen(datei);
    // A file of pure ASCII reads the same in either code page, so only files with higher bytes are
    // tried as UTF-8.
    bool ascii = true;
    for (const char c : bytes)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        // On any invalid UTF-8 sequence the file falls back to Windows-1252; a leading byte order
        // mark is dropped.
        if (!utf8.hasError())
            return platform::textZeilen(text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text);
    }
    return platform::textZeilen(platform::ausCp1252(bytes));
}

Geburtstage GeburtstageLesen(const QString& datei)
{
    Geburtstage ergebnis;
    QSet<QString> schon;
    for (const QString& satz : AdresslisteLesen(datei)) {
        const QString zeile = GeburtstagsZeile(satz);
        if (zeile.isEmpty()) {
            // A record that has its birthday field empty simply has no birthday.
            const QStringList felder = satz.split(QLatin1Char('\t'));
            // A record too short for field 20 counts only when it is not blank, so empty lines are
            // not reported as skipped.
            if (felder.size() <= kGeburtstagFeld ? !ohneBlanks(satz).isEmpty()
                                                 : !ohneBlanks(felder[kGeburtstagFeld]).isEmpty())
                ++ergebnis.uebersprungen;
            continue;
        }
        // The first of several equal lines keeps its place in file order.
        if (!schon.contains(zeile)) {
            schon.insert(zeile);
            ergebnis.zeilen << zeile;
        }
    }
    return ergebnis;
}

QStringList TelefonlisteLesen(const QString& datei)
{
    QStringList zeilen;
    for (const QString& satz : AdresslisteLesen(datei)) {
        const QString zeile = TelefonZeile(satz);
        if (!zeile.isEmpty())
            zeilen << zeile;
    }
    return platform::alphabetischSortiert(zeilen);
}

}  // namespace store
