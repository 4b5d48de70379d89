// The dialing dialog against a modem played by the test on a pseudo-terminal pair.

#include "output/gui/Telewahl.h"

#include "library/Ini.h"
#include "output/Telewahl.h"

#include "tests/support/DorvexTest.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSerialPort>

using namespace dorvex;

// Fixture that shortens the modem timeouts and can run socat to join two pseudo-terminals.
class TelewahlDialogTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        // Shortens the three modem timeouts so the tests wait milliseconds, not seconds; TearDown
        // restores 30000, 2000 and 1000.
        setModemFristen(3000, 100, 10);
    }
    void TearDown() override
    {
        setModemFristen(30000, 2000, 1000);
        // socat is ended only if modemAnschliessen started it.
        if (m_socat.state() != QProcess::NotRunning) {
            m_socat.kill();
            m_socat.waitForFinished();
        }
        DorvexTest::TearDown();
    }

    // A pseudo-terminal pair: the program dials on one end, the test is the modem on
    // the other. The program's end is port COM2.
    bool modemAnschliessen()
    {
        const QString modem = root() + "/modem", pc = root() + "/pc";
        m_socat.start("socat", {"pty,raw,echo=0,link=" + modem, "pty,raw,echo=0,link=" + pc});
        QElapsedTimer uhr;
        uhr.start();
        // Waits up to 5 s for socat to create both links, keeping events running meanwhile.
        while (!(QFileInfo::exists(modem) && QFileInfo::exists(pc)) && uhr.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Maps the port name COM2 to the program's end through the Schnittstellen section.
        library::IniSchreiben("", "Schnittstellen", "COM2", pc);
        m_modem.setPortName(modem);
        return m_modem.open(QIODevice::ReadWrite);
    }

    // The modem answers "OK" to a dial command when `antworten` is set.
    void modemSpielen(bool antworten)
    {
        QObject::connect(&m_modem, &QSerialPort::readyRead, [this, antworten] {
            empfangen += m_modem.readAll();
            // Replies only once a full dial command has arrived, which ends in ";\r"; other
            // commands such as ATH0 get no answer.
            if (antworten && empfangen.endsWith(";\r")) {
                m_modem.write("\r\nOK\r\n");
                m_modem.flush();
            }
        });
    }

    std::unique_ptr<Telewahl> dialog(const QString& nummer, const QString& port, const QString& waehlString)
    {
        auto d = std::make_unique<Telewahl>();
        d->txtNummer->setText(nummer);
        // setEditText lets a test enter a port or dial string that is not among the listed
        // entries.
        d->kombiModem->setEditText(port);
        d->kombiString->setEditText(waehlString);
        d->show();
        return d;
    }

    QByteArray empfangen;

private:
    QProcess m_socat;
    QSerialPort m_modem;
};

