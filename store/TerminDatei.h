#pragma once
// The appointment file Dorvex.DzD: a header line "..Kalvomir " + version text, then
// one record per line, Windows-1252 with CR LF. Only Kalvomir rewrites it; Dorvex and
// Tessubar read it with the same reader and apply their own version gates.

#include <QString>
#include <QStringList>

namespace store {

// "..Kalvomir " followed by the program's version text.
QString TerminDateiKopf();

// The number that column 12 on of the header begins with: "99.090388" and
// "99.09.0388" both read as 99.09...; a header without a number gives 0.
double TerminDateiVersion(const QString& kopfzeile);

struct TerminDateiInhalt {
    QString kopf;
    double version = 0;
    QStringList saetze;  // every line after the header, unchanged, empty lines included
};

// Reads the whole file. A missing file fails with error 53, a file without even a
// header line with error 62, an unreadable one with 70 or 75.
TerminDateiInhalt TerminDateiLesen(const QString& pfad);

// Replaces the file with the header and the records, atomically and under the
// file's lock. First, when `altKopie` is given, the current file is copied there;
// then the ".BAK" backup is made. Any failing step throws before the file changes.
void TerminDateiSchreiben(const QString& pfad, const QStringList& saetze, const QString& altKopie = {});

}  // namespace store
