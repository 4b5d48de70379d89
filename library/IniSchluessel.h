#pragma once
// Every fixed key of Revuviv.ini, by name: its file, section, spelling and the value a
// read gives when the key is missing. A new key goes here, next to its subsystem's
// keys; reads and writes name the constant instead of repeating the literals.
//
// Keys stay at their callers where a constant would name nothing fixed: keys of files
// whose path is found at run time (ZedeRod.ini, the day files, the tips,
// the export and the configuration files) and keys or sections built at run time
// (window positions, the error report's sections, the stamps of section Fragen, the
// text variables, the serial ports, the system sounds, the companions' folders).

#include "library/Ini.h"

namespace library {

struct IniSchluessel {
    const char* datei;      // "" is Revuviv.ini
    const char* abschnitt;  // "" is the section of the program that reads or writes
    const char* name;       // as written into the file; reads find it in any case
    const char* vorgabe;    // nullptr where the readers differ: each read names its own
};

// The key with its own default.
QString IniLesen(const IniSchluessel& schluessel);
// The key with the caller's default, for the readers that differ.
QString IniLesen(const IniSchluessel& schluessel, const IniArg& vorgabe);
QString IniSchreiben(const IniSchluessel& schluessel, const IniArg& wert);
// A number read from the key for a control that takes only `von` to `bis`: itself
// when it lies there; else, in an automatic run, which nobody answers, the key's own
// default; else it is refused as the control refuses it (error 380).
int WertFuerSteuerelement(int wert, int von, int bis, const IniSchluessel& schluessel, bool automatisch);

}  // namespace library

