#pragma once
// INI files as the original platform's profile functions kept them: section and key
// names compared trimmed and without regard to case, first match wins, values read
// without surrounding blanks and tabs and without one pair of matching quotes.
// Writes keep every other line, are atomic and hold the file's lock, since the four
// programs write the same file at the same time.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The value of the key; nothing when the file, the section or the key is missing
// (an unreadable file counts as missing).
std::optional<QString> profilWert(const QString& datei, const QString& abschnitt, const QString& schluessel);
QString profilLesen(const QString& datei, const QString& abschnitt, const QString& schluessel,
                    const QString& vorgabe);

// Writes "key=value" (the value's leading blanks kept); creates a missing file,
// section or key. Throws LaufzeitFehler when the file cannot be written.
void profilSchreiben(const QString& datei, const QString& abschnitt, const QString& schluessel,
                     const QString& wert);
void profilSchluesselLoeschen(const QString& datei, const QString& abschnitt, const QString& schluessel);
void profilAbschnittLoeschen(const QString& datei, const QString& abschnitt);

// Section names in file order (first spelling of each); keys of a section with their
// values in file order (first occurrence of each).
QStringList profilAbschnitte(const QString& datei);
QList<QPair<QString, QString>> profilEintraege(const QString& datei, const QString& abschnitt);

}  // namespace platform
