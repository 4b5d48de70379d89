// The notes on a really full disk (a small tmpfs as the data folder).

#include "dialogs/Notizen.h"

#include "store/DatenPfade.h"

#include "tests/mainwin/MainFixture.h"
#include "tests/support/KleinerDatentraeger.h"

#include <QListWidget>

#include <utility>

// The small disk replaces the data folder before the data paths are set, so the notes file and its
// lock are created on it.
class NotizenVollerDatentraegerTest : public MainFixture {};

TEST_F(NotizenVollerDatentraegerTest, NotesAreKeptAndTheCauseIsTold)
{
    KleinerDatentraeger platte(dataDir());
    EINHAENGUNG_PRUEFEN(platte);
    store::DatenPfadeSetzen();
    const QString notizen = dataDir() + "/Dorvex.Txt";
    QStringList alt;
    // Forty notes of 109 characters each ("Notiz 00 " plus 100 dashes) come to more than 4 KB with
    // their line ends. The rewritten file therefore cannot fit in the 4096 bytes left free in the
    // second case.
    for (int i = 0; i < 40; ++i)
        alt << QString("Notiz %1 ").arg(i, 2, 10, QLatin1Char('0')) + QString(100, QLatin1Char('-'));
    schreibeDatei(notizen, alt);
    const QByteArray vorher = leseBytes(notizen);

    // No room at all, not even for the notes' first lock; room for the lock and a part of
    // the file only.
    const QString ohneSperre = "Die Sperre »" + dataDir()
                               + "/.Dorvex.Txt.lock«, die jedes Programm vor dem Schreiben nimmt, kann nicht angelegt "
                                 "werden. Ohne sie wird »"
                               + notizen + "« nicht geschrieben.";
    // With 0 bytes free even the lock file cannot be created, so the message names the lock. With
    // 4096 bytes free the lock fits but the whole notes file does not, so the message names the
    // notes file.
    for (const auto& [frei, ursache] : {std::pair{qint64(0), ohneSperre}, {qint64(4096), notizen}}) {
        SCOPED_TRACE(frei);
        platte.fuellen(frei);
        dialoge->leeren();
        // Cancel answers the retry question, so the window closes without a second attempt and
        // exactly one message is shown.
        dialoge->knopf(platform::vbCancel);
        {
            dialogs::Notizen n;
            n.Text->setText("neu");
            n.BefAufnehmen_Click();
            n.BefAbbruch_Click();
        }
        ASSERT_EQ(dialoge->gezeigt.size(), 1);
        EXPECT_EQ(dialoge->gezeigt[0].text,
                  "Die Notizen konnten nicht gespeichert werden: Datenträger voll: " + ursache
                      + "\r\nDie Notiz-Datei bleibt, wie sie war. Wiederholen Sie das Speichern, wenn die Ursache "
                        "behoben ist, oder schließen Sie ohne zu speichern.");
        EXPECT_EQ(leseBytes(notizen), vorher);
        // Freeing the disk here lets the next case set its own free room from an empty disk.
        platte.leeren();
    }
}