namespace library::ini {

// Shared by all programs (section Allgemein).
inline constexpr IniSchluessel User{"", "Allgemein", "User", ""};
inline constexpr IniSchluessel LaenderHinweis{"", "Allgemein", "LänderHinweis", "1"};
inline constexpr IniSchluessel PrgTxtEdit{"", "Allgemein", "PrgTxtEdit", "Notepad.exe"};
inline constexpr IniSchluessel ModulPaket32{"", "Allgemein", "ModulPaket32", "?"};
inline constexpr IniSchluessel DialString{"", "Allgemein", "DialString", ""};
inline constexpr IniSchluessel COM2Dial{"", "Allgemein", "COM2Dial", "COM2"};
// The place of the sun times; the offset keeps its fraction.
inline constexpr IniSchluessel UT{"", "Allgemein", "UT", "1"};
inline constexpr IniSchluessel Ortsname{"", "Allgemein", "Ortsname", ""};
// The user name the system gave, when no name is stored.
inline constexpr IniSchluessel WinDefName{"Win.ini", "MS User Info", "DefName", ""};

// Start statistics and the program folder, each program in its own section.
inline constexpr IniSchluessel StatStarts{"", "", "Stat_Starts", "0"};
inline constexpr IniSchluessel StatStartFirst{"", "", "Stat_StartFirst", ""};
inline constexpr IniSchluessel StatStartLast{"", "", "Stat_StartLast", nullptr};
inline constexpr IniSchluessel StatRunMinutes{"", "", "Stat_RunMinutes", "0"};
inline constexpr IniSchluessel Dir{"", "", "Dir", ""};
inline constexpr IniSchluessel Ver{"", "", "Ver", nullptr};
inline constexpr IniSchluessel VerBit{"", "", "VerBit", nullptr};
inline constexpr IniSchluessel DirData{"", "", "DirData", ""};
// The data folder as moving it enters it for the output program.
inline constexpr IniSchluessel DorvexDirData{"", "Dorvex", DirData.name, ""};
// The data folder in Lormask.ini of the program folder, read before Revuviv.ini; the
// file's path is found at run time (store::LormaskDatei).
inline constexpr IniSchluessel LormaskDirData{"Lormask.ini", "Ordner", DirData.name, ""};
// The data folder in which this station last found the appointment file: where a start
// finds neither the file nor its backup there, the folder's disk may be missing.
inline constexpr IniSchluessel TermineGefundenIn{"", "Dorvex", "TermineGefundenIn", ""};
// Remembers, per PC, a configuration file that ran but could not be deleted.
inline constexpr IniSchluessel AdapterCfgErledigt{"", "", "AdapterCfgErledigt", ""};

// The phone book program's folders and its words that stay in lower case.
inline constexpr IniSchluessel QuelborDir{"", "Quelbor", "Dir", ""};
inline constexpr IniSchluessel QuelborDirData{"", "Quelbor", DirData.name, nullptr};
inline constexpr IniSchluessel ImmerKlein{"", "Quelbor", "ImmerKlein", ""};

// Kalvomir: entry defaults and the lists of its boxes.
inline constexpr IniSchluessel Tagefrueher{"", "", "Tagefrüher", "1T"};
inline constexpr IniSchluessel Tagespaeter{"", "", "Tagespäter", "-"};
inline constexpr IniSchluessel NewDefFil{"", "", "NewDefFil", "-"};
inline constexpr IniSchluessel NewDefZyk{"", "", "NewDefZyk", "-"};
inline constexpr IniSchluessel NewDefAdr{"", "", "NewDefAdr", "Alle"};
inline constexpr IniSchluessel NewDefMsg{"", "", "NewDefMsg", "?"};
inline constexpr IniSchluessel DefVonBis{"", "", "DefVonBis", nullptr};
inline constexpr IniSchluessel DefZyklen{"", "", "DefZyklen", nullptr};
inline constexpr IniSchluessel DefFilter{"", "", "DefFilter", nullptr};
inline constexpr IniSchluessel DefAdress{"", "", "DefAdress", nullptr};
inline constexpr IniSchluessel Neu2MonBlatt{"", "", "Neu2MonBlatt", "1"};
inline constexpr IniSchluessel SpeicherAlleGeloeschten{"", "", "SpeicherAlleGelöschten", "0"};
inline constexpr IniSchluessel BestaetigeLoeschen{"", "", "BestätigeLöschen", "1"};
inline constexpr IniSchluessel TxtEingabeGr{"", "", "TxtEingabeGr", "15"};
inline constexpr IniSchluessel Lieblingsausdruck{"", "", "Lieblingsausdruck", "1"};
inline constexpr IniSchluessel ExchangeFile{"", "", "ExchangeFile", "Dorvex.pe$"};
inline constexpr IniSchluessel AutoTip{"", "", "AutoTip", "1"};
inline constexpr IniSchluessel TitelAus{"", "", "TitelAus", "0"};
inline constexpr IniSchluessel Suche{"", "", "Suche", ""};
inline constexpr IniSchluessel ZoomFntSize{"", "", "ZoomFntSize", "1300"};
inline constexpr IniSchluessel WizFormelLast{"", "", "Wiz_Formel_Last", "0"};
inline constexpr IniSchluessel Berechnungen{"", "Dorvex", "Berechnungen", "1"};
// Days as text: the thresholds from which they count in weeks, months and years;
// the distance from today has thresholds of its own.
inline constexpr IniSchluessel TageInWochen{"", "Skalierung", "TageInWochen", nullptr};
inline constexpr IniSchluessel TageInMonaten{"", "Skalierung", "TageInMonaten", nullptr};
inline constexpr IniSchluessel TageInJahren{"", "Skalierung", "TageInJahren", nullptr};

// The font and colours of the appointment list, which the output's text takes too.
inline constexpr IniSchluessel SchriftName{"", "", "SchriftName", ""};
inline constexpr IniSchluessel SchriftGroesse{"", "", "SchriftGröße", ""};
inline constexpr IniSchluessel SchriftFett{"", "", "SchriftFett", ""};
inline constexpr IniSchluessel SchriftKursiv{"", "", "SchriftKursiv", ""};
inline constexpr IniSchluessel SchriftVordergrundFarbe{"", "", "SchriftVordergrundFarbe", nullptr};
inline constexpr IniSchluessel SchriftHintergrundFarbe{"", "", "SchriftHintergrundFarbe", nullptr};

// Printing: the list printout, the calendar sheet and the text printouts.
inline constexpr IniSchluessel DruckenMaxSeiten{"", "", "DruckenMaxSeiten", "1"};
inline constexpr IniSchluessel DruckenAlleTage{"", "", "DruckenAlleTage", "1"};
inline constexpr IniSchluessel DruckenLeerzeilen{"", "", "DruckenLeerzeilen", "1"};
inline constexpr IniSchluessel DruckenBis{"", "", "DruckenBis", "3W"};
inline constexpr IniSchluessel KalenderBlattFuer{"", "", "KalenderBlattFuer", "Alle"};
inline constexpr IniSchluessel KalenderBltNochRestTg{"", "", "KalenderBltNochRestTg", "0"};
inline constexpr IniSchluessel KalenderBlattSW{"", "", "KalenderBlattSW", "0"};
inline constexpr IniSchluessel KalenderBltGrenzMon{"", "", "KalenderBltGrenzMon", "1"};
inline constexpr IniSchluessel DruckenMonFntSz1{"", "", "DruckenMonFntSz1", "9"};
inline constexpr IniSchluessel DruckenMonFntSz2{"", "", "DruckenMonFntSz2", "7"};
inline constexpr IniSchluessel DotLineLength{"", "DruckerPositionierung", "DotLineLength", "1000"};
inline constexpr IniSchluessel Fusszeile{"", "", "Fusszeile", "1"};

// The output program Dorvex.
inline constexpr IniSchluessel AusgabeNurEinmal{"", "", "AusgabeNurEinmal", "1"};
inline constexpr IniSchluessel AusgabeHeuteNichtMehr{"", "", "AusgabeHeuteNichtMehr", ""};
inline constexpr IniSchluessel LetzteAusgabe{"", "", "letzte_Ausgabe", "xxx"};
inline constexpr IniSchluessel DorvexAutoEnde{"", "", "DorvexAutoEnde", "1"};
inline constexpr IniSchluessel DorvexAusBeiNix{"", "", "DorvexAusBeiNix", "0"};
inline constexpr IniSchluessel DCIout{"", "", "DCIout", "Feiertag.dci*astro.dci"};
inline constexpr IniSchluessel MsgHeader1{"", "", "MsgHeader1", "Meldungen für {User}."};
inline constexpr IniSchluessel UseMeldenAn4Out{"", "", "UseMeldenAn4Out", "1"};
inline constexpr IniSchluessel Sound{"", "", "Sound", "0"};
inline constexpr IniSchluessel SoundFile{"", "", "SoundFile", "Dorvex.wav"};
inline constexpr IniSchluessel ZufallsTermine{"", "", "ZufallsTermine", "0"};
inline constexpr IniSchluessel ZufallsTermineFile{"", "", "ZufallsTermineFile", "Dorvex.Daz"};
inline constexpr IniSchluessel ZufallsTermineZuletzt{"", "", "ZufallsTermineZuletzt", ".0000"};
inline constexpr IniSchluessel TerminAutoPrint2{"", "", "TerminAutoPrint2", "-"};
inline constexpr IniSchluessel AutoPrintZuletzt{"", "", "AutoPrintZuletzt", "01.01.1970"};
// The day on which the automatic run found that its printout could not be made (no
// place for the PDF, no printer that takes it): it is not tried again that day.
inline constexpr IniSchluessel AutoPrintGescheitert{"", "", "AutoPrintGescheitert", "01.01.1970"};
inline constexpr IniSchluessel Mondphase{"", "", "Mondphase", "1"};
inline constexpr IniSchluessel InfoAstro{"", "", "InfoAstro", nullptr};
inline constexpr IniSchluessel Sonnenzeit{"", "", "Sonnenzeit", "1"};
inline constexpr IniSchluessel MESZ{"", "", "MESZ", "1"};
inline constexpr IniSchluessel NordBreite{"", "", "NordBreite", "53.48"};
inline constexpr IniSchluessel Ostlaenge{"", "", "Ostlänge", "10.25"};
// An old time-zone key that the settings mark as no longer used.
inline constexpr IniSchluessel Zeitzone{"", "", "Zeitzone", ""};

// The reminder Tessubar.
inline constexpr IniSchluessel OLleft{"", "", "OLleft", nullptr};
inline constexpr IniSchluessel OLTop{"", "", "OLTop", nullptr};
inline constexpr IniSchluessel OL0{"", "", "OL0", "9"};
inline constexpr IniSchluessel OL1{"", "", "OL1", "2"};
inline constexpr IniSchluessel OLnoBereich{"", "", "OLnoBereich", "1"};
// Set when the appointments changed, so that the reminder reads them again.
inline constexpr IniSchluessel OLneu{"", "", "OLneu", "0"};

// The memo program Fimbrolt keeps its keys in the output program's section and reads
// the output program's folder and last run there.
inline constexpr IniSchluessel MemoStartAsSym{"", "Dorvex", "MemoStartAsSym", "1"};
inline constexpr IniSchluessel MemoNextAbs{"", "Dorvex", "MemoNextAbs", "01:00:00"};
inline constexpr IniSchluessel MemoNextRel{"", "Dorvex", "MemoNextRel", "12"};
inline constexpr IniSchluessel DorvexDir{"", "Dorvex", "Dir", ""};
inline constexpr IniSchluessel DorvexLetzteAusgabe{"", "Dorvex", "letzte_Ausgabe", "???"};

}  // namespace library::ini
