/*
 * Tests file locks that nest on one thread and block other threads, command line switches, help
 * files resolved to HTML pages, forward pages for anchored local pages, and help in message boxes.
 * Message boxes are checked both as recorded by dialoge and as real Qt boxes driven by a timer.
 * The dialoge and geoeffnet recorders, umgebung, appDir() and root() come from DorvexTest.
 */
#include "platform/Befehlszeile.h"
#include "platform/FileLock.h"
#include "platform/Hilfe.h"
#include "platform/Profile.h"
#include "platform/gui/Gui.h"
#include "tests/support/DorvexTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace platform;

class SperreTest : public DorvexTest {};

TEST_F(SperreTest, TheHoldingThreadMayNestAndWriteTheGuardedIni)
{
    const QString ini = appDir() + QStringLiteral("/Lormask.ini");
    {
        DateiSperre aussen(ini);
        ASSERT_TRUE(aussen.gesperrt());
        DateiSperre innen(ini);  // would wait for itself without nesting
        EXPECT_TRUE(innen.gesperrt());
        // Writes while both guards are held. The value must still be there once they are released.
        profilSchreiben(ini, QStringLiteral("UserJetzt_"), QStringLiteral("User"), QStringLiteral("Anna"));
    }
    EXPECT_EQ(profilLesen(ini, QStringLiteral("UserJetzt_"), QStringLiteral("User"), {}), QStringLiteral("Anna"));
}

TEST_F(SperreTest, AnotherThreadWaitsUntilTheLastNestedGuardIsGone)
{
    const QString ini = appDir() + QStringLiteral("/Lormask.ini");
    EXPECT_FALSE(sperreGehalten(ini));
    auto aussen = std::make_unique<DateiSperre>(ini);
    auto innen = std::make_unique<DateiSperre>(ini);
    EXPECT_TRUE(sperreGehalten(ini));
    // Out-of-order release: the lock stays held as long as any guard of this thread remains.
    aussen.reset();  // released out of order: the inner guard still holds the lock
    EXPECT_TRUE(sperreGehalten(ini));
    std::atomic<bool> bekommen{false};
    // This thread's guard blocks until innen is reset.
    std::thread andere([&] {
        DateiSperre s(ini);
        bekommen = s.gesperrt();
    });
    innen.reset();
    // Joined only after the reset. Joining before it would wait forever.
    andere.join();
    EXPECT_TRUE(bekommen.load());
    EXPECT_FALSE(sperreGehalten(ini));  // nothing left held
}

class BefehlszeileTest : public DorvexTest {
protected:
    // Clears the overridden arguments so later tests see the real command line.
    void TearDown() override
    {
        setBefehlsArgumente(std::nullopt);
        DorvexTest::TearDown();
    }
};

TEST_F(BefehlszeileTest, ASwitchCountsOnlyAsAWholeArgumentInAnyCase)
{
    // Matching ignores case and needs the whole argument. The second list below shows that
    // substrings do not count.
    setBefehlsArgumente(QStringList{QStringLiteral("READONLY"), QStringLiteral("/N")});
    EXPECT_TRUE(schalterGesetzt(QStringLiteral("readonly")));
    EXPECT_TRUE(schalterGesetzt(QStringLiteral("/n")));
    EXPECT_FALSE(schalterGesetzt(QStringLiteral("/p")));
    setBefehlsArgumente(QStringList{QStringLiteral("xreadonlyx"), QStringLiteral("/autoprint2")});
    EXPECT_FALSE(schalterGesetzt(QStringLiteral("readonly")));
    EXPECT_FALSE(schalterGesetzt(QStringLiteral("/autoprint")));
    setBefehlsArgumente(std::nullopt);
    // Without an override, the arguments are the application's minus the program itself.
    EXPECT_EQ(befehlsArgumente(), QCoreApplication::arguments().mid(1));
}

class HilfeTest : public DorvexTest {};

TEST_F(HilfeTest, AHelpFileOpensAsTheHtmlPageOfItsBaseNameAtTheTopic)
{
    const QString hlp = appDir() + QStringLiteral("/Dorvex.hlp");
    // Until an HTML page exists, nothing resolves and nothing is opened.
    EXPECT_EQ(hilfeSeite(hlp), QString());
    EXPECT_FALSE(hilfeOeffnen(hlp, 3004));
    EXPECT_TRUE(geoeffnet.isEmpty());

    // The page's name differs from the help file's in case only, and it is still found.
    schreibeDatei(appDir() + QStringLiteral("/dorvex.HTML"), {QStringLiteral("<html></html>")});
    EXPECT_EQ(hilfeSeite(hlp), appDir() + QStringLiteral("/dorvex.HTML"));
    EXPECT_TRUE(hilfeOeffnen(hlp, 3004));
    EXPECT_TRUE(hilfeOeffnen(hlp, 0));
    ASSERT_EQ(geoeffnet.size(), 2);
    // The topic becomes the URL fragment. Topic 0 in the second call adds none.
    EXPECT_EQ(geoeffnet[0], QStringLiteral("file://") + appDir() + QStringLiteral("/dorvex.HTML#3004"));
    EXPECT_EQ(geoeffnet[1], QStringLiteral("file://") + appDir() + QStringLiteral("/dorvex.HTML"));
}

