/*
 * Drives a real X display for tests by starting long-lived processes and running X tools as
 * short-lived child processes. starten launches Xvfb, reads the display number it reports, then
 * restarts openbox until xprop finds a window manager on the root window. Every later tool call
 * runs with DISPLAY built from that number, so starten must come first. eingabeStarten keeps the
 * user's window id and file, which allesEingegeben later checks. beenden kills the registered
 * programs first, then the user's window, openbox and Xvfb last.
 */
#include "tests/support/XBildschirm.h"

#include "tests/support/DorvexTest.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>

namespace {

// The process ends with the test even when the test is killed (a time limit of the
// test run): no server or window manager outlives it.
void mitDemTestEnden(QProcess& prozess)
{
    // The modifier runs in the child between fork and exec; PR_SET_PDEATHSIG makes the kernel send
    // SIGKILL to the child once its parent thread dies.
    prozess.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

}  // namespace

void XBildschirm::beenden()
{
    // The list is copied and cleared so that a second call, from the destructor after TearDown,
    // has nothing registered left to kill; the server is killed after its clients.
    QList<QProcess*> programme = m_programme;
    m_programme.clear();
    programme << &m_eingabe << &m_openbox << &m_xvfb;
    for (QProcess* p : programme) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            // Each process gets at most five seconds, so a stuck process cannot hold up teardown
            // for long.
            p->waitForFinished(5000);
        }
    }
}

QString XBildschirm::fehlendesWerkzeug()
{
    for (const char* werkzeug : {"Xvfb", "openbox", "xdotool", "xprop"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(werkzeug)).isEmpty())
            return QString::fromLatin1(werkzeug);
    }
    return {};
}

QString XBildschirm::starten()
{
    for (QProcess* p : {&m_xvfb, &m_openbox, &m_eingabe})
        mitDemTestEnden(*p);
    // With -displayfd 1, Xvfb picks a free display number itself and writes it, ending in a
    // newline, to its standard output.
    m_xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!m_xvfb.waitForStarted(30000))
        return "Xvfb startet nicht";
    QByteArray nummer;
    // The number may arrive in pieces, so output is gathered in reads of up to 50 ms until a
    // newline is seen; "99\n" gives the display ":99".
    const bool gemeldet = warteBis(
        [&] {
            m_xvfb.waitForReadyRead(50);
            nummer += m_xvfb.readAllStandardOutput();
            return nummer.contains('\n');
        },
        30000);
    if (!gemeldet)
        return "Xvfb meldet keine Display-Nummer";
    m_display = ":" + QString::fromLatin1(nummer.trimmed());
    m_openbox.setProcessEnvironment(systemUmgebung());
    m_openbox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // On a busy machine the window manager may take long to take the screen, or give up
    // at its start: it is started again until it has taken the screen.
    const bool laeuft = warteBis(
        [&] {
            // A zero wait lets QProcess notice an exit without an event loop, so a window manager
            // that gave up is started again.
            m_openbox.waitForFinished(0);
            if (m_openbox.state() == QProcess::NotRunning) {
                m_openbox.start("openbox", {"--sm-disable"});
                m_openbox.waitForStarted(30000);
            }
            // An EWMH window manager sets _NET_SUPPORTING_WM_CHECK on the root window; xprop
            // prints "window id" only once it is set.
            return werkzeug("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
        },
        90000);
    if (!laeuft)
        return m_openbox.state() == QProcess::NotRunning ? "openbox startet nicht" : "openbox läuft nicht";
    return {};
}

QProcessEnvironment XBildschirm::umgebung() const
{
    QProcessEnvironment umgebung;
    umgebung.insert("DISPLAY", m_display);
    // This test process runs on the offscreen platform, which the system environment would
    // otherwise pass on to its children.
    umgebung.insert("QT_QPA_PLATFORM", "xcb");
    return umgebung;
}

QProcessEnvironment XBildschirm::systemUmgebung() const
{
    QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    system.insert(umgebung());
    return system;
}

