#include "platform/gui/Gui.h"

#include "platform/Bildschirm.h"
#include "platform/Hilfe.h"
#include "platform/Keys.h"
#include "platform/Process.h"
#include "platform/Sound.h"
#include "platform/gui/StatusPanel.h"
#include "platform/gui/WaveSpieler.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLibrary>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QUrl>

#ifdef DORVEX_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace platform::gui {

namespace {

QMessageBox::Icon symbol(int stil)
{
    switch (symbolVon(stil)) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int meldungZeigen(const DialogAnfrage& a)
{
    // Texts break lines with CR LF, a lone CR or LF; the label knows only LF.
    QString text = a.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(symbol(a.stil), a.titel, text, QMessageBox::NoButton, QApplication::activeWindow());
    struct Knopf {
        int antwort;
        const char* text;
        QMessageBox::ButtonRole rolle;
    };
    static const QList<QList<Knopf>> saetze = {
        {{vbOK, "OK", QMessageBox::AcceptRole}},
        {{vbOK, "OK", QMessageBox::AcceptRole}, {vbCancel, "Abbrechen", QMessageBox::RejectRole}},
        {{vbAbort, "Abbrechen", QMessageBox::RejectRole}, {vbRetry, "Wiederholen", QMessageBox::AcceptRole},
         {vbIgnore, "Ignorieren", QMessageBox::AcceptRole}},
        {{vbYes, "Ja", QMessageBox::YesRole}, {vbNo, "Nein", QMessageBox::NoRole},
         {vbCancel, "Abbrechen", QMessageBox::RejectRole}},
        {{vbYes, "Ja", QMessageBox::YesRole}, {vbNo, "Nein", QMessageBox::NoRole}},
        {{vbRetry, "Wiederholen", QMessageBox::AcceptRole}, {vbCancel, "Abbrechen", QMessageBox::RejectRole}},
    };
    const int satz = knoepfeVon(a.stil) > 5 ? 0 : knoepfeVon(a.stil);
    QHash<QAbstractButton*, int> antworten;
    const int vorgabe = vorgabeKnopf(a.stil);
    for (const Knopf& k : saetze[satz]) {
        QPushButton* b = box.addButton(QString::fromUtf8(k.text), k.rolle);
        antworten.insert(b, k.antwort);
        if (k.antwort == vorgabe)
            box.setDefaultButton(b);
        if (k.antwort == vbCancel || (satz == 0 && k.antwort == vbOK))
            box.setEscapeButton(b);
    }
    QPushButton* hilfe = nullptr;
    if (a.stil & vbMsgBoxHelpButton)
        hilfe = box.addButton(QStringLiteral("Hilfe"), QMessageBox::HelpRole);
    // The Help button opens the help and leaves the box open.
    for (;;) {
        box.exec();
        if (!hilfe || box.clickedButton() != hilfe)
            break;
        hilfeOeffnen(a.hilfeDatei, a.hilfeKontext);
    }
    return antworten.value(box.clickedButton(), satz == 4 ? vbNo : vbCancel);
}

void hinweisZeigen(const DialogAnfrage& a)
{
    QString text = a.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // No parent: the window that was active may be a dialog that closes before the
    // notice is read.
    auto* box = new QMessageBox(symbol(a.stil), a.titel, text, QMessageBox::NoButton);
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    box->raise();
}

// A filter whose first choice is "Programme" lists the executable files under it:
// programs have no extension here. The other choices filter by name as given.
QString dateiOeffnen(QWidget* eltern, const DialogAnfrage& a)
{
    if (!a.filter.startsWith(QLatin1String("Programme")))
        return QFileDialog::getOpenFileName(eltern, a.titel, a.vorgabe, a.filter);
    QFileDialog dialog(eltern, a.titel, a.vorgabe, a.filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto filtern = [&dialog](const QString& wahl) {
        QDir::Filters f = QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot;
        if (wahl.startsWith(QLatin1String("Programme")))
            f |= QDir::Executable;
        dialog.setFilter(f);
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, filtern);
    filtern(a.filter);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

DialogAntwort zeigen(const DialogAnfrage& a)
{
    DialogAntwort r;
    QWidget* eltern = QApplication::activeWindow();
    switch (a.art) {
    case DialogAnfrage::Meldung:
        r.knopf = meldungZeigen(a);
        break;
    case DialogAnfrage::Hinweis:
        hinweisZeigen(a);
        break;
    case DialogAnfrage::Eingabe: {
        bool ok = false;
        r.text = QInputDialog::getText(eltern, a.titel, a.text, QLineEdit::Normal, a.vorgabe, &ok);
        r.abgebrochen = !ok;
        r.knopf = ok ? vbOK : vbCancel;
        break;
    }
    case DialogAnfrage::DateiOeffnen:
        r.text = dateiOeffnen(eltern, a);
        r.abgebrochen = r.text.isEmpty();
        break;
    case DialogAnfrage::DateiSpeichern:
        r.text = QFileDialog::getSaveFileName(eltern, a.titel, a.vorgabe, a.filter);
        r.abgebrochen = r.text.isEmpty();
        break;
    case DialogAnfrage::Ordner:
        r.text = QFileDialog::getExistingDirectory(eltern, a.titel, a.vorgabe);
        r.abgebrochen = r.text.isEmpty();
        break;
    case DialogAnfrage::Schrift: {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, alsFont(a.schrift), eltern, a.titel);
        r.abgebrochen = !ok;
        r.schrift = ok ? alsSchriftWahl(f, a.schrift.farbe) : a.schrift;
        break;
    }
    case DialogAnfrage::Farbe: {
        const QColor c = QColorDialog::getColor(ausFarbwert(a.farbe), eltern, a.titel);
        r.abgebrochen = !c.isValid();
        r.farbe = c.isValid() ? alsFarbwert(c) : a.farbe;
        break;
    }
    case DialogAnfrage::Drucker: {
        bool ok = false;
        const int aktuell = qMax(0, a.auswahl.indexOf(a.vorgabe));
        r.text = QInputDialog::getItem(eltern, a.titel.isEmpty() ? QStringLiteral("Drucker") : a.titel,
                                       QStringLiteral("Drucker:"), a.auswahl, aktuell, false, &ok);
        r.abgebrochen = !ok;
        break;
    }
    }
    return r;
}

WaveSpieler* g_spieler = nullptr;

// The player of the module beside the executable, loaded once; nothing plays without it.
WaveSpieler* wave()
{
    if (!g_spieler) {
        const QString modul = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kWaveModul);
        if (const auto anlegen = reinterpret_cast<WaveSpielerAnlegen>(QLibrary::resolve(modul, kWaveSpielerAnlegen)))
            g_spieler = anlegen(qApp);
    }
    return g_spieler;
}

TastenZustand tasten()
{
    TastenZustand z;
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    z.umschalt = m.testFlag(Qt::ShiftModifier);
    z.strg = m.testFlag(Qt::ControlModifier);
#ifdef DORVEX_HAVE_X11
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (Display* d = XOpenDisplay(nullptr)) {
            unsigned int zustand = 0;
            if (XkbGetIndicatorState(d, XkbUseCoreKbd, &zustand) == Success)
                z.feststelltaste = (zustand & 1u) != 0;
            XCloseDisplay(d);
        }
    }
#endif
    return z;
}

}  // namespace