TEST_F(HilfeTest, ALocalPageWithAnAnchorReachesTheDesktopThroughAForwardPage)
{
    // The forward pages go to the user's runtime folder.
    const QString laufzeit = root() + QStringLiteral("/laufzeit");
    ASSERT_TRUE(QDir().mkpath(laufzeit));
    // Owner-only rights for the runtime folder, as XDG requires of it.
    QFile::setPermissions(laufzeit, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    umgebung.setzen("XDG_RUNTIME_DIR", QFile::encodeName(laufzeit));

    const QString seite = appDir() + QStringLiteral("/Dorvex Hilfe.htm");
    // The forward page is named after the program, the page's base name and the topic. For
    // example, topic 291 of "Dorvex Hilfe.htm" gives dorvex-Dorvex Hilfe-291.htm.
    const QString weiter = desktopAdresse(hilfeAdresse(seite, 291));
    ASSERT_EQ(weiter, QStringLiteral("file://") + laufzeit + QStringLiteral("/dorvex-Dorvex Hilfe-291.htm"));
    const QString text = leseDatei(laufzeit + QStringLiteral("/dorvex-Dorvex Hilfe-291.htm")).join(QLatin1Char('\n'));
    // The space in the target is escaped as %20.
    const QString ziel = QStringLiteral("file://") + appDir() + QStringLiteral("/Dorvex%20Hilfe.htm#291");
    EXPECT_TRUE(text.contains(QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; url=") + ziel + QStringLiteral("\">")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<a href=\"") + ziel + QStringLiteral("\">"))) << text.toStdString();

    // Everything else reaches the desktop as it is.
    for (const QString& adresse : {hilfeAdresse(seite, 0), QStringLiteral("http://www.dorvex.example/dorvex.htm#a3"),
                                   QStringLiteral("mailto:a@b.example"), QStringLiteral("tel:0401234")})
        EXPECT_EQ(desktopAdresse(adresse), adresse);
}

TEST_F(HilfeTest, AMessageBoxCarriesItsHelpFileAndTopic)
{
    MsgBox(QStringLiteral("Text"), vbOKCancel | vbCritical | vbMsgBoxHelpButton, QStringLiteral("Titel"),
           QStringLiteral("/x/Dorvex.hlp"), 3004);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].hilfeDatei, QStringLiteral("/x/Dorvex.hlp"));
    EXPECT_EQ(dialoge->gezeigt[0].hilfeKontext, 3004);
    EXPECT_EQ(dialoge->gezeigt[0].stil & vbMsgBoxHelpButton, vbMsgBoxHelpButton);
    // knoepfeVon leaves out the help flag and returns only the button set.
    EXPECT_EQ(knoepfeVon(dialoge->gezeigt[0].stil), vbOKCancel);
}

// The Help button and F1 in the box each open the box's topic and leave the box open.
TEST_F(HilfeTest, TheRealBoxShowsLineBreaksAndItsHelpButtonOrF1KeepsItOpen)
{
    // Installs the real Qt boxes instead of the recorder.
    platform::gui::installieren();
    // Records URLs instead of handing them to the desktop.
    setOeffner([this](const QString& a) {
        geoeffnet.append(a);
        return true;
    });
    schreibeDatei(appDir() + QStringLiteral("/Dorvex.html"), {QStringLiteral("<html></html>")});
    // knopf returns an action that clicks every button with that text.
    const auto knopf = [](const QString& text) {
        return [text](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == text)
                    b->click();
            }
        };
    };
    const std::pair<const char*, std::function<void(QMessageBox*)>> wege[] = {
        {"Hilfe", knopf(QStringLiteral("Hilfe"))},
        {"F1", [](QMessageBox* box) { QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_F1); }},
    };
    for (const auto& [name, hilfeRufen] : wege) {
        SCOPED_TRACE(name);
        geoeffnet.clear();
        QStringList texte;
        // Acts on the box as the user finds it, shown and with the keyboard: calls the help
        // first, and once the help was opened and the box is back, cancels it.
        int schritt = 0;
        // A 30 s limit for the whole sequence, after which the box is rejected so that MsgBox
        // returns.
        QDeadlineTimer frist(30000);
        QTimer wecker;
        // Polls every 5 ms, because MsgBox blocks in the box's own modal loop.
        wecker.setInterval(5);
        QObject::connect(&wecker, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Acts only once the box is shown and active and the count of opened URLs equals the
            // step. Step 0 needs none; step 1 needs the one opened by the help, which proves the
            // box stayed open.
            if (!box || !box->isVisible() || QApplication::activeWindow() != box || geoeffnet.size() != schritt) {
                if (frist.hasExpired()) {
                    ADD_FAILURE() << "Schritt " << schritt << ": keine Box mit der Tastatur oder keine Hilfe geöffnet";
                    wecker.stop();
                    if (box)
                        box->reject();
                }
                return;
            }
            texte << box->text();
            // Step 0 calls the help. Step 1 stops the timer and cancels the box.
            if (schritt++ == 0) {
                hilfeRufen(box);
            } else {
                wecker.stop();
                knopf(QStringLiteral("Abbrechen"))(box);
            }
        });
        wecker.start();
        // "\r" and "\r\n" both become "\n", as the expected texts show.
        const int antwort = MsgBox(QStringLiteral("eins\rzwei\r\ndrei"), vbOKCancel | vbCritical | vbMsgBoxHelpButton,
                                   QStringLiteral("Titel"), appDir() + QStringLiteral("/Dorvex.hlp"), 3004);
        EXPECT_EQ(antwort, vbCancel);
        EXPECT_EQ(texte, QStringList({QStringLiteral("eins\nzwei\ndrei"), QStringLiteral("eins\nzwei\ndrei")}));
        // Exactly one URL: the .hlp name resolves to Dorvex.html with topic 3004.
        EXPECT_EQ(geoeffnet, QStringList{QStringLiteral("file://") + appDir() + QStringLiteral("/Dorvex.html#3004")});
    }
}
