#pragma once
// Text files in Windows-1252: lines end in CR LF when written; CR LF, LF or a lone
// CR end a line when read. Failures throw LaufzeitFehler with the runtime's numbers.

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// D2: the existing file whose name equals the path's file name without regard to
// case; the path unchanged when it exists as written or nothing matches.
QString vorhandeneDatei(const QString& pfad);

QByteArray dateiBytesLesen(const QString& pfad);
// Calls `zeile` with the bytes of each line of the file, without its line end; the
// view is valid during the call only. Fails as dateiBytesLesen does.
void dateiZeilenDurchgehen(const QString& pfad, const std::function<void(QByteArrayView)>& zeile);
QString dateiTextLesen(const QString& pfad);
QStringList dateiZeilenLesen(const QString& pfad);
QStringList textZeilen(const QString& text);

// Replaces the file atomically (temporary file in the same folder, then a rename).
// Each line is written followed by CR LF.
void dateiZeilenSchreiben(const QString& pfad, const QStringList& zeilen);
void dateiTextSchreiben(const QString& pfad, const QString& text);
void dateiBytesSchreiben(const QString& pfad, const QByteArray& bytes);
// Replaces `ziel` atomically by a copy of `quelle`. Where the file system allows it,
// the copy is a hard link, which costs no second write: every writer of the system
// replaces files by renames, so the link keeps the old content.
void dateiKopieren(const QString& quelle, const QString& ziel);
// Appends lines (each followed by CR LF), creating the file when it is missing.
void dateiZeilenAnhaengen(const QString& pfad, const QStringList& zeilen);

// Deletes a file: error 53 when it is missing, 70 when it cannot be deleted. The
// simulation of setSchreibFehler applies, as deleting writes the folder.
void dateiLoeschen(const QString& pfad);

// Test seam: when the function returns an error number other than 0 for a path,
// writing that path fails with it before anything on disk changes.
void setSchreibFehler(std::function<int(const QString& pfad)> simulation);

}  // namespace platform
