#pragma once
// The lines of the printed error protocol, and the values of higher layers that it
// shows (the data folder is filled in when the data paths are set).

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace library {

// What only the window side knows: fonts, screen, printer, runtime library folder.
struct ProtokollUmgebung {
    int bildschirmSchriften = 0;
    int druckerSchriften = 0;
    int bildschirmBreite = 0;  // pixels
    int bildschirmHoehe = 0;
    QString drucker;            // the device that prints the protocol
    QString bibliotheksOrdner;  // the folder of the runtime libraries
};

// The protocol page for the report's message ("~" standing for a line break), line by line.
QStringList FehlerProtokollZeilen(const QString& meldung, const ProtokollUmgebung& umgebung);

// The runtime libraries that the protocol lists with their dates, in this order.
QStringList LaufzeitBibliotheken();

// A date and time in the runtime's standard text form: "dd.mm.yyyy", and when the
// time is not midnight a blank and "hh:mm:ss".
QString DatumZeitText(const QDateTime& zeitpunkt);

// The data folder that the protocol shows and where printouts without a printer go, and the
// words that say where its disk or share may not be there ("" where it is).
void setDatenOrdnerQuelle(std::function<QString()> quelle, std::function<QString()> datentraegerFehlt = {});
QString ProtokollDatenOrdner();
// True where the data folder's disk or share may not be there: nothing goes into it.
bool DatenOrdnerFehlt();

// The name of the protocol's print job.
inline constexpr const char* FehlerProtokollJob = "Dorvex_Fehlerprotokoll";

}  // namespace library
