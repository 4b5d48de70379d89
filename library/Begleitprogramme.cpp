/*
 * Finds and starts the companion programs of a fixed four-entry table, and builds and opens pages
 * of the web site. BegleitProgrammPfad reads each entry's folder from the key dir of the section
 * named in the table and checks for the program file there. BegleitProgrammStarten uses that path
 * and, when it is empty, shows a not-installed message that offers Help only when the advertising
 * page exists. InternetSeiteAdresse matches keywords against the table names, and
 * InternetSeiteAufrufen confirms with the user, at most once per FragenFaellig period, before
 * opening the address.
 */
#include "library/Begleitprogramme.h"

#include "library/Benutzer.h"
#include "library/Dateien.h"
#include "library/Fehlerfalle.h"
#include "library/Hilfe.h"
#include "library/Hilfethemen.h"
#include "library/Ini.h"
#include "library/Programmangaben.h"
#include "library/Text.h"
#include "library/Ton.h"
#include "library/Version.h"
#include "platform/Bildschirm.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Hilfe.h"
#include "platform/Process.h"
#include "platform/TextFile.h"

#include <QFileInfo>

#include <optional>

namespace library {

namespace {

// The fields are name, section, menu caption and family. Only the Dorvex row has a family, so only
// its file name comes from platform::programmDatei.
const Begleitprogramm kProgramme[BegleitProgrammAnzahl] = {
    {"Quelbor", "quelbor", "&Quelbor...", nullptr},
    {"Wessanik", "wessanik", "&Wessanik...", nullptr},
    {"Dorvex", "dorvex", "&Dorvex...", "Kalvomir"},
    {"Orbelune", "orbelune", "&Orbelune...", nullptr},
};

const QString kWerbung = hilfe::Werbung;
constexpr int kNichtInstalliertThema = hilfe::NichtInstalliert;

bool gueltig(int index)
{
    return index >= 0 && index < BegleitProgrammAnzahl;
}

QString programmDateiVon(const Begleitprogramm& p)
{
    // Without a family, the file is the lower-case name: Quelbor gives quelbor.
    return p.familie ? platform::programmDatei(QString::fromLatin1(p.familie)) : QString::fromLatin1(p.name).toLower();
}

// The web site's address without a closing "/"; page paths begin with one.
QString seitenBasis()
{
    QString basis = HomepageAdresse;
    while (basis.endsWith(QLatin1Char('/')))
        basis.chop(1);
    return basis;
}

void nichtInstalliertMelden(const Begleitprogramm& p)
{
    const QString name = QString::fromLatin1(p.name);
    // Each tilde becomes CR LF, so ~~ leaves an empty line between paragraphs.
    const QString text = TextErsetzen(
        QStringLiteral("Das Programm ") + name
            + QStringLiteral(" ist auf diesem System nicht installiert.~~Sie können die aktuelle Version kostenlos "
                             "aus dem Internet unter der URL ")
            + seitenBasis() + QStringLiteral(" laden.~~Starten Sie ") + name
            + QStringLiteral(" bitte nach der Installation einmal manuell, damit ") + QStringLiteral("Dorvex")
            + QStringLiteral(" es auf Ihrem System finden kann."),
        QStringLiteral("~"), QStringLiteral("\r\n"));
    const QString hilfe = HilfeDateiSuchen(kWerbung);
    // The Help button is offered only when there is a page for it to open.
    const int stil = platform::vbExclamation | platform::vbOKOnly
                     | (platform::hilfeSeite(hilfe).isEmpty() ? 0 : platform::vbMsgBoxHelpButton);
    // The help file and topic go along for the Help button.
    platform::MsgBox(text, stil, name + QStringLiteral(" nicht installiert."), hilfe, kNichtInstalliertThema);
}

}  // namespace

const Begleitprogramm& BegleitProgrammEintrag(int index)
{
    // An index outside 0 to 3 goes to platform::fehler with ErrUngueltigerAufruf before the table
    // is read.
    if (!gueltig(index))
        platform::fehler(platform::ErrUngueltigerAufruf);
    return kProgramme[index];
}

QString BegleitProgrammPfad(int index)
{
    QString pfad;
    // pfad stays empty on each early return, so a blank folder, a folder on drive A: or a missing
    // file all read as not installed.
    Fehlerfalle::still([&] {
        const Begleitprogramm& p = BegleitProgrammEintrag(index);
        // The empty default makes a missing key behave like a blank one.
        QString ordner = IniLesen("", QString::fromLatin1(p.abschnitt), "dir", "");
        if (ordner.left(2).toLower() == QLatin1String("a:"))
            return;
        // A program of this family is started from the program folder while its
        // folder is not recorded yet.
        if (ordner.isEmpty() && p.familie)
            ordner = ProgrammOrdner();
        if (ordner.isEmpty())
            return;
        // Closes the folder with a slash: /opt/q and quelbor give /opt/q/quelbor.
        if (!ordner.endsWith(QLatin1Char('/')))
            ordner += QLatin1Char('/');
        const QString kandidat = ordner + programmDateiVon(p);
        if (DateiExistiert(kandidat))
            pfad = QFileInfo(platform::vorhandeneDatei(kandidat)).absoluteFilePath();
    });
    return pfad;
}

void BegleitProgrammStarten(int index)
{
    // Unlike BegleitProgrammEintrag, a bad index here returns silently.
    if (!gueltig(index))
        return;
    const Begleitprogramm& p = kProgramme[index];
    // The hourglass is held in an optional so it can be dropped before the message box; on the
    // start path it lasts until the function returns.
    std::optional<platform::SanduhrWache> sanduhr(std::in_place);
    const QString pfad = BegleitProgrammPfad(index);
    if (pfad.isEmpty()) {
        sanduhr.reset();
        nichtInstalliertMelden(p);
        return;
    }
    // The program starts in its own folder; this process keeps its current folder.
    Fehlerfalle falle(QStringLiteral("Es ist ein Fehler beim Starten des Mulvars-Programms aufgetreten."));
    falle.schritt([&] {
        const QString ordner = QFileInfo(pfad).absolutePath();
        // A family program is started by its family name and any other by its path. Both start in
        // the program's own folder, and a false result becomes ErrPfadZugriff naming the path.
        const bool gestartet = p.familie
                                   ? platform::familienProgrammStarten(QString::fromLatin1(p.familie), {}, ordner)
                                   : platform::programmStarten({pfad, {}, ordner});
        if (!gestartet)
            platform::fehler(platform::ErrPfadZugriff, pfad);
    });
}

bool BegleitProgrammIstDieses(int index)
{
    // True when the entry's file name equals the running application's file name, both taken
    // through platform::programmDatei for the family row.
    return gueltig(index)
           && programmDateiVon(kProgramme[index]) == platform::programmDatei(platform::appName());
}

QString InternetSeiteAdresse(const QString& schluessel)
{
    // The start page is the default, so Home and any unknown keyword end there.
    QString seite = QStringLiteral("/index.htm");
    for (const Begleitprogramm& p : kProgramme) {
        const QString name = QString::fromLatin1(p.name);
        const QString pfad = QLatin1Char('/') + QString::fromLatin1(p.abschnitt) + QStringLiteral(".htm");
        // Every row is checked and a later match wins: quelbor gives /quelbor.htm and
        // QUELBORUPDATE gives /quelbor.htm#a3, each placed after seitenBasis.
        if (schluessel.compare(name, Qt::CaseInsensitive) == 0)
            seite = pfad;
        else if (schluessel.compare(name + QStringLiteral("Update"), Qt::CaseInsensitive) == 0)
            seite = pfad + QStringLiteral("#a3");
    }
    return seitenBasis() + seite;
}

void InternetSeiteAufrufen(const QString& schluessel)
{
    Fehlerfalle::still([&] {
        const QString adresse = InternetSeiteAdresse(schluessel);
        // FragenFaellig stamps the key whenever it answers yes, so after one question there is
        // none for more than 60 days. Cancel returns before the browser is opened.
        if (FragenFaellig(QStringLiteral("Browser1stHTML2nd"), 60)) {
            const QString frage =
                QStringLiteral("Es wird jetzt versucht die Seite »") + adresse
                + QStringLiteral("« im Internet aufzurufen.\r\rFalls Ihr System die Verbindung zum Internet nicht "
                                 "automatisch herstellt, so sollten Sie dies zuvor manuell erledigen.\r\r"
                                 "Möchten Sie fortfahren?");
            if (platform::MsgBox(frage, platform::vbOKCancel, QStringLiteral("Internet-Seite aufrufen")) != platform::vbOK)
                return;
        }
        const platform::SanduhrWache sanduhr;
        platform::adresseOeffnen(adresse);
    });
}

void WerbungZeigen()
{
    const QString datei = HilfeDateiSuchen(kWerbung);
    // When the help file has a page, it is opened at topic 0; otherwise a warning sound and a
    // message follow.
    if (!platform::hilfeSeite(datei).isEmpty()) {
        platform::hilfeOeffnen(datei, 0);
        return;
    }
    Fehlerfalle::still([] { TonAusgeben(QStringLiteral("#SystemExclamation")); });
    platform::MsgBox(QStringLiteral("Kann leider keine Werbung finden!"), platform::vbExclamation | platform::vbOKOnly,
                     ProgrammTitel());
}

}  // namespace library
