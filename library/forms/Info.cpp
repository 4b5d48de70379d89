/*
 * Builds the about box. The constructor places its controls at fixed twip positions and then calls
 * Form_Load, which fills the caption, icon, heading, rights notice and system lines, each in its
 * own Fehlerfalle::still step. The heading is no control: Form_Load computes its text, font,
 * position and colours into m_ueberschrift, and paintEvent draws it through UeberschriftZeichnen.
 * Keys reach Form_KeyPress through keyPressEvent and through the event filter on the controls. The
 * Ok button, the keys, reject and the close box all end in befAbbrechen_Click, which finishes the
 * modal run as accepted.
 */
#include "library/forms/Info.h"

#include "library/Benutzer.h"
#include "library/Dateien.h"
#include "library/Fehlerfalle.h"
#include "library/IniSchluessel.h"
#include "library/Programmangaben.h"
#include "library/Statistik.h"
#include "library/SystemInfo.h"
#include "library/Text.h"
#include "library/Version.h"
#include "library/gui/Steuerelemente.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/gui/Gui.h"
#include "store/DatenPfade.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace library {

namespace {

using library::gui::Benannt;
using platform::gui::twips;

// The height in twips of the band at the top in which the heading is centred vertically.
constexpr int kHoeheUeberschrift = 1200;

// The icon of the program's main window, else the application's.
QIcon hauptfensterSymbol()
{
    // The icon comes from the first top-level window that is a QMainWindow.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(w))
            return w->windowIcon();
    }
    return QApplication::windowIcon();
}

// The character code of Space, Escape and Enter; 0 for any other key.
int tastenCode(const QKeyEvent* ereignis)
{
    // Maps keys onto the character codes that Form_KeyPress tests.
    switch (ereignis->key()) {
    case Qt::Key_Space: return 32;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    default: return 0;
    }
}

