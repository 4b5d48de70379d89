/*
 * Checks qtTexteLaden, which loads Qt's German catalogues and returns the translators it
 * installed. The fixture removes and deletes them in TearDown, so each test starts with Qt's
 * English texts. One test checks that shortcuts and dialog strings turn German; the other checks
 * that a missing directory or a damaged catalogue loads nothing.
 */
#include "platform/gui/QtTexte.h"
#include "tests/support/DorvexTest.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QTranslator>

class QtTexteTest : public DorvexTest {
protected:
    void TearDown() override
    {
        for (QTranslator* t : geladen) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        geladen.clear();
        DorvexTest::TearDown();
    }

    // The native text of Ctrl+Z is the probe: it reads "Ctrl+Z" untranslated and "Strg+Z" once the
    // German catalogue is active.
    static QString menueKuerzel() { return QKeySequence(Qt::CTRL | Qt::Key_Z).toString(QKeySequence::NativeText); }

    QList<QTranslator*> geladen;
};

TEST_F(QtTexteTest, QtsDialogsButtonsAndShortcutsSpeakGerman)
{
    // Asserting the English text first proves that the later change comes from this load.
    ASSERT_EQ(menueKuerzel(), "Ctrl+Z");
    geladen = platform::gui::qtTexteLaden();
    EXPECT_FALSE(geladen.isEmpty()) << "Qt's German catalogues are not installed";
    EXPECT_EQ(menueKuerzel(), "Strg+Z");
    const struct {
        const char* kontext;
        const char* englisch;
    } texte[] = {
        {"QFileDialog", "Look in:"}, {"QFileDialog", "File &name:"}, {"QFileDialog", "&Open"},
        {"QFontDialog", "Select Font"}, {"QColorDialog", "Select Color"}, {"QPlatformTheme", "Cancel"},
        {"QWidgetTextControl", "&Copy"}, {"QLineEdit", "&Paste"},
    };
    for (const auto& t : texte) {
        const QString deutsch = QCoreApplication::translate(t.kontext, t.englisch);
        // Each sample only has to differ from its English source; one exact translation is checked
        // below.
        EXPECT_NE(deutsch, QString::fromLatin1(t.englisch)) << t.kontext << " " << t.englisch;
    }
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
}

TEST_F(QtTexteTest, WithoutTheCataloguesTheTextsStayAsTheyAre)
{
    geladen = platform::gui::qtTexteLaden(root() + "/fehlt");
    EXPECT_TRUE(geladen.isEmpty());
    EXPECT_EQ(menueKuerzel(), "Ctrl+Z");

    // A damaged catalogue is passed over as well.
    schreibeDatei(root() + "/kaputt/qtbase_de.qm", {"kein Katalog"});
    geladen = platform::gui::qtTexteLaden(root() + "/kaputt");
    EXPECT_TRUE(geladen.isEmpty());
    EXPECT_EQ(menueKuerzel(), "Ctrl+Z");
}
