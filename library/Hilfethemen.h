#pragma once
// The help topics the programs open, by name: every help call takes its file and
// topic from here, and the shipped help pages carry an anchor for each topic listed
// in Themen.

#include <QLatin1String>

namespace library::hilfe {

// The help file of all four programs; it is shown as its page "Dorvex.htm".
inline constexpr QLatin1String Datei("Dorvex.hlp");
// The advertising help file, shown as "werbung.htm".
inline constexpr QLatin1String Werbung("werbung.hlp");

// The top of a page, with its table of contents.
inline constexpr int Inhalt = 0;

// Kalvomir's windows.
inline constexpr int Monatsblatt = 220;
inline constexpr int Terminliste = 230;
inline constexpr int Kalenderblatt = 231;
inline constexpr int AbgelaufeneTermine = 240;
inline constexpr int Notizen = 250;
inline constexpr int TextSuchen = 260;
inline constexpr int Terminsuche = 270;
inline constexpr int GeburtstageImportieren = 280;
inline constexpr int Terminausgabe = 291;
inline constexpr int Termineingabe = 292;
inline constexpr int SonstigeEinstellungen = 293;
inline constexpr int SonneMond = 294;
inline constexpr int Vorgaben = 295;
inline constexpr int EinzugsDateien = 296;
inline constexpr int SetupSpeziell = 1009;
inline constexpr int Sonderzeichen = 1022;
inline constexpr int DateiReservierung = 3004;
inline constexpr int FormelAssistent = 9911;

// Sections of the page with a named anchor and no topic number.
inline constexpr QLatin1String TageZaehlen("tagezaehlen");

// The settings dialog's pages in the order of their tabs.
inline constexpr int EinstellungsSeiten[] = {Terminausgabe,    Termineingabe,         Vorgaben,
                                             SonneMond,        SonstigeEinstellungen, EinzugsDateien};

// The companions' windows.
inline constexpr int Fimbrolt = 300;
inline constexpr int Tessubar = 400;

// The advertising page's note on a companion program that is not installed.
inline constexpr int NichtInstalliert = 1007;

struct Thema {
    QLatin1String datei;
    int nummer;
};

// Every topic a program opens.
inline constexpr Thema Themen[] = {
    {Datei, Inhalt},
    {Datei, Monatsblatt},
    {Datei, Terminliste},
    {Datei, Kalenderblatt},
    {Datei, AbgelaufeneTermine},
    {Datei, Notizen},
    {Datei, TextSuchen},
    {Datei, Terminsuche},
    {Datei, GeburtstageImportieren},
    {Datei, Terminausgabe},
    {Datei, Termineingabe},
    {Datei, SonstigeEinstellungen},
    {Datei, SonneMond},
    {Datei, Vorgaben},
    {Datei, EinzugsDateien},
    {Datei, SetupSpeziell},
    {Datei, Sonderzeichen},
    {Datei, DateiReservierung},
    {Datei, FormelAssistent},
    {Datei, Fimbrolt},
    {Datei, Tessubar},
    {Werbung, Inhalt},
    {Werbung, NichtInstalliert},
};

struct Abschnitt {
    QLatin1String datei;
    QLatin1String anker;
};

// Every named section a program opens.
inline constexpr Abschnitt Abschnitte[] = {
    {Datei, TageZaehlen},
};

}  // namespace library::hilfe