QString mitZeilenumbruechen(QString text)
{
    // Turns each "\r\n" pair into a single "\n", so each pair becomes exactly one line break in a
    // label.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

QFont UeberschriftSchrift(const QFont& basis, const QString& text, int breite, const QPaintDevice* geraet, int rand,
                          qreal hoechstens)
{
    QFont schrift = basis;
    const qreal textBreite = QFontMetricsF(basis, geraet).horizontalAdvance(text);
    // A text of no width keeps the base font and avoids a division by zero.
    if (textBreite <= 0)
        return schrift;
    // The size scales with the room left for the text. If twips(1800) were 120 pixels, a width of
    // 400, a base of 30 pt and a text 560 pixels wide would give (400 - 120) * 30 / 560 = 15 pt.
    // The result is capped at hoechstens and kept at 1 pt or more.
    qreal groesse = (breite - twips(rand)) * basis.pointSizeF() / textBreite;
    if (groesse > hoechstens)
        groesse = hoechstens;
    schrift.setPointSizeF(qMax<qreal>(groesse, 1));
    return schrift;
}

Info::Info(QWidget* besitzer) : QDialog(besitzer)
{
    setObjectName(QStringLiteral("Info"));
    setWindowTitle(QStringLiteral("Programm-Informationen"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(twips(5925), twips(4470));

    m_formSchrift = QFont(QStringLiteral("Arial"));
    m_formSchrift.setStyleHint(QFont::SansSerif);
    m_formSchrift.setBold(true);
    m_formSchrift.setPointSizeF(30);

    Emblem = Benannt<QLabel>(this, QStringLiteral("Emblem"));
    Emblem->setGeometry(twips(240), twips(360), twips(495), twips(495));
    Emblem->setAlignment(Qt::AlignCenter);

    Frame1 = Benannt<QFrame>(this, QStringLiteral("Frame1"));
    Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Frame1->setGeometry(twips(120), twips(1080), twips(5655), twips(2175));

    CopyrightName = Benannt<QLabel>(Frame1, QStringLiteral("CopyrightName"));
    CopyrightName->setGeometry(twips(120), twips(360), twips(5415), twips(975));
    CopyrightName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    CopyrightName->setWordWrap(true);

    CopyrightHinweis = Benannt<QLabel>(Frame1, QStringLiteral("CopyrightHinweis"));
    CopyrightHinweis->setGeometry(twips(240), twips(1440), twips(5175), twips(615));
    CopyrightHinweis->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    CopyrightHinweis->setWordWrap(true);
    QFont fett = CopyrightHinweis->font();
    fett.setBold(true);
    CopyrightHinweis->setFont(fett);
    CopyrightHinweis->setToolTip(QStringLiteral("Doppelklick zeigt die Anwender-Statistik dieses Rechners"));
    CopyrightHinweis->installEventFilter(this);

    SysInfo = Benannt<QPlainTextEdit>(this, QStringLiteral("SysInfo"));
    SysInfo->setGeometry(twips(2040), twips(3480), twips(3735), twips(810));
    SysInfo->setReadOnly(true);
    SysInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SysInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SysInfo->installEventFilter(this);

    befAbbrechen = Benannt<QPushButton>(this, QStringLiteral("befAbbrechen"), QStringLiteral("Ok"));
    befAbbrechen->setGeometry(twips(120), twips(3960), twips(1695), twips(375));
    befAbbrechen->setDefault(true);
    befAbbrechen->installEventFilter(this);
    connect(befAbbrechen, &QPushButton::clicked, this, &Info::befAbbrechen_Click);

    // Centres the box in the free area of the primary screen.
    if (const QScreen* bildschirm = QGuiApplication::primaryScreen())
        move(bildschirm->availableGeometry().center() - rect().center());

    // Runs in the constructor, so the box is filled before InfoZeigen calls exec.
    Form_Load();
}

void Info::InfoZeigen()
{
    // A stack object without an owner: it is destroyed as soon as exec returns.
    Info info;
    info.exec();
}

void Info::Form_Load()
{
    const QString version = VersionAnzeige();
    Fehlerfalle::still([&] { setWindowTitle(QStringLiteral("Infos über ") + ProgrammTitel() + QStringLiteral(" · Version ") + version); });
    Fehlerfalle::still([&] {
        // Falls back to the style's information icon when neither the main window nor the
        // application has one.
        QIcon symbol = hauptfensterSymbol();
        if (symbol.isNull())
            symbol = style()->standardIcon(QStyle::SP_MessageBoxInformation);
        setWindowIcon(symbol);
        Emblem->setPixmap(symbol.pixmap(Emblem->size()));
    });
    Fehlerfalle::still([&] {
        Ueberschrift u;
        u.text = QStringLiteral("Dorvex ") + QString::number(VersionHaupt);
        // The font is fitted to the dialog width. The position centres the text horizontally, and
        // vertically within the band of kHoeheUeberschrift twips. Example: width 400 and a text
        // 250 wide give x = 75.
        u.schrift = UeberschriftSchrift(m_formSchrift, u.text, width(), this);
        const QFontMetricsF masse(u.schrift, this);
        u.position = QPointF((width() - masse.horizontalAdvance(u.text)) / 2, (twips(kHoeheUeberschrift) - masse.height()) / 2);
        // With more than 256 colours the heading is orange on a dark grey shadow; otherwise it is
        // pure red on middle grey.
        const bool vieleFarben = FarbAnzahl() > 256;
        u.schatten = vieleFarben ? QColor(80, 80, 80) : QColor(128, 128, 128);
        u.farbe = vieleFarben ? QColor(252, 136, 48) : QColor(255, 0, 0);
        m_ueberschrift = u;
    });
    Fehlerfalle::still([&] {
        const QString hinweis = Urheberhinweis;
        const qsizetype komma = hinweis.indexOf(QStringLiteral(", "));
        // Only the first ", " becomes a line break: "A, B, C" gives "A", then "B, C".
        const QString zeilen = komma < 0 ? hinweis : hinweis.left(komma) + QStringLiteral("\r\n") + hinweis.mid(komma + 2);
        CopyrightName->setText(mitZeilenumbruechen(CopyrightText(zeilen)));
    });
    Fehlerfalle::still([&] {
        CopyrightHinweis->setText(
            QStringLiteral("Kostenlos für den privaten Gebrauch. Weitergabe nur unverändert und ohne Gewähr."));
    });
    Fehlerfalle::still([&] { SysInfo->setPlainText(sysInfoText()); });
}

QString Info::sysInfoText() const
{
    // Joined by line breaks directly: a "~" in a folder or user name stays as it is.
    QStringList zeilen;
    Fehlerfalle::still([&] {
        const QString name = BenutzerNameErmitteln();
        // An empty user name adds no line.
        if (!name.isEmpty())
            zeilen << QStringLiteral("Benutzername / Rechnerstation: ") + name;
    });
    Fehlerfalle::still([&] {
        const QString daten = store::DatenOrdner();
        // A path is shown as it is: in another case it would name another folder.
        zeilen << (daten.isEmpty() ? QStringLiteral("Ordner: ") + ProgrammOrdner()
                                   : QStringLiteral("Daten-Ordner: ") + daten);
    });
    Fehlerfalle::still([&] {
        zeilen << QStringLiteral("Modul-Paket: Installiert ist ") + IniLesen(ini::ModulPaket32)
                      + QStringLiteral(" und benötigt wird ") + QStringLiteral("e");
    });
    zeilen << QStringLiteral("Version 32-Bit ") + VersionAnzeige();
    Fehlerfalle::still([&] {
        // The release date is the last modification date of the program file; the line is left out
        // when the file does not exist.
        const QString datei = ProgrammOrdner() + QLatin1Char('/') + platform::programmDatei(platform::appName());
        if (DateiExistiert(datei))
            zeilen << QStringLiteral("Freigabe-Datum: ")
                          + QFileInfo(datei).lastModified().date().toString(QStringLiteral("dd.MM.yyyy"));
    });
    return zeilen.join(QLatin1Char('\n'));
}

void Info::befAbbrechen_Click()
{
    // Every way of closing ends here, so the box always finishes as accepted.
    done(QDialog::Accepted);
}

void Info::CopyrightHinweis_DblClick()
{
    platform::MsgBox(StatistikAnzeigen(0), platform::vbInformation | platform::vbOKOnly,
                     ProgrammTitel() + QStringLiteral(", Anwender-Statistik"));
}

bool Info::Form_KeyPress(int taste)
{
    // Any other key goes on to normal handling or to the control.
    if (taste != 32 && taste != 27 && taste != 13)
        return false;
    befAbbrechen_Click();
    return true;
}

void Info::Form_QueryUnload(QCloseEvent* ereignis)
{
    // The close box acts as "Ok": the box is hidden, not unloaded.
    ereignis->ignore();
    // A close event that reaches a box already hidden does nothing more.
    if (isVisible())
        befAbbrechen_Click();
}

void Info::paintEvent(QPaintEvent* ereignis)
{
    // The base painting comes first, so the heading lies on top of the background.
    QDialog::paintEvent(ereignis);
    const Ueberschrift& u = m_ueberschrift;
    // Until Form_Load's heading step has stored a text, nothing is painted.
    if (u.text.isEmpty())
        return;
    QPainter maler(this);
    UeberschriftZeichnen(maler, u);
}

void UeberschriftZeichnen(QPainter& maler, const Info::Ueberschrift& u)
{
    maler.setFont(u.schrift);
    // drawText places text by its baseline. Adding the ascent makes position the top left corner.
    const QPointF grundlinie(0, QFontMetricsF(u.schrift, maler.device()).ascent());
    maler.setPen(u.schatten);
    maler.drawText(u.position + grundlinie, u.text);
    maler.setPen(u.farbe);
    maler.drawText(u.position + grundlinie - QPointF(2, 2), u.text);
}

void Info::closeEvent(QCloseEvent* ereignis)
{
    Form_QueryUnload(ereignis);
}

// Escape and other rejects also end as accepted.
void Info::reject()
{
    befAbbrechen_Click();
}

void Info::keyPressEvent(QKeyEvent* ereignis)
{
    // Keys that Form_KeyPress does not use get QDialog's handling.
    if (!Form_KeyPress(tastenCode(ereignis)))
        QDialog::keyPressEvent(ereignis);
}

bool Info::eventFilter(QObject* objekt, QEvent* ereignis)
{
    // Keys reach the box before the control that has the focus.
    if (ereignis->type() == QEvent::KeyPress)
        return Form_KeyPress(tastenCode(static_cast<QKeyEvent*>(ereignis)));
    // All other events, including double clicks on other controls, go on normally.
    if (objekt == CopyrightHinweis && ereignis->type() == QEvent::MouseButtonDblClick) {
        CopyrightHinweis_DblClick();
        return true;
    }
    return QDialog::eventFilter(objekt, ereignis);
}

}  // namespace library
