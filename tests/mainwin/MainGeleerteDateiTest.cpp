// The appointment file emptied by another program (an editor's empty buffer, a tool that
// cut it) while a window that saved a record into it is open: that record must stay in a
// file, whatever the window's next save or look meets.

#include "tests/mainwin/MainFixture.h"

using namespace kalvomir;

class MainGeleerteDateiTest : public MainGuiFixture {
protected:
    QString sicherung() const { return dataDir() + "/Dorvex.BAK"; }
    // What the data file and its backup hold together.
    QStringList inDateien() const
    {
        QStringList alle = leseDatei(datei());
        if (QFileInfo::exists(sicherung()))
            alle += leseDatei(sicherung());
        return alle;
    }
    // A new record typed and saved with Ctrl+S: returns it.
    QString neuenSatzSpeichern(Main& w)
    {
        const QStringList vorher = w.ListeTermine();
        QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        for (const QString& s : w.ListeTermine()) {
            if (!vorher.contains(s))
                return s;
        }
        return {};
    }
};

// The file is emptied right after the save, before the window's next look (30 s) has seen
// it. The next save by hand, or the close, must write the list again: the backup holds the
// version before the record, so otherwise no file holds it.
TEST_F(MainGeleerteDateiTest, ASaveRightAfterTheFileWasEmptiedWritesTheListAgain)
{
    const QString a = satz("05.01.2027", "a"), b = satz("06.01.2027", "b");
    struct Fall {
        const char* name;
        QByteArray leer;
        store::SpeicherAnlass anlass;
    } const faelle[] = {
        {"0 bytes, Ctrl+S", "", store::SpeicherAnlass::Befehl},
        {"a line break, Ctrl+S", "\r\n", store::SpeicherAnlass::Befehl},
        {"0 bytes, close", "", store::SpeicherAnlass::Schliessen},
        {"a line break, close", "\r\n", store::SpeicherAnlass::Schliessen},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QFile::remove(sicherung());
        termineSchreiben({a, b});
        auto& w = starten();
        const QString neu = neuenSatzSpeichern(w);
        ASSERT_FALSE(neu.isEmpty());
        ASSERT_TRUE(leseDatei(datei()).contains(neu));
        ASSERT_FALSE(leseDatei(sicherung()).contains(neu));

        schreibeBytes(datei(), f.leer);
        dialoge->leeren();
        w.PulSpeichern_Click(f.anlass);
        EXPECT_TRUE(inDateien().contains(neu)) << inDateien().join('|').toStdString();
        fenster.reset();
        library::InstanzFreigeben();
    }
}

// The window's look told the user that the file is empty and that "this window keeps its
// records; save and they are in the file again". Before he does, a colleague's station
// writes over the empty file what it has (here: the backup's records and one of its own).
// The window's next look must not drop the record that only it holds.
TEST_F(MainGeleerteDateiTest, AColleaguesSaveOverTheEmptiedFileDropsNoRecordOfTheWindow)
{
    const QString a = satz("05.01.2027", "a"), b = satz("06.01.2027", "b"), d = satz("08.01.2027", "von dort");
    termineSchreiben({a, b});
    auto& w = starten();
    const QString neu = neuenSatzSpeichern(w);
    ASSERT_FALSE(neu.isEmpty());
    ASSERT_EQ(leseDatei(sicherung()), (QStringList{kKopf, a, b}));

    schreibeBytes(datei(), "");
    dialoge->leeren();
    w.anderswoGespeichertZeigen();
    ASSERT_EQ(gezeigtMit("ist leer"), 1) << dialoge->meldungen().join('|').toStdString();
    ASSERT_TRUE(w.ListeTermine().contains(neu));

    // The colleague's save over the empty file (it took the backup's records at its start).
    termineSchreiben({a, b, d});
    w.anderswoGespeichertZeigen();
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    const QStringList alle = inDateien() + w.ListeTermine();
    EXPECT_TRUE(inDateien().contains(neu)) << "file and backup: " << inDateien().join('|').toStdString()
                                           << "; window: " << w.ListeTermine().join('|').toStdString();
    EXPECT_TRUE(alle.contains(d));
}
