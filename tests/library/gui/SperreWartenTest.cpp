/*
 * Checks where the wait for a file lock is told: while another open descriptor holds the lock,
 * constructing a DateiSperre shows a waiting message in a status bar. The test takes an exclusive
 * flock first, and the Freigabe filter closes that descriptor once a status label paints the
 * message, which lets the waiting constructor get the lock and return. Afterwards it checks which
 * bar painted the message and that both bars have their earlier texts back.
 */
#include "library/gui/Gui.h"
#include "platform/FileLock.h"
#include "platform/gui/Gui.h"
#include "tests/support/DorvexTest.h"

#include <QFileInfo>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Gives the lock back, as the other program would, once a label paints the text.
class Freigabe : public QObject {
public:
    // Holds a reference to the test's descriptor, so closing it here sets the test's variable to
    // -1 and the test does not close it twice.
    Freigabe(int& fremd, const QString& text) : m_fremd(fremd), m_text(text) {}

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        const auto* label = qobject_cast<QLabel*>(objekt);
        // The check m_fremd >= 0 makes the release happen at most once, on the first paint of the
        // message.
        if (ereignis->type() == QEvent::Paint && label && label->text() == m_text && m_fremd >= 0) {
            gemaltIn = label;
            ::close(m_fremd);
            m_fremd = -1;
        }
        // No event is consumed, so the label still paints normally.
        return false;
    }

public:
    const QLabel* gemaltIn = nullptr;

private:
    int& m_fremd;
    QString m_text;
};

}  // namespace

class SperreWartenTest : public DorvexTest {
protected:
    void TearDown() override
    {
        platform::DateiSperre::setWarteMelden({});
        DorvexTest::TearDown();
    }
};

// The wait is told in the status bar of the window the user works in: a dialog's own,
// else that of the window the dialog belongs to; the other bar keeps its text.
TEST_F(SperreWartenTest, TheWaitIsToldInTheStatusBarOfTheActiveWindow)
{
    library::gui::installieren();
    const QString datei = dataDir() + "/Dorvex.Old";
    const QString sperre = platform::DateiSperre::sperrDatei(datei);
    const QString wartet =
        "Warte auf die Sperre »" + QFileInfo(sperre).fileName() + "«, die ein anderes Programm oder eine andere Station hält ...";
    for (const bool eigeneLeiste : {false, true}) {
        SCOPED_TRACE(eigeneLeiste);
        QMainWindow haupt;
        QStatusBar* hauptLeiste = platform::gui::statusLeisteAnlegen(&haupt, {{"Status", "", "Bereit"}});
        haupt.show();
        QDialog dialog(&haupt);
        auto* dialogLeiste = new QStatusBar(&dialog);
        (new QVBoxLayout(&dialog))->addWidget(dialogLeiste);
        platform::gui::statusPanelsAnlegen(dialogLeiste, {{"Status", "", "Archiv"}});
        dialogLeiste->setVisible(eigeneLeiste);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

        // A descriptor of its own: flock locks belong to the open file, so this lock conflicts
        // with the one DateiSperre takes, even in the same process.
        int fremd = ::open(QFile::encodeName(sperre).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        ASSERT_GE(fremd, 0);
        ASSERT_EQ(::flock(fremd, LOCK_EX | LOCK_NB), 0);
        Freigabe freigabe(fremd, wartet);
        for (QLabel* panel : {hauptLeiste->findChild<QLabel*>("Status"), dialogLeiste->findChild<QLabel*>("Status")})
            panel->installEventFilter(&freigabe);
        {
            // The constructor only returns once the lock is free, which happens when Freigabe
            // closes the other descriptor.
            const platform::DateiSperre gesperrt(datei);
            EXPECT_TRUE(gesperrt.gesperrt());
        }
        // If the message never painted, the descriptor is still open and is closed here, so the
        // lock is not left held.
        if (fremd >= 0)
            ::close(fremd);
        QStatusBar* erwartet = eigeneLeiste ? dialogLeiste : hauptLeiste;
        ASSERT_TRUE(freigabe.gemaltIn);
        EXPECT_TRUE(erwartet->isAncestorOf(freigabe.gemaltIn));
        EXPECT_EQ(platform::gui::panelText(hauptLeiste, "Status"), "Bereit");
        EXPECT_EQ(platform::gui::panelText(dialogLeiste, "Status"), "Archiv");
    }
}
