/*
 * Dials a phone number through a Hayes-style modem on a serial port, and turns the dialog's
 * entries into a port number, a device path, a dial command and the characters a modem can dial.
 * ModemWaehlen runs as a chain of Fehlerfalle steps that share one QSerialPort, one answer buffer
 * and a flag for a missing "OK". The order is open and set up, dial, wait for "OK" and prompt the
 * user, hang up, drain the reply, drop DTR, close. Its three waits are file-wide values that
 * setModemFristen replaces for every later call.
 */
#include "output/Telewahl.h"

#include "library/Fehlerfalle.h"
#include "library/Ini.h"
#include "library/Ton.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Runtime.h"
#include "store/DatenPfade.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>

#include <memory>

namespace dorvex {

namespace {

// The answer wait, the drain after the hang-up and the DTR pause, in milliseconds.
int g_antwortMs = 30000;
int g_nachlaufMs = 2000;
int g_dtrMs = 1000;

const QString kFehlerText
    = QStringLiteral("Es ist ein Fehler beim Wählen per Modem aufgetreten. Überprüfen Sie bitte die Einstellungen.");

// Maps the port's last error to a platform error carrying the port name: a missing device, a
// refused permission, or else a general access error with Qt's own error text appended.
[[noreturn]] void portFehler(const QSerialPort& port)
{
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        platform::fehler(platform::ErrPfadNichtGefunden, port.portName());
    case QSerialPort::PermissionError:
        platform::fehler(platform::ErrZugriffVerweigert, port.portName());
    default:
        platform::fehler(platform::ErrPfadZugriff, port.portName() + QStringLiteral(": ") + port.errorString());
    }
}

void senden(QSerialPort& port, const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    // A closed port, a short write or no completed write within 2 seconds all end in portFehler.
    if (!port.isOpen() || port.write(bytes) != bytes.size() || !port.waitForBytesWritten(2000))
        portFehler(port);
}

// Handles events and gathers what the modem sends, until `fertig` says so or the
// time is up; true when `fertig` ended the wait. Measured by an elapsed timer, so a
// wait across midnight ends on time too.
bool lesenBis(QSerialPort& port, QByteArray& antwort, int ms, const std::function<bool(const QByteArray&)>& fertig)
{
    QElapsedTimer uhr;
    uhr.start();
    // A do-while loop, so one round of events and reading runs even when ms is 0.
    do {
        QCoreApplication::processEvents();
        if (port.isOpen() && (port.bytesAvailable() > 0 || port.waitForReadyRead(20)))
            antwort += port.readAll();
        // An empty `fertig`, as the drain step passes, never ends the wait early, so the whole
        // time is spent reading.
        if (fertig && fertig(antwort))
            return true;
    } while (uhr.elapsed() < ms);
    return false;
}

}  // namespace

void setModemFristen(int antwortMs, int nachlaufMs, int dtrMs)
{
    g_antwortMs = antwortMs;
    g_nachlaufMs = nachlaufMs;
    g_dtrMs = dtrMs;
}

// ASCII digits only, for example "Tel. 0171/23 45" gives "01712345".
QString NummerAusText(const QString& text)
{
    QString nummer;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            nummer += c;
    }
    return nummer;
}

QString WaehlZeichen(const QString& nummer)
{
    static const QString erlaubt = QStringLiteral("0123456789,ABCDEF#*$^");
    QString ergebnis;
    // For example "+49 (30) 12-34 w" keeps "49301234": the plus sign, the blanks, the brackets,
    // the dash and the upper-cased W are all dropped.
    for (const QChar c : nummer.toUpper()) {
        if (erlaubt.contains(c))
            ergebnis += c;
    }
    return ergebnis;
}

QString WaehlString(const QString& eintrag)
{
    const qsizetype semikolon = eintrag.indexOf(QLatin1Char(';'));
    return platform::Trim(semikolon < 0 ? eintrag : eintrag.left(semikolon));
}

int PortNummer(const QString& port)
{
    // Only the last character counts: "COM3" gives 3, while kWaehlhilfe and the empty entry give
    // 0, which ModemWaehlen refuses.
    if (port.isEmpty() || !port.back().isDigit())
        return 0;
    return port.back().digitValue();
}

