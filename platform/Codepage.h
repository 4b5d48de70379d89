#pragma once
// Windows-1252, the code page of every text file of the system. The five unassigned
// bytes map to U+0081, U+008D, U+008F, U+0090, U+009D so that every byte survives a
// round trip.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

QString ausCp1252(const QByteArray& bytes);
QString ausCp1252(QByteArrayView bytes);
// Characters that the code page lacks become "?".
QByteArray nachCp1252(const QString& text);
// The byte of the character in the code page; -1 when the code page lacks it.
int cp1252Byte(QChar c);
inline bool inCp1252(QChar c)
{
    return cp1252Byte(c) >= 0;
}

// The runtime's Chr and Asc, on this code page.
QString Chr(int code);
int Asc(const QString& text);  // error 5 for an empty text

}  // namespace platform
