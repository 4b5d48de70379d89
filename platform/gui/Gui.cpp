#include "platform/gui/Gui.h"

#include "platform/Bildschirm.h"
#include "platform/Hilfe.h"
#include "platform/Keys.h"
#include "platform/Process.h"
#include "platform/Sound.h"
#include "platform/gui/OhneTastatur.h"
#include "platform/gui/SchriftFarbDialog.h"
#include "platform/gui/StatusPanel.h"
#include "platform/gui/WaveSpieler.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QInputDialog>
#include <QLibrary>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTimer>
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

// A window manager cuts a title that is wider than its window: the box is made as
// wide as its title in a bold font, with room for the title bar's icon and buttons.
void titelPlatzSchaffen(QMessageBox& box)
{
    QFont fett = QApplication::font();
    fett.setBold(true);
    const QFontMetrics masse(fett);
    const int breite = masse.horizontalAdvance(box.windowTitle()) + 8 * masse.height();
    if (auto* raster = qobject_cast<QGridLayout*>(box.layout()))
        raster->addItem(new QSpacerItem(breite, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), raster->rowCount(), 0, 1,
                        raster->columnCount());
}

// The window of the widget, or the first of its owners that is on the screen.
QWidget* sichtbaresFenster(QWidget* w)
{
    w = w ? w->window() : nullptr;
    while (w && !w->isVisible())
        w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    return w;
}

// The window a dialog of the program opens over: the one with the keyboard, else the
// newest window of a run that takes no key.
QWidget* dialogBesitzer()
{
    QWidget* w = QApplication::activeWindow();
    return w ? w : OhneTastatur::vorderstesFenster();
}

int meldungZeigen(const DialogAnfrage& a, QWidget* eltern)
{
    // Texts break lines with CR LF, a lone CR or LF; the label knows only LF.
    QString text = a.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(symbol(a.stil), a.titel, text, QMessageBox::NoButton, eltern);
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
    if (a.stil & vbMsgBoxHelpButton) {
        hilfe = box.addButton(QStringLiteral("Hilfe"), QMessageBox::HelpRole);
        // F1 in the box does what its Help button does.
        auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &box);
        QObject::connect(f1, &QShortcut::activated, hilfe, &QPushButton::click);
    }
    titelPlatzSchaffen(box);
    // The Help button opens the help and leaves the box open.
    for (;;) {
        box.exec();
        if (!hilfe || box.clickedButton() != hilfe)
            break;
        hilfeOeffnen(a.hilfeDatei, a.hilfeKontext);
    }
    return antworten.value(box.clickedButton(), satz == 4 ? vbNo : vbCancel);
}

// Keeps a notice above the window it belongs to. The notice is a window of its own,
// not that window's child: when that window goes (a dialog ends before the notice is
// read), the notice passes to the window that owned it and stays on the screen as it
// is, where taking it down and showing it again could leave it unmapped. Where no
// window of the program is left on the screen (a report of the load ended before the
// main window came), it passes to the next window that the program shows.
class HinweisBegleiter : public QObject {
public:
    HinweisBegleiter(QMessageBox* hinweis, QWidget* fenster) : QObject(hinweis), m_hinweis(hinweis)
    {
        folgen(fenster);
    }

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        if (objekt == m_fenster && ereignis->type() == QEvent::Hide && !ereignis->spontaneous()) {
            QWidget* weg = m_fenster;
            weg->removeEventFilter(this);
            QWidget* besitzer = sichtbaresFenster(weg->parentWidget());
            if (!besitzer || besitzer == m_hinweis)
                besitzer = anderesFenster(weg);
            folgen(besitzer);
            if (besitzer && besitzer != weg->parentWidget())
                hochholen();
        } else if (m_wartet && ereignis->type() == QEvent::Show && objekt->isWidgetType()) {
            auto* fenster = static_cast<QWidget*>(objekt);
            if (naechstesFenster(fenster)) {
                folgen(fenster);
                hochholen();
            }
        }
        return false;
    }

private:
    void folgen(QWidget* fenster)
    {
        m_fenster = fenster;
        const bool warten = !fenster;
        if (warten != m_wartet) {
            m_wartet = warten;
            if (warten)
                qApp->installEventFilter(this);
            else
                qApp->removeEventFilter(this);
        }
        if (!fenster)
            return;
        transientFuer(m_hinweis, fenster);
        fenster->installEventFilter(this);
    }

    // A window of the program's own that the notice may pass to: a main window, not a
    // title screen, a menu, a tooltip nor a box, whose text the notice would cover.
    bool naechstesFenster(const QWidget* fenster) const
    {
        return fenster != m_hinweis && fenster->isWindow() && fenster->windowType() == Qt::Window;
    }

    // Another such window on the screen, the one with the keyboard first; nullptr where
    // none is.
    QWidget* anderesFenster(const QWidget* weg) const
    {
        QWidget* gefunden = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == weg || !w->isVisible() || !naechstesFenster(w))
                continue;
            if (w == QApplication::activeWindow())
                return w;
            if (!gefunden)
                gefunden = w;
        }
        return gefunden;
    }

    // Above its new window once the window manager has put that on the screen.
    void hochholen()
    {
        QTimer::singleShot(0, m_hinweis, [hinweis = m_hinweis] { hinweis->raise(); });
    }

    QMessageBox* m_hinweis;
    QPointer<QWidget> m_fenster;
    bool m_wartet = false;  // for the next window the program shows
};

