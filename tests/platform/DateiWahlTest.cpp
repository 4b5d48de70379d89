// Qt's own choosers behind the platform seam, shown for real and read as a user
// sees them.

#include "platform/Dialogs.h"
#include "platform/gui/Gui.h"
#include "tests/support/DorvexTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

// Fixture whose helpers drive Qt's own file dialog from a timer while the test's call into the
// platform dialog waits in the dialog's modal loop.
class DateiWahlTest : public DorvexTest {
protected:
    // Runs the action on the chooser once it is open and has listed its folder.
    static void imWaehler(std::function<void(QFileDialog*)> aktion)
    {
        // The zero-delay timer is queued before the test calls the dialog, so it fires from inside
        // that dialog's modal event loop.
        QTimer::singleShot(0, [aktion] {
            QFileDialog* d = nullptr;
            // Polls up to 5000 ms for a QFileDialog to become the active modal widget; if none
            // appears, the action is skipped.
            QTest::qWaitFor([&d] { return (d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())); }, 5000);
            if (!d)
                return;
            aktion(d);
            // A dialog that the action left open is rejected, so the blocked call returns with no
            // value and the test goes on.
            if (d->isVisible())
                d->reject();
        });
    }
    // The names that the chooser's list shows, once it shows any.
    static QStringList gezeigt(QFileDialog* d)
    {
        auto* liste = d->findChild<QListView*>(QStringLiteral("listView"));
        QStringList namen;
        if (!liste)
            return namen;
        // The list fills asynchronously; after 5000 ms without rows, an empty list is returned.
        QTest::qWaitFor([&] { return liste->model()->rowCount(liste->rootIndex()) > 0; }, 5000);
        for (int i = 0; i < liste->model()->rowCount(liste->rootIndex()); ++i)
            namen << liste->model()->index(i, 0, liste->rootIndex()).data().toString();
        // Sorting is case-sensitive: "Unterordner" comes before "brief.txt" and "sicherung"
        // because 'U' sorts before lowercase letters.
        namen.sort();
        return namen;
    }
    static void filterWaehlen(QFileDialog* d, int index)
    {
        auto* auswahl = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // In this void helper, a failed ASSERT_TRUE returns only from the helper.
        ASSERT_TRUE(auswahl);
        auswahl->setCurrentIndex(index);
        // What a choice with the mouse signals.
        emit auswahl->activated(index);
        emit auswahl->textActivated(auswahl->itemText(index));
    }
};

TEST_F(DateiWahlTest, ProgrammeListsFoldersAndExecutablesAndAllesListsEverything)
{
    const QString ordner = root() + "/wahl";
    QDir().mkpath(ordner + "/Unterordner");
    schreibeDatei(ordner + "/sicherung", {"#!/bin/sh"});
    // The owner's execute bit is what puts "sicherung", unlike "brief.txt", under the "Programme"
    // filter.
    QFile::setPermissions(ordner + "/sicherung", QFile::permissions(ordner + "/sicherung") | QFileDevice::ExeOwner);
    schreibeDatei(ordner + "/brief.txt", {"Text"});
    platform::gui::installieren();

    QStringList programme, alles, wieder;
    imWaehler([&](QFileDialog* d) {
        programme = gezeigt(d);
        // Index 1 is "Alles (*)" and index 0 is "Programme (*)". Both patterns are "*", yet the
        // lists differ, so the filter is known by its place, not its pattern.
        filterWaehlen(d, 1);
        alles = gezeigt(d);
        filterWaehlen(d, 0);
        wieder = gezeigt(d);
    });
    EXPECT_FALSE(platform::dateiOeffnenDialog("Welches Programm soll ausgeführt werden?", ordner + "/",
                                              "Programme (*);;Alles (*);;Text (*.doc *.txt)")
                     .has_value());
    EXPECT_EQ(programme, QStringList({"Unterordner", "sicherung"}));
    EXPECT_EQ(alles, QStringList({"Unterordner", "brief.txt", "sicherung"}));
    EXPECT_EQ(wieder, programme);
}

TEST_F(DateiWahlTest, ASaveChooserForAFileThatIsAppendedToDoesNotAskAboutAnExistingFile)
{
    const QString datei = root() + "/Dorvex.pe$";
    schreibeDatei(datei, {"20261215"});
    platform::gui::installieren();
    // With asking on, the overwrite box appears and is answered No, so nothing is chosen. With
    // asking off, no box appears and the path is returned.
    for (const bool fragen : {true, false}) {
        bool gefragt = false;
        imWaehler([&](QFileDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(datei);
            // Queued before accept, so it runs inside the message box's modal loop if a box opens.
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    gefragt = true;
                    // No keeps the dialog open; imWaehler then rejects it.
                    box->done(QMessageBox::No);
                }
            });
            // As the user's Save button does.
            QMetaObject::invokeMethod(d, "accept", Qt::DirectConnection);
        });
        const auto gewaehlt =
            platform::dateiSpeichernDialog("Termin speichern unter", datei, "Terminsaustausch (*.pe$)", fragen);
        EXPECT_EQ(gefragt, fragen);
        EXPECT_EQ(gewaehlt.has_value(), !fragen);
        if (gewaehlt)
            EXPECT_EQ(*gewaehlt, datei);
    }
}
