#pragma once
// The address lists of the companion address program: plain text files "*.dat" in
// its folder, one record a line, fields separated by TAB. The birthday import reads
// names and birthdays from them, the notes window names and phone numbers.

#include <QString>
#include <QStringList>

namespace store {

// Fields 0 to `letztes` of a record, each trimmed of blanks; a field that the record
// lacks is empty, text behind field `letztes` is ignored.
QStringList AdressFelder(const QString& satz, int letztes);

// Field 1, and ", " with field 2 when field 2 is not empty.
QString AdressName(const QStringList& felder);

// The birthday line of a record: "dd.mm.yyyy" (or "dd.mm.????" for a birthday
// without year), a blank and the name; empty when field 20 holds no birthday.
QString GeburtstagsZeile(const QString& satz);

// The phone line of a record: the name, " - " and field 7, field 12 or both joined
// by " oder "; empty when the record has no phone number.
QString TelefonZeile(const QString& satz);

// The names of the address lists in the folder (file names ending in ".dat" in any
// case, without the extension), in alphabetical order; none for an empty folder name.
QStringList AdresslistenNamen(const QString& ordner);

// The file of an address list, found whatever the case of its name.
QString AdresslisteDatei(const QString& ordner, const QString& name);

// The lines of an address file as text. The address program writes Windows-1252; a
// file that is valid UTF-8 with characters beyond ASCII was written by something
// else and is read as UTF-8, so that its names keep their letters.
QStringList AdresslisteLesen(const QString& datei);

struct Geburtstage {
    QStringList zeilen;    // in file order, without repeated lines
    int uebersprungen = 0; // records with a birthday field that is no date, and
                           // records too short to hold one
};

// The birthdays of an address file. Fails with the runtime's error when the file
// cannot be read.
Geburtstage GeburtstageLesen(const QString& datei);

// The phone lines of an address file in alphabetical order (equal lines all kept).
QStringList TelefonlisteLesen(const QString& datei);

}  // namespace store
