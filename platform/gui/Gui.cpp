#include "platform/gui/Gui.h"

#include "platform/Bildschirm.h"
#include "platform/Hilfe.h"
#include "platform/Keys.h"
#include "platform/Process.h"
#include "platform/Sound.h"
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
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#ifdef DORVEX_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#endif

namespace platform::gui {

namespace {

// The property of a window's handle that has it shown without being activated.
const char* const ohneAktivieren = "_q_showWithoutActivating";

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

// Keeps a notice in front of the window it belongs to. When that window goes (a
// dialog ends before the notice is read), the notice passes to the window that owned
// it, rather than go with it or drop behind the main window.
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
            QWidget* besitzer = sichtbaresFenster(m_fenster->parentWidget());
            m_fenster->removeEventFilter(this);
            const QPoint ort = m_hinweis->pos();
            m_hinweis->setParent(besitzer, m_hinweis->windowFlags());
            m_hinweis->move(ort);
            folgen(besitzer);
            nachVorneOhneFokus(m_hinweis);
        }
        return false;
    }

public:
    // The window of the widget, or the first of its owners that is on the screen.
    static QWidget* sichtbaresFenster(QWidget* w)
    {
        w = w ? w->window() : nullptr;
        while (w && !w->isVisible())
            w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        return w;
    }

private:
    void folgen(QWidget* fenster)
    {
        m_fenster = fenster;
        if (fenster)
            fenster->installEventFilter(this);
    }

    QMessageBox* m_hinweis;
    QPointer<QWidget> m_fenster;
};

void hinweisZeigen(const DialogAnfrage& a)
{
    QString text = a.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A notice behind an open modal dialog could be neither read nor closed.
    QWidget* eltern = qobject_cast<QWidget*>(a.fenster.data());
    if (!eltern)
        eltern = QApplication::activeModalWidget();
    eltern = HinweisBegleiter::sichtbaresFenster(eltern);
    auto* box = new QMessageBox(symbol(a.stil), a.titel, text, QMessageBox::NoButton, eltern);
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    titelPlatzSchaffen(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    if (eltern)
        new HinweisBegleiter(box, eltern);
    // The printout may have taken long enough for the user to work in another program.
    nachVorneOhneFokus(box);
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

// Asks the window manager not to give the window the keyboard when it is mapped next
// (a user time of 0 on a window mapped anew, in the normal state); only an X11
// desktop knows this.
void nichtFokussierenBeimAbbilden(QWidget* fenster)
{
#ifdef DORVEX_HAVE_X11
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* d = x11 ? x11->display() : nullptr;
    if (!d)
        return;
    Window ziel = fenster->winId();
    // The time may stand on a window of its own that the window names.
    const Atom zeitFenster = XInternAtom(d, "_NET_WM_USER_TIME_WINDOW", False);
    Atom typ = 0;
    int format = 0;
    unsigned long anzahl = 0, rest = 0;
    unsigned char* daten = nullptr;
    if (XGetWindowProperty(d, ziel, zeitFenster, 0, 1, False, XA_WINDOW, &typ, &format, &anzahl, &rest, &daten)
            == Success
        && daten) {
        if (typ == XA_WINDOW && format == 32 && anzahl == 1)
            ziel = *reinterpret_cast<Window*>(daten);
        XFree(daten);
    }
    const long null = 0;
    XChangeProperty(d, ziel, XInternAtom(d, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&null), 1);
    // Mapped as a normal window, not as an icon, which it would restore and activate.
    if (XWMHints* hinweise = XGetWMHints(d, fenster->winId())) {
        hinweise->flags |= StateHint;
        hinweise->initial_state = NormalState;
        XSetWMHints(d, fenster->winId(), hinweise);
        XFree(hinweise);
    }
    XFlush(d);
#else
    Q_UNUSED(fenster);
#endif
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

void nachVorneOhneFokus(QWidget* fenster)
{
    if (!fenster)
        return;
    // An X11 window manager activates a window that it restores from the minimised
    // state, but leaves a window that is mapped anew without the keyboard when asked
    // so: there the minimised window is withdrawn first and then mapped again. Not a
    // dialog, which hiding would end.
    if (fenster->isMinimized() && !qobject_cast<QDialog*>(fenster)
        && QGuiApplication::platformName() == QLatin1String("xcb")) {
        fenster->hide();
        nichtFokussierenBeimAbbilden(fenster);
    }
    // Shown without being activated (Qt's attribute counts when the window is made,
    // the property of its handle at each showing).
    const bool vorher = fenster->testAttribute(Qt::WA_ShowWithoutActivating);
    fenster->setAttribute(Qt::WA_ShowWithoutActivating, true);
    QWindow* handle = fenster->windowHandle();
    const QVariant handleVorher = handle ? handle->property(ohneAktivieren) : QVariant();
    if (handle)
        handle->setProperty(ohneAktivieren, true);
    fenster->setWindowState(fenster->windowState() & ~(Qt::WindowMinimized | Qt::WindowActive));
    fenster->show();
    fenster->raise();
    QApplication::alert(fenster);
    // A window shown for the first time got its handle only now.
    if (QWindow* neu = fenster->windowHandle())
        neu->setProperty(ohneAktivieren, handleVorher);
    fenster->setAttribute(Qt::WA_ShowWithoutActivating, vorher);
}

namespace {

// Marks each window just before it is mapped: Qt sends the show event first, the
// handle's property counts at the mapping.
class OhneFokusFilter : public QObject {
protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        if (ereignis->type() == QEvent::Show && objekt->isWidgetType()) {
            auto* fenster = static_cast<QWidget*>(objekt);
            if (fenster->isWindow()) {
                fenster->setAttribute(Qt::WA_ShowWithoutActivating, true);
                if (QWindow* handle = fenster->windowHandle())
                    handle->setProperty(ohneAktivieren, true);
                // Qt asks the window manager to activate a modal window at its mapping,
                // however it is marked: a dialog of such a run blocks no other window.
                if (fenster->windowModality() != Qt::NonModal)
                    fenster->setWindowModality(Qt::NonModal);
                // In front once it is mapped, asking for attention.
                QTimer::singleShot(0, fenster, [fenster] {
                    fenster->raise();
                    QApplication::alert(fenster);
                });
            }
        }
        return false;
    }
};

QPointer<OhneFokusFilter> g_ohneFokus;

}  // namespace

void fensterOhneFokus(bool an)
{
    if (!qApp || an == !g_ohneFokus.isNull())
        return;
    if (an) {
        g_ohneFokus = new OhneFokusFilter;
        g_ohneFokus->setParent(qApp);
        qApp->installEventFilter(g_ohneFokus);
    } else {
        delete g_ohneFokus.data();
    }
}

void hauptfensterZeigen(QWidget* fenster)
{
    if (vonSelbstGestartet())
        nachVorneOhneFokus(fenster);
    else
        fenster->show();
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
