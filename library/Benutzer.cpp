/*
 * Finds the user name from a chain of sources and keeps per-key timestamps for questions that are
 * asked again only after some days. The logon name comes from a replaceable function held under a
 * mutex, or else from the passwd entry of the effective user. BenutzerNameErmitteln falls back
 * from the stored name to that logon name, the environment, Win.ini and finally a prompt.
 * FragenFaellig reads and writes its stamps in section Fragen.
 */
#include "library/Benutzer.h"

#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/Text.h"
#include "library/Ton.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Runtime.h"

#include <QMutex>
#include <QProcessEnvironment>

#include <pwd.h>
#include <unistd.h>

namespace library {

namespace {

QMutex g_mutex;
// An empty function means the passwd lookup is used.
std::function<QString()> g_anmeldeName;

QString ausBenutzerdatenbank()
{
    const passwd* eintrag = ::getpwuid(::geteuid());
    return eintrag && eintrag->pw_name ? QString::fromLocal8Bit(eintrag->pw_name) : QString();
}

// Environment names are compared without regard to case, as on the original platform.
QString umgebung(const QString& name)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.contains(name))
        return env.value(name);
    const QStringList namen = env.keys();
    // After an exact match fails, the first name that is equal in any case is taken: User finds
    // USER.
    for (const QString& n : namen) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return env.value(n);
    }
    return {};
}

const QString kStempelFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss");

}  // namespace

QString WindowsBenutzer()
{
    std::function<QString()> quelle;
    {
        // The function is copied under the lock and called outside it, so a slow source does not
        // hold the mutex and a source may itself call setAnmeldeNamenQuelle.
        QMutexLocker lock(&g_mutex);
        quelle = g_anmeldeName;
    }
    QString name;
    Fehlerfalle::still([&] { name = quelle ? quelle() : ausBenutzerdatenbank(); });
    return name;
}

void setAnmeldeNamenQuelle(std::function<QString()> quelle)
{
    QMutexLocker lock(&g_mutex);
    g_anmeldeName = std::move(quelle);
}

QString BenutzerNameErmitteln()
{
    QString gespeichert;
    Fehlerfalle::still([&] { gespeichert = IniLesen(ini::User); });
    QString name = gespeichert;
    if (name.isEmpty())
        name = WindowsBenutzer();
    // Each variable is tried, in this order, only while no name has been found.
    for (const char* variable : {"User", "USERID", "Station", "Username"}) {
        if (name.isEmpty())
            name = umgebung(QString::fromLatin1(variable));
    }
    if (name.isEmpty())
        Fehlerfalle::still([&] { name = IniLesen(ini::WinDefName); });

    // The name is trimmed and cut to 99 characters before its case is adjusted; a name from the
    // prompt below is only cut.
    name = platform::Trim(name).left(99);
    if (!name.isEmpty())
        Fehlerfalle::still([&] { name = GrossKleinSchreibung(name); });
    while (name.isEmpty()) {
        Fehlerfalle::still([] { TonAusgeben(QStringLiteral("#SystemQuestion")); });
        name = platform::InputBox(QStringLiteral("Wählen Sie bitte einen Benutzernamen aus."),
                                  QStringLiteral("Benutzername"), QString())
                   .left(99);
    }
    // Only a first-found name is written, so a name already stored is never rewritten here.
    if (gespeichert.isEmpty())
        Fehlerfalle::still([&] { IniSchreiben(ini::User, name); });
    return name;
}

bool FragenFaellig(const QString& schluessel, int tage)
{
    const QDateTime jetzt = platform::jetzt();
    bool faellig = false;
    Fehlerfalle::still([&] {
        // A negative count back-dates the stamp: -30 writes the moment 30 days ago and returns
        // true, so with 60 the question is due again 31 days from now.
        if (tage < 0) {
            IniSchreiben("", "Fragen", schluessel, platform::Format(jetzt.addDays(tage), kStempelFormat));
            faellig = true;
            return;
        }
        // A missing or unreadable stamp counts as 1970, so the first call is due.
        const QString text = IniLesen("", "Fragen", schluessel, "01.01.1970");
        const QDateTime stempel = platform::datumLesen(text).value_or(QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
        const qint64 tageSeither = stempel.date().daysTo(jetzt.date());
        // A stamp in the future is also due. With tage 60, a stamp 61 days old is due and one 60
        // days old is not.
        if (tageSeither > tage || tageSeither < 0) {
            faellig = true;
            IniSchreiben("", "Fragen", schluessel, platform::Format(jetzt, kStempelFormat));
        }
    });
    return faellig;
}

}  // namespace library
