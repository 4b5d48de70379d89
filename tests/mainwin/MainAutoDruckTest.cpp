// The automatic print run of the main window: its favourite printout once, then the
// end without saving.

#include "MainFixture.h"

#include <QFile>
#include <QLockFile>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>

class MainAutoDruckTest : public MainFixture {
protected:
    // Loads and shows the window with the arguments, without letting its queued paint
    // run: the test starts the timer routine itself.
    kalvomir::Main& laden(const QStringList& argumente)
    {
        platform::setBefehlsArgumente(argumente);
        fenster = std::make_unique<kalvomir::Main>();
        fenster->Form_Load();
        fenster->show();
        return *fenster;
    }
    // The printouts opened, in order; each of them runs the timer routine again, as
    // the paints and the shown records of a real printout do.
    void aufzeichnen()
    {
        kalvomir::fenster().Drucken = [this](kalvomir::Main& w) {
            geoeffnet << "Liste";
            w.Zeit_Timer();
        };
        kalvomir::fenster().DruckenBlatt = [this](kalvomir::Main& w) {
            geoeffnet << "Blatt";
            w.Zeit_Timer();
        };
    }
};

TEST_F(MainAutoDruckTest, TheFavouritePrintoutRunsOnceAndTheProgramEndsWithoutSaving)
{
    const struct {
        const char* wert;  // of Lieblingsausdruck; null: the key is missing
        const char* druck;
    } faelle[] = {
        {"0", "Liste"}, {" 0", "Liste"}, {"keine Zahl", "Liste"}, {"", "Liste"},
        {"1", "Blatt"}, {"2", "Blatt"},  {nullptr, "Blatt"},
    };
    termineSchreiben({satz("20.12.2026", "Zahnarzt")});
    const QByteArray vorher = leseBytes(datei());
    for (const auto& fall : faelle) {
        if (fall.wert)
            setze("Lieblingsausdruck", fall.wert);
        else
            schreibeDatei(iniPfad(), leseDatei(iniPfad()).filter(QRegularExpression("^(?!Lieblingsausdruck=)")));
        aufzeichnen();
        geoeffnet.clear();
        auto& w = laden({"/autoprint"});
        // The record in the fields changes: nothing of it may be saved.
        w.STMeldung->setPlainText("Geändert");
        EXPECT_PROGRAMM_ENDE(w.Zeit_Timer());
        EXPECT_EQ(geoeffnet, QStringList({fall.druck})) << (fall.wert ? fall.wert : "<fehlt>");
        EXPECT_FALSE(w.Zeit->isActive());
        // Neither the timer routine nor the paint starts it again.
        w.Zeit_Timer();
        w.Form_Paint();
        EXPECT_EQ(geoeffnet.size(), 1);
        EXPECT_EQ(leseBytes(datei()), vorher);
        fenster.reset();
        library::InstanzFreigeben();
    }
}

TEST_F(MainAutoDruckTest, WithoutTheWholeSwitchNothingPrints)
{
    setze("Lieblingsausdruck", "0");
    for (const QStringList& argumente : {QStringList{}, QStringList{"/autoprint2"}, QStringList{"x/autoprint"}}) {
        aufzeichnen();
        geoeffnet.clear();
        auto& w = laden(argumente);
        w.Zeit_Timer();
        QCoreApplication::processEvents();
        EXPECT_TRUE(geoeffnet.isEmpty()) << argumente.join(' ').toStdString();
        EXPECT_TRUE(w.Zeit->isActive());
        fenster.reset();
        library::InstanzFreigeben();
    }
}

TEST_F(MainAutoDruckTest, TheLoadBeforeTheWindowShowsStartsNoPrint)
{
    setze("Lieblingsausdruck", "0");
    aufzeichnen();
    platform::setBefehlsArgumente(QStringList{"/autoprint"});
    fenster = std::make_unique<kalvomir::Main>();
    // The load shows records, which runs the timer routine before the window is up.
    fenster->Form_Load();
    EXPECT_TRUE(geoeffnet.isEmpty());
    fenster->show();
    EXPECT_PROGRAMM_ENDE(fenster->Zeit_Timer());
    EXPECT_EQ(geoeffnet, QStringList({"Liste"}));
}

TEST_F(MainAutoDruckTest, TheEndLeavesOnlyThePrintoutsNoticeUntilItIsClosed)
{
    setze("Lieblingsausdruck", "0");
    auto& w = laden({"/autoprint"});
    // The automatic run's own guard, which a later automatic run would call.
    const QString sperre = winDir() + "/.kalvomir-autoprint.instanz.lock";
    ASSERT_TRUE(QFile::exists(sperre));
    // The printout leaves its notice of where the PDF lies, as the program shows one.
    QPointer<QMessageBox> hinweis;
    bool fensterWeg = false;
    bool gehalten = false;
    kalvomir::fenster().Drucken = [&](kalvomir::Main&) {
        hinweis = new QMessageBox(QMessageBox::Information, "Drucken", "Der Ausdruck steht in der PDF-Datei …");
        hinweis->setAttribute(Qt::WA_DeleteOnClose);
        hinweis->setWindowModality(Qt::NonModal);
        hinweis->show();
        // The user reads it while the program waits, and closes it.
        QTimer::singleShot(0, hinweis, [&] {
            fensterWeg = !w.isVisible();
            QLockFile zweiterLauf(sperre);
            gehalten = !zweiterLauf.tryLock(0);
            hinweis->close();
        });
    };
    EXPECT_PROGRAMM_ENDE(w.Zeit_Timer());
    EXPECT_TRUE(hinweis.isNull() || !hinweis->isVisible());
    // Meanwhile nothing else waited: the window had gone; the run kept its guard, so a
    // later automatic run brings the notice forward and ends rather than print beside it.
    EXPECT_TRUE(fensterWeg);
    EXPECT_TRUE(gehalten);
}