void hinweisZeigen(const DialogAnfrage& a, bool aufgeschoben = false)
{
    QString text = a.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A notice behind an open modal dialog could be neither read nor closed.
    QWidget* besitzer = qobject_cast<QWidget*>(a.fenster.data());
    if (!besitzer)
        besitzer = QApplication::activeModalWidget();
    if (!besitzer)
        besitzer = dialogBesitzer();
    // A notice of the start, before the program's window is on the screen, waits for the
    // event loop, which comes once that window is shown, and then belongs to it: so it
    // does not lie behind it.
    if (!sichtbaresFenster(besitzer) && !aufgeschoben) {
        QTimer::singleShot(0, qApp, [a] { hinweisZeigen(a, true); });
        return;
    }
    const QWidgetList fenster = QApplication::topLevelWidgets();
    for (auto w = fenster.begin(); !sichtbaresFenster(besitzer) && w != fenster.end(); ++w) {
        if ((*w)->isVisible() && (*w)->windowType() == Qt::Window)
            besitzer = *w;
    }
    auto* box = new QMessageBox(symbol(a.stil), a.titel, text, QMessageBox::NoButton);
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    titelPlatzSchaffen(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    new HinweisBegleiter(box, sichtbaresFenster(besitzer));
    // A run that takes no key leaves it with the window the user types in; after the
    // user's own command the notice has it, so that Escape closes the notice.
    if (OhneTastatur::gilt()) {
        nachVorneOhneFokus(box);
    } else {
        box->show();
        box->raise();
        box->activateWindow();
    }
    // Nobody waits for the notice: it leaves the questions that wait in view.
    fragenFreilassen(box);
}

// Under the choice "Programme" a file chooser lists the folders and the executable
// files: programs have no extension here, so no name pattern finds them.
class ProgrammFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void waehlen(const QString& wahl)
    {
        const bool nurProgramme = wahl.startsWith(QLatin1String("Programme"));
        if (nurProgramme == m_nurProgramme)
            return;
        m_nurProgramme = nurProgramme;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int zeile, const QModelIndex& eltern) const override
    {
        const auto* modell = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!m_nurProgramme || !modell)
            return true;
        const QFileInfo info = modell->fileInfo(modell->index(zeile, 0, eltern));
        return info.isDir() || info.isExecutable();
    }

private:
    bool m_nurProgramme = false;
};

QString dateiOeffnen(QWidget* eltern, const DialogAnfrage& a)
{
    if (!a.filter.startsWith(QLatin1String("Programme")))
        return QFileDialog::getOpenFileName(eltern, a.titel, a.vorgabe, a.filter);
    // Qt's own chooser, since only it takes a filter of its listing.
    QFileDialog dialog(eltern, a.titel, a.vorgabe, a.filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* filter = new ProgrammFilter(&dialog);
    dialog.setProxyModel(filter);
    filter->waehlen(a.filter);
    QObject::connect(&dialog, &QFileDialog::filterSelected, filter, &ProgrammFilter::waehlen);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

DialogAntwort zeigen(const DialogAnfrage& a)
{
    // A question is answered with the pointer, also while an operation shows the hourglass.
    const bool sanduhr = QApplication::overrideCursor() != nullptr;
    if (sanduhr)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto zeiger = qScopeGuard([sanduhr] {
        if (sanduhr)
            QApplication::restoreOverrideCursor();
    });
    DialogAntwort r;
    QWidget* eltern = dialogBesitzer();
    switch (a.art) {
    case DialogAnfrage::Meldung:
        r.knopf = meldungZeigen(a, eltern);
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
        r.text = QFileDialog::getSaveFileName(eltern, a.titel, a.vorgabe, a.filter, nullptr,
                                              a.ueberschreibenFragen ? QFileDialog::Options()
                                                                     : QFileDialog::DontConfirmOverwrite);
        r.abgebrochen = r.text.isEmpty();
        break;
    case DialogAnfrage::Ordner:
        r.text = QFileDialog::getExistingDirectory(eltern, a.titel, a.vorgabe);
        r.abgebrochen = r.text.isEmpty();
        break;
    case DialogAnfrage::Schrift: {
        SchriftFarbDialog dialog(a.schrift, eltern, a.titel);
        const bool ok = dialog.exec() == QDialog::Accepted;
        r.abgebrochen = !ok;
        r.schrift = ok ? dialog.wahl() : a.schrift;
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

void panelTextSetzen(QStatusBar* leiste, const QString& schluessel, const QString& text,
                     Qt::TextElideMode auslassung)
{
    auto* p = leiste->findChild<QLabel*>(schluessel);
    if (auto* panel = dynamic_cast<StatusPanelLabel*>(p))
        panel->setAuslassung(auslassung);
    if (!p)
        return;
    if (p->text() != text)
        p->setText(text);
    if (auto* zeilen = dynamic_cast<StatusZeilen*>(p->parentWidget()))
        zeilen->anordnen();
}

void statusEigeneZeile(QStatusBar* leiste)
{
    if (auto* zeilen = leiste->findChild<StatusZeilen*>())
        zeilen->setEigeneZeile(true);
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
    auto* zeilen = new StatusZeilen(leiste);
    for (const StatusPanel& p : panels) {
        auto* l = new StatusPanelLabel(QString::fromUtf8(p.text), zeilen);
        l->setObjectName(QString::fromLatin1(p.schluessel));
        l->setToolTip(QString::fromUtf8(p.tipp));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (QLatin1String(p.schluessel) == QLatin1String("Status"))
            l->setMinimumWidth(twips(1500));
        zeilen->panelHinzufuegen(l);
    }
    leiste->addWidget(zeilen, 1);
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