QString SerielleSchnittstelle(int nummer)
{
    const QString gesetzt = library::IniLesen("", "Schnittstellen", QStringLiteral("COM%1").arg(nummer), "");
    if (!gesetzt.isEmpty())
        return gesetzt;
    for (const char* art : {"ttyUSB", "ttyACM"}) {
        // Port n maps to device index n-1, so COM2 tries /dev/ttyUSB1 and then /dev/ttyACM1 before
        // falling back to /dev/ttyS1.
        const QString geraet = QStringLiteral("/dev/%1%2").arg(QLatin1String(art)).arg(nummer - 1);
        if (QFileInfo::exists(geraet))
            return geraet;
    }
    return QStringLiteral("/dev/ttyS%1").arg(nummer - 1);
}

QStringList ModemEintraege()
{
    QStringList eintraege;
    for (int n = 1; n <= 8; ++n)
        eintraege << QStringLiteral("COM%1").arg(n);
    return eintraege << kWaehlhilfe << QString();
}

QStringList WaehlStringEintraege()
{
    return {QStringLiteral("AT DT ; Tonwahl"),
            QStringLiteral("AT DP ; Pulswahl"),
            QString(),
            QStringLiteral("AT X3 DT0, ; Tonwahl mit einer 0 fürs Amt"),
            QStringLiteral("AT X3 DP0, ; Pulswahl mit einer 0 fürs Amt"),
            QString(),
            QStringLiteral("AT&F1 AT DT ; Tonwahl US-Robotics 56K Prof Message")};
}

bool ModemWaehlen(int port, const QString& waehlString, const QString& nummer)
{
    library::Fehlerfalle falle(kFehlerText);
    auto modem = std::make_unique<QSerialPort>();
    QByteArray antwort;
    bool stumm = false;
    falle.schritt([&] {
        // A port of 0 or less is refused before any device is touched.
        if (port <= 0)
            platform::fehler(platform::ErrUngueltigerAufruf, QStringLiteral("Schnittstelle %1").arg(port));
        modem->setPortName(SerielleSchnittstelle(port));
        if (!modem->open(QIODevice::ReadWrite))
            portFehler(*modem);
        modem->setBaudRate(300);
        modem->setDataBits(QSerialPort::Data8);
        modem->setParity(QSerialPort::NoParity);
        modem->setStopBits(QSerialPort::OneStop);
        modem->setFlowControl(QSerialPort::NoFlowControl);
        // Drops bytes left in the buffers so that earlier modem text cannot count as the answer to
        // this dial.
        modem->clear();
    });
    // "AT DT" and "01712345" become "AT DT01712345;\r". The Hayes ";" after the number returns the
    // modem to command mode once it has dialed.
    falle.schritt([&] { senden(*modem, waehlString + nummer + QStringLiteral(";\r")); });
    falle.schritt([&] {
        const bool ok = lesenBis(*modem, antwort, g_antwortMs, [](const QByteArray& a) { return a.contains("OK"); });
        if (!ok) {
            // Said after the hang-up below, so the line is not held while the box waits.
            stumm = true;
            return;
        }
        // Emptied so the buffer gathers only what follows the hang-up.
        antwort.clear();
        const QString signal = store::DateiImSuchpfad(QStringLiteral("Telefon.Wav"));
        library::TonAusgeben(signal.isEmpty() ? QStringLiteral("Telefon.Wav") : signal);
        // The box blocks until the user confirms. The modem holds the line until then, and only
        // the ATH0 that follows hands it over to the handset.
        platform::MsgBox(QStringLiteral("Bitte jetzt den Telefonhörer abnehmen und ENTER drücken."),
                         platform::vbInformation | platform::vbOKOnly, QStringLiteral("Telewahl"));
    });
    falle.schritt([&] { senden(*modem, QStringLiteral("ATH0\r")); });
    falle.schritt([&] { lesenBis(*modem, antwort, g_nachlaufMs, {}); });
    // A line without modem control (a pseudo-terminal) cannot drop DTR: the modem
    // hangs up on ATH0 all the same.
    falle.schritt([&] {
        if (!modem->isOpen())
            return;
        if (!modem->setDataTerminalReady(false))
            qWarning("Telewahl: DTR cannot be switched on %s", qPrintable(modem->portName()));
        // Milliseconds to seconds: 1000 becomes a 1.0 second wait.
        library::Warten(float(g_dtrMs) / 1000.0f);
        modem->setDataTerminalReady(true);
    });
    falle.schritt([&] { modem->close(); });
    // Without a word the user would wait at the handset for a call that never comes.
    if (stumm)
        platform::MsgBox(QStringLiteral("Das Modem antwortet nicht."), platform::vbExclamation | platform::vbOKOnly,
                         QStringLiteral("Telewahl"));
    return !falle.abgebrochen() && !stumm;
}

}  // namespace dorvex
