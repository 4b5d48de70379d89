#pragma once
// The data folder and the names of the data files, shared by Kalvomir, Dorvex and
// Tessubar. DatenPfadeSetzen finds the folder at start (and again after the settings
// dialog moved it) and moves files found under their old names to the current names.

#include "platform/Abweisung.h"

#include <QString>

#include <optional>

namespace store {

// The message for the user when the folder holds no file (the folder is used all
// the same), to be shown with the title KeinDatenOrdnerTitel; empty when it was found, and
// where its disk is not there or may be missing (DatentraegerFehlt), which the program's
// load tells.
// A folder that everybody may write is no place for shared data: each program says so
// once a day, in a notice that it does not wait for.
QString DatenPfadeSetzen();
inline const QString KeinDatenOrdnerTitel = QStringLiteral("Kein Daten-Ordner gefunden");

// The disk or share of the data folder is not there: the folder lies at or under a mount
// point that the machine names (fstab, a systemd unit, autofs) where nothing is mounted.
// Or it may not be there: the folder is missing; or the folder that this run found the
// appointment file in is gone or lies on another disk now; or this station found the file
// in the data folder before and now finds neither it nor its backup there, which is no new
// start. The words for the user, with who can mend it; "" where none of these holds.
// Nothing is written into such a folder.
QString DatentraegerFehlt();
// The same as a refusal, for the box that tells what it keeps from being done.
std::optional<platform::Abweisung> DatentraegerAbweisung();
// The first of these: the user's choice of a new start does not make the folder a place
// for the appointments.
bool DatentraegerNichtEingehaengt();
// Notes where the appointment file lies, where it is there: its folder and disk for this
// run, the data folder for the station's later starts. DatenPfadeSetzen and each save do.
void TerminDateiFundortMerken();
// The user chose a new start in the data folder: the station no longer takes it for the
// place of a file that is missing.
void TerminDateiFundortVergessen();
// Missing is nothing at the name, or a link that leads nowhere. An entry that cannot even
// be looked at (behind a folder this user may not enter) is there.
bool DateiFehlt(const QString& pfad);

// True when this station may write the data folder and the appointment file in it. One
// that may not is a read-only run for everything it would write there: it neither
// archives nor saves, and asks nothing about it.
bool DatenBeschreibbar();
// Why this user may not write them, for the user: the folder or file, what keeps it from
// being written (the right he lacks, with its owner, group and rights, a disk that is
// only read, or one that may not be there); "" where he may.
QString DatenSchreibschutz();
// The same for the folder and the file given.
QString SchreibschutzText(const QString& ordner, const QString& datei);

// Lormask.ini in the program folder, which names the data folder before Revuviv.ini.
QString LormaskDatei();

// Empty until the first DatenPfadeSetzen.
QString DatenOrdner();
QString TerminDatei();   // Dorvex.DzD
QString ArchivDatei();   // Dorvex.Old
QString NotizDatei();    // Dorvex.Txt

// A data-folder move copies each data file first under a waiting name in the new
// folder, "." and the file's name and ".verlegen" (the copy's own temporaries add
// ".link" or six characters), and keeps a file that it replaces aside until the move
// stands. VerlegenResteEntfernen removes such names that a killed move left in the
// folder; DatenPfadeSetzen runs it on the data folder, a move on both folders.
QString VerlegenWartename(const QString& ordner, const QString& datei);
QString VerlegenAbseitsname(const QString& ordner, const QString& datei);
void VerlegenResteEntfernen(const QString& ordner);

// A file named without a folder: looked for in the current folder, then the data
// folder, then the program folder, in any letter case; empty when none holds it.
QString DateiImSuchpfad(const QString& name);

}  // namespace store
