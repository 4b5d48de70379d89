#pragma once
// Reading text files in Windows-1252: CR LF, LF or a lone CR end a line. A read waits
// while another program rewrites the file in place or appends to it, and puts back the
// old content of a rewrite that died first (see Rettung.h); only a plain file of its own
// is read (see Dateiort.h): a pipe, a device or a link that is not followed is refused
// at once. Failures throw LaufzeitFehler with the runtime's numbers. The writes are in
// DateiSchreiben.h.

#include "platform/Dateiort.h"

#include <QString>
#include <QStringList>

#include <functional>

#include <sys/stat.h>

namespace platform {

// The line break of the system's texts and messages, as the files end their lines.
inline const QString Zeilenumbruch = QStringLiteral("\r\n");

// With `stand`, the status of the file that was read, taken while its content is held
// for the read: it belongs to the bytes returned.
QByteArray dateiBytesLesen(const QString& pfad, struct stat* stand = nullptr);
// The same at a place already walked to (see ortVon).
QByteArray dateiBytesLesen(const Ort& ort, struct stat* stand = nullptr);
// Calls `zeile` with the bytes of each line of the file, without its line end; the
// view is valid during the call only. Fails as dateiBytesLesen does.
void dateiZeilenDurchgehen(const QString& pfad, const std::function<void(QByteArrayView)>& zeile);
// The same for a file whose lines are at most `hoechstens` bytes long: a longer line is
// never held whole, whatever the file; `zuLang` is called for it in place of `zeile`,
// and the walk goes on after its line end.
void dateiZeilenDurchgehen(const QString& pfad, qsizetype hoechstens, const std::function<void(QByteArrayView)>& zeile,
                           const std::function<void()>& zuLang);
// Test seam: the largest buffer, in bytes, that the line walks on this thread held since
// the last call.
qsizetype zeilenPufferHoechststand();
QString dateiTextLesen(const QString& pfad);
QStringList dateiZeilenLesen(const QString& pfad);
QStringList textZeilen(const QString& text);
// The lines of a file's bytes, as dateiZeilenLesen gives them.
QStringList bytesZeilen(QByteArrayView bytes);
// The same, where a line that reads as a text of `vorlage` at about its place in order
// shares that text instead of a copy of its own.
QStringList bytesZeilen(QByteArrayView bytes, const QStringList& vorlage);

}  // namespace platform
