#pragma once
// Every INI read and write of the system: the default file and section rules,
// "**" for line breaks, the 249-character read limit and the report of an empty key.
// The fixed keys of Revuviv.ini and their defaults are in library/IniSchluessel.h.

#include <QString>

namespace library {

// An INI argument: text or a number, taken as text.
class IniArg {
public:
    IniArg(const QString& text) : m_text(text) {}
    IniArg(const char* text) : m_text(QString::fromUtf8(text)) {}
    IniArg(int zahl) : m_text(QString::number(zahl)) {}
    IniArg(unsigned zahl) : m_text(QString::number(zahl)) {}
    IniArg(long zahl) : m_text(QString::number(zahl)) {}
    IniArg(long long zahl) : m_text(QString::number(zahl)) {}
    IniArg(double zahl);
    IniArg(bool wert);  // "True" / "False", the text that AlsBoolean reads back
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

QString IniLesen(const IniArg& datei, const IniArg& abschnitt, const IniArg& schluessel, const IniArg& vorgabe);
QString IniSchreiben(const IniArg& datei, const IniArg& abschnitt, const IniArg& schluessel, const IniArg& wert);

// The folders without a trailing "/". A folder keeps its case, also where it is only shown.
QString WindowsOrdner();
QString SystemOrdner();
QString ProgrammOrdner();

// The file and section that an INI call means (steps of the file and section rules).
QString IniDateiName(const QString& datei);
QString IniAbschnitt(const QString& abschnitt);

}  // namespace library
