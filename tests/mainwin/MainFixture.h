#pragma once
// The main window started on a data folder of the test, shown offscreen and active,
// with the helpers that drive it: modal windows, INI keys and the expected file.

#include "library/Benutzer.h"
#include "library/FehlerMelden.h"
#include "library/Ini.h"
#include "library/Instanz.h"
#include "library/NurLesen.h"
#include "library/gui/Gui.h"
#include "mainwin/Feldtexte.h"
#include "mainwin/Fenster.h"
#include "mainwin/Main.h"
#include "mainwin/Termine.h"
#include "platform/Befehlszeile.h"
#include "platform/Codepage.h"
#include "platform/TextFile.h"
#include "store/TerminSatz.h"

#include "tests/support/DorvexTest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

class MainFixture : public DorvexTest {
protected:
    static inline const QString kKopf = QStringLiteral("..Kalvomir 99.090388");

    void SetUp() override
    {
        DorvexTest::SetUp();
        library::NurLesenSetzen(false);
        library::setAnmeldeNamenQuelle([] { return QStringLiteral("zentrale"); });
        schreibeDatei(iniPfad(), {"[Dorvex]", "DirData=" + dataDir(), "AutoTip=0", "Neu2MonBlatt=0", "[Allgemein]",
                                  "LänderHinweis=0", "User=Zentrale"});
    }
    void TearDown() override
    {
        fenster.reset();
        kalvomir::fenster() = {};
        platform::setBefehlsArgumente(QStringList());
        library::setAnmeldeNamenQuelle({});
        library::NurLesenSetzen(false);
        library::InstanzFreigeben();
        DorvexTest::TearDown();
    }

    // A record from field texts, the date "dd.mm.yyyy".
    static QString satz(const QString& datum, const QString& meldung, const QString& von = "-",
                        const QString& bis = "-", const QString& zyklus = "-", const QString& adresse = "Alle",
                        const QString& filter = "-")
    {
        return store::TerminSatzBilden({datum, von, bis, filter, zyklus, adresse, meldung});
    }
    QString datei() const { return dataDir() + "/Dorvex.DzD"; }
    QString archiv() const { return dataDir() + "/Dorvex.Old"; }
    void termineSchreiben(const QStringList& saetze) { schreibeDatei(datei(), QStringList{kKopf} + saetze); }
    // The bytes that a save of these records writes.
    static QByteArray dateiBytes(const QStringList& saetze)
    {
        QByteArray b;
        for (const QString& z : QStringList{kKopf} + saetze)
            b += platform::nachCp1252(z) + "\r\n";
        return b;
    }
    static QString ini(const QString& schluessel) { return library::IniLesen("", "", schluessel, "<fehlt>"); }
    static void setze(const QString& schluessel, const QString& wert) { library::IniSchreiben("", "", schluessel, wert); }

    // Loads the window with the arguments, shows it and makes it the active window.
    kalvomir::Main& starten(const QStringList& argumente = {}, bool aktivieren = true)
    {
        platform::setBefehlsArgumente(argumente);
        fenster = std::make_unique<kalvomir::Main>();
        fenster->Form_Load();
        fenster->show();
        if (aktivieren) {
            fenster->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
        }
        QCoreApplication::processEvents();
        return *fenster;
    }

    // Handles events until the condition holds, at most five seconds.
    static bool warten(const std::function<bool()>& bedingung) { return QTest::qWaitFor(bedingung, 5000); }

    kalvomir::Main& f() { return *fenster; }
    QString zeile(int i) { return fenster->Liste->ListeAnzeige().value(i); }
    int gezeigtMit(const QString& teil) const
    {
        int n = 0;
        for (const auto& a : dialoge->gezeigt)
            n += a.text.contains(teil) ? 1 : 0;
        return n;
    }

    std::unique_ptr<kalvomir::Main> fenster;
};

// As the program runs: the GUI's hooks installed, so that printouts without a printer go to
// the data folder and reports come as the program shows them.
class MainGuiFixture : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        library::gui::installieren();
    }
    void TearDown() override
    {
        library::setFehlerBerichtBackend({});
        MainFixture::TearDown();
    }
};