TEST_F(TelewahlDialogTest, DialsThroughTheModemAndHangsUp)
{
    ASSERT_TRUE(modemAnschliessen());
    modemSpielen(true);
    // The number holds spaces, a slash and a dash, and the dial string has a comment after its
    // semicolon.
    auto d = dialog("0 30/12 34-5", "COM2", "AT X3 DT0, ; Tonwahl mit einer 0 fürs Amt");
    d->befWaehlen->click();
    QElapsedTimer uhr;
    uhr.start();
    // Waits until the hang-up command arrives or 3 s pass.
    while (!empfangen.endsWith("ATH0\r") && uhr.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    // The part of the dial string before ";" ("AT X3 DT0,") is followed by the number with its
    // non-digits dropped (03012345) and ";\r"; the hang-up comes after the box.
    EXPECT_EQ(empfangen, "AT X3 DT0,03012345;\rATH0\r");
    ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join('|').toStdString();
    EXPECT_EQ(dialoge->gezeigt[0].text, "Bitte jetzt den Telefonhörer abnehmen und ENTER drücken.");
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Telewahl");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbInformation);
    // A successful dial closes the dialog and saves the port and the dial string.
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(library::IniLesen("", "Allgemein", "COM2Dial", ""), "COM2");
    EXPECT_EQ(library::IniLesen("", "Allgemein", "DialString", ""), "AT X3 DT0, ; Tonwahl mit einer 0 fürs Amt");
}

// A silent modem is hung up, then reported; the dialog stays open for another try.
TEST_F(TelewahlDialogTest, NoAnswerIsReportedAndHangsUp)
{
    ASSERT_TRUE(modemAnschliessen());
    modemSpielen(false);
    // A short first timeout makes the missing answer show up quickly.
    setModemFristen(150, 100, 10);
    // What the modem has heard when the box comes up: the hang-up must not wait for the user.
    QByteArray beiDerMeldung;
    // The backend waits up to 1 s for the hang-up before answering, so beiDerMeldung records what
    // was sent when the box appeared.
    platform::setDialogBackend([&](const platform::DialogAnfrage& anfrage) {
        QElapsedTimer frist;
        frist.start();
        while (!empfangen.endsWith("ATH0\r") && frist.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        beiDerMeldung = empfangen;
        return dialoge->beantworten(anfrage);
    });
    auto d = dialog("123", "COM2", "AT DT ; Tonwahl");
    d->befWaehlen->click();
    QElapsedTimer uhr;
    uhr.start();
    while (!empfangen.endsWith("ATH0\r") && uhr.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // ATH0 had already been sent when the box came up.
    EXPECT_EQ(beiDerMeldung, "AT DT123;\rATH0\r");
    EXPECT_EQ(empfangen, "AT DT123;\rATH0\r");
    ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join('|').toStdString();
    EXPECT_EQ(dialoge->gezeigt[0].text, "Das Modem antwortet nicht.");
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Telewahl");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbExclamation);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->befWaehlen->isEnabled() && d->befAbbrechen->isEnabled());
}

TEST_F(TelewahlDialogTest, MissingEntriesAndABadPortKeepTheDialogOpen)
{
    const struct {
        const char* nummer;
        const char* port;
        const char* waehlString;
        const char* meldung;
    } faelle[] = {
        {"123", "COM2", "; nur Kommentar", "Bitte legen Sie einen Wählstring fest"},
        {"123", "  ", "AT DT", "Bitte legen Sie einen Modem-Anschluss fest"},
        {"w-x /", "COM2", "AT DT", "Bitte geben Sie eine Telefonnummer ein."},
    };
    // Each case lacks one entry: a dial string that is only a comment, a blank port, or a number
    // without digits.
    for (const auto& f : faelle) {
        dialoge->leeren();
        auto d = dialog(f.nummer, f.port, f.waehlString);
        d->befWaehlen->click();
        ASSERT_EQ(dialoge->gezeigt.size(), 1) << f.meldung;
        EXPECT_EQ(dialoge->gezeigt[0].text, f.meldung);
        EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbExclamation);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(d->befWaehlen->isEnabled() && d->befAbbrechen->isEnabled());
    }

    // A port that does not exist is reported; after Cancel the dialog stays usable.
    dialoge->leeren();
    // COM3 maps to a path where nothing exists, so opening the port fails.
    library::IniSchreiben("", "Schnittstellen", "COM3", root() + "/kein-modem");
    // The error box is answered with Cancel.
    dialoge->knopf(platform::vbCancel);
    auto d = dialog("123", "COM3", "AT DT");
    d->befWaehlen->click();
    ASSERT_EQ(dialoge->gezeigt.size(), 1) << dialoge->meldungen().join("\n|").toStdString();
    EXPECT_TRUE(dialoge->gezeigt[0].text.contains("Es ist ein Fehler beim Wählen per Modem aufgetreten."));
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->befWaehlen->isEnabled());
}

TEST_F(TelewahlDialogTest, PresetsTheSettingsAndSavesThemOnClosing)
{
    library::IniSchreiben("", "Allgemein", "COM2Dial", "X");
    auto d = std::make_unique<Telewahl>();
    // With X stored, the port box still shows COM2.
    EXPECT_EQ(d->kombiModem->currentText(), "COM2");
    // Ten ports and seven dial strings are offered.
    EXPECT_EQ(d->kombiModem->count(), 10);
    EXPECT_EQ(d->kombiString->count(), 7);
    d->kombiModem->setEditText("COM4");
    d->kombiString->setEditText("AT DP ; Pulswahl");
    d->show();
    // Closing saves the edited port and dial string.
    d->close();
    EXPECT_EQ(library::IniLesen("", "Allgemein", "COM2Dial", ""), "COM4");
    EXPECT_EQ(library::IniLesen("", "Allgemein", "DialString", ""), "AT DP ; Pulswahl");

    // The desktop's dialer gets the number as a tel: address.
    auto w = dialog("030 123", kWaehlhilfe, "AT DT");
    w->befWaehlen->click();
    EXPECT_EQ(geoeffnet, QStringList{"tel:030123"});
    EXPECT_FALSE(w->isVisible());
}
