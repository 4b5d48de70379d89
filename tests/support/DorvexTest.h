#pragma once
// The base of every test: fresh temporary Windows, system, program, data and
// current folders, the dialog script, the sound log, a fixed clock, a recorded
// program end, and a printer without installed printers whose jobs are recorded, so
// that no test touches the real home folder, blocks on a dialog or prints on paper.

#include "platform/Dialogs.h"
#include "platform/Process.h"
#include "platform/gui/Drucker.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <fcntl.h>

class QProcess;

// Environment variables set or removed for its lifetime: at its end, also when a test
// failed, each one it touched has its value from before again, or none as before.
class UmgebungsWache {
public:
    UmgebungsWache() = default;
    ~UmgebungsWache();
    UmgebungsWache(const UmgebungsWache&) = delete;
    UmgebungsWache& operator=(const UmgebungsWache&) = delete;
    void setzen(const char* name, const QByteArray& wert);
    void loeschen(const char* name);

private:
    void merken(const char* name);
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_vorher;
};

// Holds the content of the open file as a program's read (`schreibend` false) or its
// rewrite in place does, until the descriptor closes; true where taken. Without `warten`
// it only tries.
inline bool inhaltHalten(int fd, bool schreibend, bool warten = true)
{
    struct flock bereich {};
    bereich.l_type = schreibend ? F_WRLCK : F_RDLCK;
    bereich.l_whence = SEEK_SET;
    return ::fcntl(fd, warten ? F_OFD_SETLKW : F_OFD_SETLK, &bereich) == 0;
}

class DorvexTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString winDir() const { return m_root->path() + QStringLiteral("/windows"); }
    QString sysDir() const { return m_root->path() + QStringLiteral("/system"); }
    QString appDir() const { return m_root->path() + QStringLiteral("/programm"); }
    QString dataDir() const { return m_root->path() + QStringLiteral("/daten"); }
    QString curDir() const { return m_root->path() + QStringLiteral("/aktuell"); }
    QString iniPfad() const { return winDir() + QStringLiteral("/Revuviv.ini"); }
    QString root() const { return m_root->path(); }

    // Writes a file in Windows-1252 (lines joined by CR LF, with a final CR LF).
    static void schreibeDatei(const QString& pfad, const QStringList& zeilen);
    static void schreibeBytes(const QString& pfad, const QByteArray& bytes);
    static QStringList leseDatei(const QString& pfad);
    static QByteArray leseBytes(const QString& pfad);
    // True when some guard holds the lock of the file at this moment, as another
    // program would find it: asked without waiting, through a descriptor of its own.
    static bool sperreGehalten(const QString& geschuetzteDatei);
    // The programs that a test starts run on the real clock: a test that compares what
    // they did with today calls this first. Close before midnight it waits for the new
    // day, so that the next `sekunden` all fall on one day.
    static void amSelbenTag(int sekunden = 240);
    // Copies a shipped data file (data/) into the test's program folder.
    void kopiereDatenDatei(const QString& name) const;
    // Runs a program of the family (its lower-case name) offscreen with German settings
    // in the current folder; its exit code, -1 when it did not end within a minute.
    int programmAusfuehren(const QString& name, const QStringList& argumente) const;
    // Starts such a program in `prozess` and returns at once; `dazu` adds to its
    // environment or overrides it (another platform, a display).
    void programmStarten(QProcess& prozess, const QString& name, const QStringList& argumente,
                         const QProcessEnvironment& dazu = {}) const;
    // Runs a start that the code asked the starter for, as the real starter would: the
    // program of that name, its arguments and the mark of a start by itself.
    void startAusfuehren(QProcess& prozess, const platform::ProgrammStart& start,
                         const QProcessEnvironment& dazu = {}) const;

    // Runs `tun` on the next modal window of type T once it is shown (and its own
    // queued start has run); a window left open afterwards is a failure and is closed.
    template <typename T>
    static void imNaechstenDialog(std::function<void(T*)> tun)
    {
        auto* wecker = new QTimer;
        auto* uhr = new QElapsedTimer;
        uhr->start();
        wecker->setInterval(5);
        QObject::connect(wecker, &QTimer::timeout, [wecker, uhr, tun] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (uhr->elapsed() > 30000) {
                    ADD_FAILURE() << "no dialog shown";
                    wecker->stop();
                    wecker->deleteLater();
                    delete uhr;
                }
                return;
            }
            wecker->stop();
            wecker->deleteLater();
            delete uhr;
            QTimer::singleShot(0, dialog, [dialog, tun] {
                tun(dialog);
                if (dialog->isVisible()) {
                    ADD_FAILURE() << "the dialog is still open";
                    dialog->done(0);
                }
            });
        });
        wecker->start();
    }

    // The height in centimetres of the word's box when it is printed alone in the font:
    // how large that font prints. The job it takes is not left behind.
    double gedruckteHoehe(const QFont& schrift, const QString& wort = QStringLiteral("Zahnarzt")) const;

    // The environment of the test: put back when the test ends, however it ends.
    UmgebungsWache umgebung;
    platform::DialogSkript* dialoge = nullptr;
    QStringList* klaenge = nullptr;
    QList<platform::gui::DruckAuftrag>* auftraege = nullptr;
    QList<platform::ProgrammStart> starts;
    QStringList geoeffnet;

private:
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_vorherOrdner;
};

// Waits until the condition holds, at most the given time, without running the
// test's event loop (for programs the test started); false when the time ran out.
bool warteBis(const std::function<bool()>& bedingung, int millisekunden);

// The window that the window manager keeps `fenster` above: the window of the
// program whose handle is its transient parent; nullptr when there is none.
class QWidget;
QWidget* transientBesitzer(const QWidget* fenster);

// Runs the code and expects it to end the program through platform::End.
#define EXPECT_PROGRAMM_ENDE(code)                                          \
    EXPECT_THROW({ code; }, platform::ProgrammEnde)
