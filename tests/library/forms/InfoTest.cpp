/*
 * Drives the about box Info through its public widgets and static helpers. It checks the window
 * title for each program name, the system-information text built from the ini file, data folder
 * and program files, the statistics shown on a double click, the ways of closing it, the emblem
 * and the painted heading. The fixture writes an ini file and a data file before each test. It
 * resets the display backend afterwards, because one test replaces it to fake a colour depth. Each
 * test builds its own Info after setting app name, ini keys or files, so every expectation holds
 * for a box built after those settings.
 */
#include "library/Ini.h"
#include "library/Statistik.h"
#include "library/Text.h"
#include "library/forms/Info.h"
#include "platform/Bildschirm.h"
#include "platform/Folders.h"
#include "store/DatenPfade.h"
#include "tests/support/DorvexTest.h"

#include <QFile>
#include <QFontMetricsF>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using library::Info;

class InfoTest : public DorvexTest {
protected:
    void SetUp() override
    {
        DorvexTest::SetUp();
        // The ini points DirData at the test's data folder and sets the user named in the first
        // information line; InformationText shows the folder is not used until
        // store::DatenPfadeSetzen runs.
        schreibeDatei(iniPfad(), {"[Dorvex]", "DirData=" + dataDir(), "[Allgemein]", "User=Zentrale"});
        schreibeDatei(dataDir() + "/Dorvex.DzD", {"..Kalvomir 99.090388"});
    }
    void TearDown() override
    {
        // Restores the default display backend, which TheHeadingIsPaintedInTheColoursOfTheDisplay
        // replaces; without this the faked colour depth would carry into later tests.
        platform::setBildschirmBackend({});
        DorvexTest::TearDown();
    }
    // Splits the read-only system text at newlines so tests compare it line by line.
    static QStringList zeilen(const Info& info) { return info.SysInfo->toPlainText().split('\n'); }
    // A program file of the running program, last changed on the day.
    void programmDatei(const QString& name, const QDate& tag)
    {
        QFile f(appDir() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.flush();
        // The box's release-date line is expected to show this modification day, so the content
        // only serves to make the file exist.
        ASSERT_TRUE(f.setFileTime(QDateTime(tag, QTime(10, 0)), QFileDevice::FileModificationTime));
    }
    // The number of pixels of exactly this colour in the band from the top.
    static int pixel(const QImage& bild, const QColor& farbe, int hoehe, QRect* umriss = nullptr)
    {
        int n = 0;
        QRect r;
        // Rows stop at hoehe or at the image's height, whichever is smaller, so passing
        // bild.height() scans the whole picture.
        for (int y = 0; y < hoehe && y < bild.height(); ++y) {
            for (int x = 0; x < bild.width(); ++x) {
                // rgb() drops alpha, so a match needs exactly the same red, green and blue values;
                // blended edge pixels do not count.
                if (bild.pixelColor(x, y).rgb() == farbe.rgb()) {
                    ++n;
                    // Uniting 1x1 rectangles grows the bounding box of all matches; with no match
                    // it stays a null QRect.
                    r |= QRect(x, y, 1, 1);
                }
            }
        }
        if (umriss)
            *umriss = r;
        return n;
    }
};

TEST_F(InfoTest, TitleAndNoticeOfEachProgram)
{
    const struct {
        const char* programm;
        const char* titel;
    } faelle[] = {
        {"Kalvomir", "Infos über Dorvex · Version 99.09.0388"},
        {"Dorvex", "Infos über Dorvex, Terminausgabe · Version 99.09.0388"},
        {"Tessubar", "Infos über Dorvex Memo · Version 99.09.0388"},
        {"Fimbrolt", "Infos über Dorvex Memo · Version 99.09.0388"},
    };
    for (const auto& f : faelle) {
        platform::setAppName(f.programm);
        Info info;
        EXPECT_EQ(info.windowTitle(), QString::fromUtf8(f.titel));
        EXPECT_EQ(info.CopyrightName->text(), "Copyright © 1996-2026\nMulvars Software, Alle Rechte vorbehalten");
        EXPECT_FALSE(info.CopyrightHinweis->text().isEmpty());
        EXPECT_TRUE(info.CopyrightHinweis->font().bold());
        EXPECT_EQ(info.befAbbrechen->text(), "Ok");
        EXPECT_TRUE(info.SysInfo->isReadOnly());
        EXPECT_EQ(info.size(), QSize(395, 298));
    }
    // A title set at the program's start holds.
    platform::setAppTitle("Dorvex (Schulung)");
    EXPECT_EQ(Info().windowTitle(), "Infos über Dorvex (Schulung) · Version 99.09.0388");
}

TEST_F(InfoTest, InformationText)
{
    // No data folder yet, as always in the memo program; no program file, no module pack.
    ASSERT_EQ(store::DatenOrdner(), "");
    {
        Info info;
        EXPECT_EQ(zeilen(info), QStringList({"Benutzername / Rechnerstation: Zentrale",
                                             "Ordner: " + appDir(),
                                             "Modul-Paket: Installiert ist ? und benötigt wird e",
                                             "Version 32-Bit 99.09.0388"}));
    }

    // A "~" in the folder's name stays in its line, and the path keeps its case.
    const QString daten = root() + "/dorvex-Daten~2";
    schreibeDatei(daten + "/Dorvex.DzD", {"..Kalvomir 99.090388"});
    // DirData is replaced and then applied by DatenPfadeSetzen, which turns the second line into
    // "Daten-Ordner:" with the new path.
    library::IniSchreiben("", "", "DirData", daten);
    store::DatenPfadeSetzen();
    // ModulPaket32 names the installed pack shown before "und benötigt wird".
    library::IniSchreiben("", "Allgemein", "ModulPaket32", "d");
    // Two program files with different days: the default program's file supplies the release date
    // here, and after setAppName("Dorvex") the dorvex file does, although both are named in lower
    // case.
    programmDatei("kalvomir", QDate(2025, 5, 3));
    programmDatei("dorvex", QDate(2024, 1, 2));
    Info info;
    EXPECT_EQ(zeilen(info), QStringList({"Benutzername / Rechnerstation: Zentrale",
                                         "Daten-Ordner: " + daten,
                                         "Modul-Paket: Installiert ist d und benötigt wird e",
                                         "Version 32-Bit 99.09.0388", "Freigabe-Datum: 03.05.2025"}));
    // The date is that of the running program's own file.
    platform::setAppName("Dorvex");
    EXPECT_EQ(zeilen(Info()).last(), "Freigabe-Datum: 02.01.2024");
    // Building both boxes, including the one without a program file, raised no message box.
    EXPECT_TRUE(dialoge->gezeigt.isEmpty());
}

TEST_F(InfoTest, ADoubleClickOnTheNoticeShowsTheStatistics)
{
    // The file is rewritten whole, so the DirData from SetUp is gone; only the statistics keys and
    // the user remain.
    schreibeDatei(iniPfad(), {"[Dorvex]", "Stat_Starts=13", "Stat_StartFirst=04.12.2026", "Stat_RunMinutes=120",
                              "[Allgemein]", "User=Zentrale"});
    platform::setAppName("Dorvex");
    Info info;
    info.show();
    // The box is shown first so the double click reaches the notice label.
    QTest::mouseDClick(info.CopyrightHinweis, Qt::LeftButton);
    ASSERT_EQ(dialoge->gezeigt.size(), 1);
    // The message text is exactly what StatistikAnzeigen(0) returns, and the about box stays open
    // behind it.
    EXPECT_EQ(dialoge->gezeigt[0].text, library::StatistikAnzeigen(0));
    EXPECT_TRUE(dialoge->gezeigt[0].text.contains("Seit dem 04.12.2026 wurde das Programm auf diesem Rechner 13 mal"));
    EXPECT_EQ(dialoge->gezeigt[0].titel, "Dorvex, Terminausgabe, Anwender-Statistik");
    EXPECT_EQ(dialoge->gezeigt[0].stil, platform::vbInformation | platform::vbOKOnly);
    EXPECT_TRUE(info.isVisible());

    // A double click elsewhere shows nothing.
    QTest::mouseDClick(info.CopyrightName, Qt::LeftButton);
    EXPECT_EQ(dialoge->gezeigt.size(), 1);
}

TEST_F(InfoTest, EveryWayOutHidesTheBoxWithoutUnloadingIt)
{
    const struct {
        const char* weg;
        std::function<void(Info&)> tun;
    } wege[] = {
        {"Ok", [](Info& i) { QTest::mouseClick(i.befAbbrechen, Qt::LeftButton); }},
        // Keys reach the box before the control that has the focus.
        {"Space", [](Info& i) { QTest::keyClick(i.SysInfo, Qt::Key_Space); }},
        {"Escape", [](Info& i) { QTest::keyClick(i.SysInfo, Qt::Key_Escape); }},
        {"Enter", [](Info& i) { QTest::keyClick(i.SysInfo, Qt::Key_Return); }},
        {"Enter on the keypad", [](Info& i) { QTest::keyClick(i.befAbbrechen, Qt::Key_Enter); }},
        {"close box", [](Info& i) { i.close(); }},
    };
    for (const auto& w : wege) {
        // QPointer turns null if the box deletes itself, which is how the test tells hiding apart
        // from unloading.
        QPointer<Info> info = new Info;
        bool offenNachAnderenTasten = false;
        // The timer fires inside exec(), once the modal loop runs; Down and A go first to show
        // that ordinary keys leave the box open.
        QTimer::singleShot(0, info, [&] {
            QTest::keyClick(info->SysInfo, Qt::Key_Down);
            QTest::keyClick(info->SysInfo, Qt::Key_A);
            offenNachAnderenTasten = info->isVisible();
            w.tun(*info);
            if (info->isVisible()) {
                ADD_FAILURE() << w.weg << ": the box is still open";
                // done(0) ends exec() so a failing case does not hang the loop.
                info->done(0);
            }
        });
        info->exec();
        // Flushes any deleteLater the closing may have queued; only after this would a
        // self-deleting box have cleared the QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(info.isNull()) << w.weg;
        EXPECT_FALSE(info->isVisible()) << w.weg;
        EXPECT_TRUE(offenNachAnderenTasten) << w.weg;
        // The box is still alive by this point, so the test frees it itself.
        delete info;
    }
}

TEST_F(InfoTest, InfoZeigenShowsTheBoxModallyAndUnloadsIt)
{
    QPointer<Info> gezeigt;
    bool modal = false;
    // activeModalWidget is read inside the modal loop that InfoZeigen starts; isModal with a null
    // parent shows it as a modal top-level window.
    QTimer::singleShot(0, [&] {
        gezeigt = qobject_cast<Info*>(QApplication::activeModalWidget());
        modal = gezeigt && gezeigt->isModal() && gezeigt->parentWidget() == nullptr;
        if (gezeigt)
            gezeigt->befAbbrechen->click();
    });
    Info::InfoZeigen();
    EXPECT_TRUE(modal);
    // After InfoZeigen returns, the box is already deleted, unlike after a plain exec().
    EXPECT_TRUE(gezeigt.isNull());
}

TEST_F(InfoTest, TheEmblemIsTheMainWindowsIcon)
{
    QPixmap rot(32, 32);
    rot.fill(Qt::red);
    // The main window with a red icon exists while Info is built, and the emblem's centre pixel is
    // expected to be that red.
    QMainWindow haupt;
    haupt.setWindowIcon(QIcon(rot));
    Info info;
    const QImage emblem = info.Emblem->pixmap().toImage();
    ASSERT_FALSE(emblem.isNull());
    EXPECT_EQ(emblem.pixelColor(emblem.width() / 2, emblem.height() / 2), QColor(Qt::red));
    // The emblem keeps a fixed 33x33 square at (16, 24), whatever the icon's own 32x32 size.
    EXPECT_EQ(info.Emblem->geometry(), QRect(16, 24, 33, 33));
}

TEST_F(InfoTest, TheHeadingFillsTheWidthUpTo45Points)
{
    QWidget geraet;
    QFont basis("Arial");
    basis.setBold(true);
    basis.setPointSizeF(30);
    const int breite = 395;  // 5925 twips; the text gets the width less 1800 twips (120 pixels)
    // A single letter and a short word would fit far above 45 points, so both stop at the cap.
    EXPECT_DOUBLE_EQ(library::UeberschriftSchrift(basis, "D", breite, &geraet).pointSizeF(), 45);
    EXPECT_DOUBLE_EQ(library::UeberschriftSchrift(basis, "Dorv", breite, &geraet).pointSizeF(), 45);
    const QString lang = "Dorvex 99 Dorvex 99 Dorvex 99";
    const QFont klein = library::UeberschriftSchrift(basis, lang, breite, &geraet);
    // The long heading has to shrink below the 30-point base to fit into 395 − 120 = 275 pixels.
    EXPECT_LT(klein.pointSizeF(), 30);
    EXPECT_TRUE(klein.bold());
    // Glyph widths do not grow quite in step with the size.
    EXPECT_NEAR(QFontMetricsF(klein, &geraet).horizontalAdvance(lang), breite - 120, 14);
}

TEST_F(InfoTest, TheHeadingIsPaintedInTheColoursOfTheDisplay)
{
    const struct {
        int bits;
        QColor farbe, schatten, fremd;
    } faelle[] = {
        {24, QColor(252, 136, 48), QColor(80, 80, 80), QColor(255, 0, 0)},
        {8, QColor(255, 0, 0), QColor(128, 128, 128), QColor(252, 136, 48)},
    };
    for (const auto& f : faelle) {
        // Only the third backend member, the colour depth, is supplied; the others stay default.
        platform::setBildschirmBackend({{}, {}, [&f]() -> std::optional<int> { return f.bits; }});
        Info info;
        EXPECT_EQ(info.ueberschrift().text, "Dorvex 99");
        EXPECT_LE(info.ueberschrift().schrift.pointSizeF(), 45);
        const QImage bild = info.grab().toImage();
        QRect text, schatten;
        // Only the top 80 pixels (1200 twips at 15 twips per pixel) are searched, and more than
        // 200 text and 20 shadow pixels show both were painted there.
        EXPECT_GT(pixel(bild, f.farbe, 80, &text), 200) << f.bits;
        EXPECT_GT(pixel(bild, f.schatten, 80, &schatten), 20) << f.bits;
        // The other depth's text colour must not appear anywhere in the grab, so the two colour
        // sets never mix.
        EXPECT_EQ(pixel(bild, f.fremd, bild.height()), 0) << f.bits;
        // Centred in the top 1200 twips, the shadow 2 pixels to the right and below.
        EXPECT_NEAR(text.left(), bild.width() - 1 - text.right(), 6) << f.bits;
        EXPECT_GE(text.top(), 0);
        EXPECT_LE(text.bottom(), 80);
        EXPECT_NEAR(schatten.right() - text.right(), 2, 1) << f.bits;
        EXPECT_NEAR(schatten.bottom() - text.bottom(), 2, 1) << f.bits;
    }
}
