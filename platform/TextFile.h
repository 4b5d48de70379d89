#pragma once
// Text files in Windows-1252: lines end in CR LF when written; CR LF, LF or a lone
// CR end a line when read. Failures throw LaufzeitFehler with the runtime's numbers.

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// The line break of the system's texts and messages, as the files end their lines.
inline const QString Zeilenumbruch = QStringLiteral("\r\n");

// The existing file whose name equals the path's file name without regard to
// case; the path unchanged when it exists as written or nothing matches.
QString vorhandeneDatei(const QString& pfad);

QByteArray dateiBytesLesen(const QString& pfad);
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

// Replaces the file atomically: the bytes go to a temporary file in the file's folder,
// which is synced and then renamed over the file, so the file holds either its old or
// its whole new content. A symbolic link stays a link: its target gets the new content.
// The file keeps its mode, and its owner and group where the writer may set them, else
// its group; where a new file could not have the old one's group and mode (a writer
// outside the file's group), the old file is rewritten in place instead, its space
// reserved first and a synced copy of its old content beside it until the rewrite is
// synced. Temporaries that killed writes of the same file left behind are removed.
// A failure leaves the file as it was and no temporary file behind (error 61 for a
// full disk or quota, 70 for missing rights, 76 for a missing folder).
// Each line is written followed by CR LF.
void dateiZeilenSchreiben(const QString& pfad, const QStringList& zeilen);
void dateiTextSchreiben(const QString& pfad, const QString& text);
void dateiBytesSchreiben(const QString& pfad, const QByteArray& bytes);
// The same; `vorDemErsetzen` runs once the new content is whole on disk, just before
// it replaces the file (for a rewrite in place: once the space is reserved and the old
// content's copy is synced). When it throws, the file stays as it was.
void dateiBytesSchreiben(const QString& pfad, const QByteArray& bytes, const std::function<void()>& vorDemErsetzen);
// Replaces `ziel` atomically by a copy of the content of `quelle`. Where the file
// system allows it, the copy of a plain file is a hard link, which costs no second
// write: every writer of the system replaces files by renames, so the link keeps the
// old content. A symbolic link, or a file that has further names already, is copied
// byte by byte, so that the copy never shows a later change of the other names; so is
// the file that a write rewrites in place, when `vorDemErsetzen` backs it up.
void dateiKopieren(const QString& quelle, const QString& ziel);
// Appends lines (each followed by CR LF), creating the file when it is missing. The
// lines are synced; a failure leaves the file as it was.
void dateiZeilenAnhaengen(const QString& pfad, const QStringList& zeilen);

// Puts a folder's new and renamed entries on the disk, so that they survive a crash.
// A file system that cannot sync a folder has nothing to wait for.
void ordnerSyncen(const QString& ordner);

// Deletes a file: error 53 when it is missing, 70 when it cannot be deleted. The
// simulation of setSchreibFehler applies, as deleting writes the folder.
void dateiLoeschen(const QString& pfad);

// Test seam: when the function returns an error number other than 0 for a path,
// writing that path fails with it and the file stays as it was. A replacing write
// fails where a full disk shows, once its temporary file is written and before the
// file is replaced; the other writes fail before they begin.
void setSchreibFehler(std::function<int(const QString& pfad)> simulation);

}  // namespace platform
