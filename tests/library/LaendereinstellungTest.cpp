/*
 * Checks LaenderEinstellungPruefen, which builds a warning from the text pieces below. It always
 * has the head and the foot. The number part is added when the decimal sign is not "," or the
 * group sign is not ".". The date part is added when the sample date text is not in dotted tt.mm
 * form or the date is not accepted. Mode 0 only returns the text. Mode 1 also shows it with a
 * question, and answering No stores that the reminder is off.
 */
#include "library/Ini.h"
#include "library/Laendereinstellung.h"
#include "platform/Clock.h"
#include "platform/Profile.h"
#include "tests/support/DorvexTest.h"

using namespace library;

namespace {

const QString kKopf = "Die Software erwartet eine Ländereinstellung, wie sie im deutschsprachigen Gebiet üblich "
                      "ist.\r\n\r\n";
const QString kZahl = "Als Dezimaltrennzeichen sollte ein Komma und als Gruppierungszeichen ein Punkt eingestellt "
                      "sein. Es könnte sein, dass Berechnungen und Zahlenformatierungen falsch durchgeführt "
                      "werden!\r\n\r\n";
const QString kDatum = "Als Datumsformat sollte die Form tt.mm.jjjj gewählt werden. Es könnte sein, dass "
                       "Berechnungen und Formatierungen falsch durchgeführt werden!\r\n\r\n";
const QString kFuss = "Die Einstellungen können Sie innerhalb der Systemsteuerung / Ländereinstellungen vornehmen.";
// This question is appended only when a dialog is shown, and then the returned text includes it as
// well.
const QString kFrage = "\r\n\r\nDiesen Hinweis als Erinnerung weiterhin anzeigen?";

// Builds the settings by hand, so each check can be triggered alone without relying on the
// machine's locale.
Laendereinstellung einstellung(const char* dezimal, const char* gruppe, const char* datumZeit, bool datumGueltig)
{
    Laendereinstellung e;
    e.dezimaltrenner = dezimal;
    e.gruppentrenner = gruppe;
    e.datumZeitText = datumZeit;
    e.datumAkzeptiert = datumGueltig;
    return e;
}

}  // namespace

class LaendereinstellungTest : public DorvexTest {};

TEST_F(LaendereinstellungTest, TheWarningNamesWhatIsWrong)
{
    struct Fall {
        Laendereinstellung e;
        QString erwartet;
    } const faelle[] = {
        {einstellung(",", ".", "14.12.26 09:30", true), ""},
        {einstellung(".", ",", "14.12.26 09:30", true), kKopf + kZahl + kFuss},
        {einstellung(",", ",", "14.12.26 09:30", true), kKopf + kZahl + kFuss},
        {einstellung(",", ".", "12/14/26 9:30 AM", true), kKopf + kDatum + kFuss},
        {einstellung(",", ".", "14.12.26 09:30", false), kKopf + kDatum + kFuss},
        {einstellung(".", ",", "12/14/26 9:30 AM", false), kKopf + kZahl + kDatum + kFuss},
    };
    // Mode 0 returns the text without showing anything, as the empty dialog list confirms.
    for (const Fall& f : faelle)
        EXPECT_EQ(LaenderEinstellungPruefen(0, f.e), f.erwartet) << f.e.datumZeitText.toStdString();
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(LaendereinstellungTest, TheSettingsOfRealLocales)
{
    // The sample time for von comes from the platform clock.
    const QDateTime jetzt = platform::jetzt();
    struct Fall {
        QLocale locale;
        QString erwartet;
    } const faelle[] = {
        {QLocale(QLocale::German, QLocale::Germany), ""},
        {QLocale(QLocale::English, QLocale::UnitedStates), kKopf + kZahl + kDatum + kFuss},
        {QLocale(QLocale::German, QLocale::Switzerland), kKopf + kZahl + kFuss},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), kKopf + kDatum + kFuss},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(LaenderEinstellungPruefen(0, f.locale), f.erwartet) << f.locale.name().toStdString();
    // von reads the separators from the locale and formats the given time, so for German the third
    // character is the date's dot.
    const Laendereinstellung de = Laendereinstellung::von(QLocale(QLocale::German, QLocale::Germany), jetzt);
    EXPECT_EQ(de.dezimaltrenner, ",");
    EXPECT_EQ(de.gruppentrenner, ".");
    EXPECT_TRUE(de.datumAkzeptiert);
    EXPECT_EQ(de.datumZeitText.mid(2, 1), ".");
}

TEST_F(LaendereinstellungTest, NoStopsTheReminderAndYesKeepsIt)
{
    const Laendereinstellung us = einstellung(".", ",", "12/14/26 9:30 AM", false);
    const QString warnung = kKopf + kZahl + kDatum + kFuss + kFrage;

    // With Yes the warning is shown once, and the reminder setting stays unwritten.
    dialoge->knopf(platform::vbYes);
    EXPECT_EQ(LaenderEinstellungPruefen(1, us), warnung);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    EXPECT_EQ(dialoge->gezeigt[0].text, warnung);
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Ländereinstellung");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbYesNo | platform::vbCritical);
    EXPECT_EQ(platform::profilLesen(iniPfad(), "Allgemein", "LänderHinweis", "<fehlt>"), "<fehlt>");

    // No writes LänderHinweis=0 into [Allgemein] of the program's ini.
    dialoge->knopf(platform::vbNo);
    LaenderEinstellungPruefen(1, us);
    EXPECT_EQ(platform::profilLesen(iniPfad(), "Allgemein", "LänderHinweis", "<fehlt>"), "0");
    // The next start returns the same text but shows nothing.
    EXPECT_EQ(LaenderEinstellungPruefen(1, us), warnung);
    // There are still two dialogs in all, because the third call showed none.
    EXPECT_EQ(dialoge->gezeigt.size(), 2);
}

TEST_F(LaendereinstellungTest, RightSettingsShowNothing)
{
    EXPECT_EQ(LaenderEinstellungPruefen(1, einstellung(",", ".", "14.12.2026 09:30", true)), "");
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
    // The check of the user's own settings runs without failing, whatever they are.
    const QString eigene = LaenderEinstellungPruefen(0);
    EXPECT_TRUE(eigene.isEmpty() || eigene.startsWith(kKopf));
}