void setWaveSpieler(WaveSpieler* spieler)
{
    g_spieler = spieler;
}

void installieren()
{
    setDialogBackend(zeigen);
    setKlangBackend({
        [](int) { QApplication::beep(); },
        [](const QString& datei) {
            if (!QFileInfo::exists(datei) || !wave())
                return false;
            wave()->abspielen(QFileInfo(datei).absoluteFilePath());
            return true;
        },
        [] {
            if (g_spieler)
                g_spieler->stoppen();
        },
    });
    setTastenQuelle(tasten);
    setBildschirmBackend({
        [] { QApplication::setOverrideCursor(Qt::WaitCursor); },
        [] { QApplication::restoreOverrideCursor(); },
        []() -> std::optional<int> {
            const QScreen* bildschirm = QGuiApplication::primaryScreen();
            return bildschirm ? std::optional<int>(bildschirm->depth()) : std::nullopt;
        },
    });
    setOeffner([](const QString& adresse) {
        const QUrl url = QFileInfo::exists(adresse) ? QUrl::fromLocalFile(QFileInfo(adresse).absoluteFilePath())
                                                    : QUrl::fromUserInput(desktopAdresse(adresse));
        return QDesktopServices::openUrl(url);
    });
}

QString panelText(const QStatusBar* leiste, const QString& schluessel)
{
    const auto* p = leiste->findChild<QLabel*>(schluessel);
    return p ? p->text() : QString();
}

void panelTextSetzen(QStatusBar* leiste, const QString& schluessel, const QString& text)
{
    auto* p = leiste->findChild<QLabel*>(schluessel);
    if (p && p->text() != text)
        p->setText(text);
}

QStatusBar* statusLeisteAnlegen(QMainWindow* fenster, std::initializer_list<StatusPanel> panels)
{
    auto* leiste = new QStatusBar(fenster);
    fenster->setStatusBar(leiste);
    statusPanelsAnlegen(leiste, panels);
    return leiste;
}

void statusPanelsAnlegen(QStatusBar* leiste, std::initializer_list<StatusPanel> panels)
{
    leiste->setObjectName(QStringLiteral("StatusBar"));
    for (const StatusPanel& p : panels) {
        auto* l = new StatusPanelLabel(QString::fromUtf8(p.text), leiste);
        l->setObjectName(QString::fromLatin1(p.schluessel));
        l->setToolTip(QString::fromUtf8(p.tipp));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (QLatin1String(p.schluessel) == QLatin1String("Status")) {
            l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            l->setMinimumWidth(twips(1500));
            leiste->addWidget(l, 1);
        } else {
            leiste->addPermanentWidget(l);
        }
    }
}

int twips(int twipsWert)
{
    return static_cast<int>(std::lround(twipsWert / 15.0));
}

int inTwips(int pixel)
{
    return pixel * 15;
}

QFont alsFont(const SchriftWahl& wahl)
{
    QFont f(wahl.name.isEmpty() ? QApplication::font().family() : wahl.name);
    if (wahl.groesse > 0)
        f.setPointSizeF(wahl.groesse);
    f.setBold(wahl.fett);
    f.setItalic(wahl.kursiv);
    f.setUnderline(wahl.unterstrichen);
    f.setStrikeOut(wahl.durchgestrichen);
    return f;
}

SchriftWahl alsSchriftWahl(const QFont& font, quint32 farbe)
{
    SchriftWahl w;
    w.name = font.family();
    w.groesse = font.pointSizeF();
    w.fett = font.bold();
    w.kursiv = font.italic();
    w.unterstrichen = font.underline();
    w.durchgestrichen = font.strikeOut();
    w.farbe = farbe;
    return w;
}

QColor ausFarbwert(quint32 farbwert)
{
    return QColor(farbwert & 0xFF, (farbwert >> 8) & 0xFF, (farbwert >> 16) & 0xFF);
}

quint32 alsFarbwert(const QColor& farbe)
{
    return quint32(farbe.red()) | (quint32(farbe.green()) << 8) | (quint32(farbe.blue()) << 16);
}

}  // namespace platform::gui
