#pragma once
// Phone dialing: a Hayes modem on a serial port dials the number and hands the line
// to the telephone handset, or the desktop's phone handler takes the number.

#include <QString>
#include <QStringList>

namespace dorvex {

// The digits of a text, in order: the number taken from the selected output text.
QString NummerAusText(const QString& text);
// What a modem dials of a number: after upper-casing, only the characters of
// "0123456789,ABCDEF#*$^".
QString WaehlZeichen(const QString& nummer);
// The dial command of a dial-string entry: the part before its first ";", trimmed.
QString WaehlString(const QString& eintrag);
// The number of a port entry: the value of its last character, 0 when that is no digit.
int PortNummer(const QString& port);
// The serial device of port n: the key "COMn" of the section Schnittstellen when it
// is set, else the first of /dev/ttyUSB(n-1) and /dev/ttyACM(n-1) that exists, else
// /dev/ttyS(n-1).
QString SerielleSchnittstelle(int nummer);

// The entries of the dialog's lists.
QStringList ModemEintraege();      // COM1 ... COM8, the desktop's dialer, empty
QStringList WaehlStringEintraege();
inline const QString kWaehlhilfe = QStringLiteral("Windows-Wählhilfe");

// Dials through the modem on port n: opens it at 300 baud 8N1, sends the dial
// command, waits for "OK" (then plays "Telefon.Wav" and asks the user to pick up the
// handset; without "OK" in the answer time it says "Das Modem antwortet nicht."),
// sends the hang-up command, drops DTR for a second and closes the port.
// Each failing step is reported; the answer decides whether the next one runs.
// False when the user abandoned the dialing at a report or the modem did not answer.
bool ModemWaehlen(int port, const QString& waehlString, const QString& nummer);

// Test seam: the waits for the modem's reply and after the hang-up, and the time DTR
// stays down, in milliseconds (30000, 2000 and 1000 otherwise).
void setModemFristen(int antwortMs, int nachlaufMs, int dtrMs);

}  // namespace dorvex