QString XBildschirm::werkzeug(const QString& name, const QStringList& argumente, int millisekunden) const
{
    QProcess p;
    p.setProcessEnvironment(systemUmgebung());
    p.start(name, argumente);
    // On timeout the tool is killed, and whatever it printed until then is still returned.
    if (!p.waitForFinished(millisekunden)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString XBildschirm::fenster(const QString& titel) const
{
    // The anchors demand the whole title; only the first of several matching ids is kept.
    return werkzeug("xdotool", {"search", "--onlyvisible", "--name", "^" + titel + "$"}).section('\n', 0, 0);
}

QString XBildschirm::aktivesFenster() const
{
    return werkzeug("xdotool", {"getactivewindow"});
}

QStringList XBildschirm::titel() const
{
    QStringList titel;
    // The pattern "." matches every window with a non-empty name.
    const QStringList ids = werkzeug("xdotool", {"search", "--onlyvisible", "--name", "."}).split('\n', Qt::SkipEmptyParts);
    for (const QString& id : ids)
        titel << werkzeug("xdotool", {"getwindowname", id});
    return titel;
}

QString XBildschirm::stapel() const
{
    return werkzeug("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
}

QRect XBildschirm::rahmen(const QString& id) const
{
    const QString info = werkzeug("xwininfo", {"-id", id});
    const auto wert = [&info](const QString& name) {
        // Each field is read as the integer after "Name:" in xwininfo's output, or 0 when it is
        // absent.
        const QRegularExpressionMatch m = QRegularExpression(name + QStringLiteral(":\\s*(-?\\d+)")).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    if (!info.contains(QStringLiteral("IsViewable")))
        return {};
    QRect r(wert("Absolute upper-left X"), wert("Absolute upper-left Y"), wert("Width"), wert("Height"));
    // xprop prints the extents as left, right, top, bottom; QMargins takes left, top, right and
    // bottom, hence the reordering. For "= 1, 1, 20, 1", the rectangle grows by 20 at the top.
    const QStringList rand =
        werkzeug("xprop", {"-id", id, "_NET_FRAME_EXTENTS"}).section('=', 1).split(',', Qt::SkipEmptyParts);
    if (rand.size() == 4)
        r = r.marginsAdded(QMargins(rand[0].toInt(), rand[2].toInt(), rand[1].toInt(), rand[3].toInt()));
    return r;
}

bool XBildschirm::ueber(const QString& oben, const QString& unten) const
{
    // xdotool gives decimal ids while xprop lists them in hex: "4194310" becomes "0x400006".
    const auto hexId = [](const QString& id) { return "0x" + QString::number(id.toULongLong(), 16); };
    const QString liste = stapel();
    const qsizetype o = liste.indexOf(hexId(oben)), u = liste.indexOf(hexId(unten));
    // The EWMH stacking list runs from bottom to top, so the later position is the higher window.
    return o >= 0 && u >= 0 && o > u;
}

QString XBildschirm::eingabeStarten(const QString& datei)
{
    m_eingabeDatei = datei;
    m_eingabe.setProcessEnvironment(systemUmgebung());
    m_eingabe.start(DORVEX_EINGABEFENSTER, {datei});
    const QString titel = QStringLiteral("Eingabe des Benutzers");
    // The window manager loses a window that maps while it is still starting up: the
    // window is mapped again while it is not on the screen, and activated until it has
    // the keyboard.
    QString id;
    int ungesehen = 0;
    const bool gesehen = warteBis(
        [&] {
            // This search omits --onlyvisible, so it finds the window even while it is unmapped;
            // fenster then tells whether it is on the screen.
            if (id.isEmpty())
                id = werkzeug("xdotool", {"search", "--name", "^" + titel + "$"}).section('\n', 0, 0);
            if (id.isEmpty())
                return false;
            if (fenster(titel) == id)
                return true;
            // Every tenth poll that still finds the window off the screen maps it again.
            if (++ungesehen % 10 == 0)
                werkzeug("xdotool", {"windowmap", id});
            return false;
        },
        30000);
    m_eingabeFenster = gesehen && aktivieren(id) ? id : QString();
    return m_eingabeFenster;
}

bool XBildschirm::aktivieren(const QString& id) const
{
    // A request that comes before the window manager has taken the window in is lost:
    // it is asked again until the window is active.
    return warteBis(
        [&] {
            if (aktivesFenster() == id)
                return true;
            // --sync waits for the activation, bounded to two seconds so that a lost request does
            // not block the loop.
            werkzeug("xdotool", {"windowactivate", "--sync", id}, 2000);
            return aktivesFenster() == id;
        },
        30000);
}

void XBildschirm::schliessen(const QString& id) const
{
    werkzeug(QStringLiteral(DORVEX_FENSTERSCHLIESSEN), {id});
}

::testing::AssertionResult XBildschirm::allesEingegeben(const QString& getippt) const
{
    QString angekommen;
    const auto lesen = [&] {
        QFile f(m_eingabeDatei);
        // The whole file is reread on each poll; a file that cannot be opened counts as empty
        // text.
        angekommen = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        return angekommen == getippt;
    };
    if (!warteBis(lesen, 3000))
        return ::testing::AssertionFailure() << "getippt: " << getippt.toStdString()
                                             << "\nangekommen: " << angekommen.toStdString();
    const QString aktiv = aktivesFenster();
    if (aktiv != m_eingabeFenster)
        return ::testing::AssertionFailure() << "die Tastatur hat »" << werkzeug("xdotool", {"getwindowname", aktiv}).toStdString()
                                             << "«, nicht das Fenster des Benutzers";
    return ::testing::AssertionSuccess();
}

bool XBildschirm::laeuft(QProcess& programm)
{
    programm.waitForFinished(0);
    return programm.state() == QProcess::Running;
}

QString XBildschirm::tippen(const std::function<bool()>& laeuft, const std::function<bool()>& erschienen,
                            int millisekunden, int nachlauf) const
{
    QString getippt;
    bool da = false;
    QDeadlineTimer bisSchluss(millisekunden);
    // It types "Satz1 ", "Satz2 " and so on, at 20 ms per key, until the deadline passes or laeuft
    // turns false.
    for (int wort = 1; !bisSchluss.hasExpired() && laeuft(); ++wort) {
        const QString text = QStringLiteral("Satz%1 ").arg(wort);
        werkzeug("xdotool", {"type", "--delay", "20", text});
        getippt += text;
        // The first time erschienen holds, the deadline is reset to nachlauf from then. With 20000
        // and 4000, and a window appearing after 3000 ms, typing ends about 7000 ms after the
        // start.
        if (!da && (da = erschienen()))
            bisSchluss.setRemainingTime(nachlauf);
    }
    return getippt;
}

void XBildschirmTest::SetUp()
{
    DorvexTest::SetUp();
    if (const QString fehlt = XBildschirm::fehlendesWerkzeug(); !fehlt.isEmpty())
        GTEST_SKIP() << fehlt.toStdString() << " fehlt: der Test braucht einen X-Server mit Fenstermanager";
    const QString fehler = x.starten();
    // A failed start ends SetUp here; GoogleTest still calls TearDown, which kills whatever did
    // start.
    ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();
}

void XBildschirmTest::TearDown()
{
    x.beenden();
    DorvexTest::TearDown();
}
