#include "platform/gui/OhneTastatur.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#ifdef DORVEX_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib's names of event types would hide Qt's.
#undef KeyPress
#undef KeyRelease
#undef Expose
#endif

#include <optional>

namespace platform::gui {

namespace {

// The property of a window's handle that has it shown without being activated.
const char* const ohneAktivieren = "_q_showWithoutActivating";

#ifdef DORVEX_HAVE_X11
Display* xDisplay()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// A property of a window as a list of 32-bit values of its type; empty where it has none.
QList<unsigned long> eigenschaft(Display* d, Window fenster, const char* name, Atom typ)
{
    QList<unsigned long> werte;
    Atom gelesen = 0;
    int format = 0;
    unsigned long anzahl = 0, rest = 0;
    unsigned char* daten = nullptr;
    if (XGetWindowProperty(d, fenster, XInternAtom(d, name, False), 0, 1024, False, typ, &gelesen, &format, &anzahl,
                           &rest, &daten)
            == Success
        && daten) {
        if (gelesen == typ && format == 32) {
            const auto* liste = reinterpret_cast<const unsigned long*>(daten);
            werte = QList<unsigned long>(liste, liste + anzahl);
        }
        XFree(daten);
    }
    return werte;
}

// The questions of other programs on the screen: the frames of their mapped windows
// that stay above a window of their own, with the frame that the window manager puts
// around them. This program's own windows stand as it arranges them.
struct Fragen {
    QList<QRect> rahmen;
    QMargins rand;
};

Fragen fremdeFragen(Display* d)
{
    Fragen fragen;
    const Window wurzel = DefaultRootWindow(d);
    for (const unsigned long id : eigenschaft(d, wurzel, "_NET_CLIENT_LIST_STACKING", XA_WINDOW)) {
        const Window w = id;
        Window besitzer = 0;
        XWindowAttributes a;
        if (QWidget::find(WId(w)) || !XGetTransientForHint(d, w, &besitzer) || !XGetWindowAttributes(d, w, &a)
            || a.map_state != IsViewable)
            continue;
        int x = 0, y = 0;
        Window kind = 0;
        XTranslateCoordinates(d, w, wurzel, 0, 0, &x, &y, &kind);
        const QList<unsigned long> r = eigenschaft(d, w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
        if (r.size() == 4)
            fragen.rand = QMargins(int(r[0]), int(r[2]), int(r[1]), int(r[3]));
        fragen.rahmen.append(QRect(x, y, a.width, a.height).marginsAdded(fragen.rand));
    }
    return fragen;
}

// The window manager ties a transient only to an owner that it has taken in: one named
// while its owner was not yet on the screen is named again once the owner is, and put
// above it. Later raises of the owner then carry it along.
class TransientNachAbbilden : public QObject {
public:
    TransientNachAbbilden(QWidget* fenster, QWindow* besitzer) : QObject(fenster), m_fenster(fenster), m_besitzer(besitzer)
    {
        besitzer->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        if (objekt != m_besitzer || ereignis->type() != QEvent::Expose || !m_besitzer->isExposed())
            return false;
        m_besitzer->removeEventFilter(this);
        const QWindow* handle = m_fenster->windowHandle();
        Display* d = xDisplay();
        // A window not yet on the screen is named at its mapping, now that its owner is there.
        if (d && handle && handle->transientParent() == m_besitzer && m_fenster->isVisible()) {
            XSetTransientForHint(d, m_fenster->winId(), m_besitzer->winId());
            XFlush(d);
            m_fenster->raise();
        }
        deleteLater();
        return false;
    }

private:
    QWidget* m_fenster;
    QPointer<QWindow> m_besitzer;
};
#endif

// Asks the window manager not to give the window the keyboard when it is mapped next
// (a user time of 0 on a window mapped anew, in the normal state); only an X11
// desktop knows this.
void nichtFokussierenBeimAbbilden(QWidget* fenster)
{
#ifdef DORVEX_HAVE_X11
    Display* d = xDisplay();
    if (!d)
        return;
    Window ziel = fenster->winId();
    // The time may stand on a window of its own that the window names.
    const QList<unsigned long> zeitFenster = eigenschaft(d, ziel, "_NET_WM_USER_TIME_WINDOW", XA_WINDOW);
    if (zeitFenster.size() == 1)
        ziel = zeitFenster.first();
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

// The event being delivered is the user's own input (a click, a key, a shortcut), or
// one that it delivers in turn; not work that starts by itself (a timer, a queued call).
bool g_vomBenutzer = false;

// Whether the event is the user's input, work that starts by itself, or neither (a
// show, a paint), which is part of what delivers it.
std::optional<bool> vomBenutzer(const QEvent* ereignis)
{
    switch (ereignis->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return ereignis->spontaneous() ? std::optional<bool>(true) : std::nullopt;
    case QEvent::Shortcut:
        return true;
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::SockAct:
        return false;
    default:
        return std::nullopt;
    }
}

// A question of the run and the window it blocks; `gesperrt` when the policy
// disabled that window for it.
struct Frage {
    QPointer<QWidget> frage;
    QPointer<QWidget> besitzer;
    bool gesperrt = false;
};

// The policy of the program, watching it from its application's start: it keeps the
// order in which the program's windows came up, so that a guard made late (at a
// timer's tick, long after the main window was shown) still knows the window its
// question belongs to. While a guard that is on lives, it marks each window just
// before it is mapped (Qt sends the show event first, the handle's property counts at
// the mapping), and keeps the questions with their windows.
class Politik : public QObject {
public:
    bool an() const { return m_an > 0; }
    // What the program shows while it handles the user's own input is his command's,
    // and comes as by hand.
    bool haelt() const { return an() && !g_vomBenutzer; }
    void einschalten() { ++m_an; }
    void ausschalten()
    {
        if (--m_an > 0)
            return;
        for (const Frage& f : std::as_const(m_fragen))
            freigeben(f);
        m_fragen.clear();
    }

    QWidget* vorderstes(const QWidget* ausser = nullptr) const
    {
        for (auto it = m_fenster.crbegin(); it != m_fenster.crend(); ++it) {
            QWidget* w = it->data();
            if (w && w != ausser && w->isVisible() && (!istDialog(w) || istFrage(w) || w->isModal()))
                return w;
        }
        return nullptr;
    }

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        if (!objekt->isWidgetType())
            return false;
        if (ereignis->type() == QEvent::Show && static_cast<QWidget*>(objekt)->isWindow())
            merken(static_cast<QWidget*>(objekt));
        if (!an())
            return false;
        if (istEingabe(ereignis->type())) {
            // A disabled window still passes its input to the event filters of its
            // widgets: the input for a blocked window goes nowhere, as for a modal
            // question, and a click brings its question forward.
            QWidget* frage = frageVor(static_cast<QWidget*>(objekt)->window());
            if (!frage)
                return false;
            if (ereignis->type() == QEvent::MouseButtonPress)
                nachVorne(frage);
            if (ereignis->type() == QEvent::ShortcutOverride)
                ereignis->accept();
            return true;
        }
        if (!static_cast<QWidget*>(objekt)->isWindow())
            return false;
        auto* fenster = static_cast<QWidget*>(objekt);
        // The window manager's close of a window that a question blocks is refused, as
        // Qt refuses it for a window behind a modal question; the question comes forward.
        if (ereignis->type() == QEvent::Close && ereignis->spontaneous()) {
            QWidget* frage = frageVor(fenster);
            if (!frage)
                return false;
            ereignis->ignore();
            nachVorne(frage);
            return true;
        }
        switch (ereignis->type()) {
        case QEvent::Show:
            if (haelt())
                gezeigt(fenster);
            break;
        case QEvent::Hide:
            if (!ereignis->spontaneous())
                verborgen(fenster);
            break;
        case QEvent::WindowActivate:
            aktiviert(fenster);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static bool istDialog(const QWidget* w) { return w->windowType() == Qt::Dialog; }
    // The program's windows, dialogs and title screen; popups, tooltips and tool windows
    // are none.
    static bool eigenesFenster(const QWidget* w)
    {
        const Qt::WindowType typ = w->windowType();
        return typ == Qt::Window || typ == Qt::Dialog || typ == Qt::SplashScreen;
    }
    static bool istEingabe(QEvent::Type typ)
    {
        switch (typ) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }
    // The newest open question that blocks the window.
    QWidget* frageVor(const QWidget* fenster) const
    {
        for (auto it = m_fragen.crbegin(); it != m_fragen.crend(); ++it) {
            if (it->besitzer == fenster && it->frage && it->frage->isVisible())
                return it->frage;
        }
        return nullptr;
    }
    static void nachVorne(QWidget* frage)
    {
        frage->raise();
        frage->activateWindow();
    }
    bool istFrage(const QWidget* w) const
    {
        return std::any_of(m_fragen.cbegin(), m_fragen.cend(), [w](const Frage& f) { return f.frage == w; });
    }
    static void freigeben(const Frage& f)
    {
        if (f.gesperrt && f.besitzer)
            f.besitzer->setEnabled(true);
    }

    // The program's own windows in the order they came up.
    void merken(QWidget* fenster)
    {
        m_fenster.removeIf([fenster](const QPointer<QWidget>& w) { return w.isNull() || w == fenster; });
        if (eigenesFenster(fenster))
            m_fenster.append(fenster);
    }

    void gezeigt(QWidget* fenster)
    {
        fenster->setAttribute(Qt::WA_ShowWithoutActivating, true);
        if (QWindow* handle = fenster->windowHandle())
            handle->setProperty(ohneAktivieren, true);
        // Qt asks the window manager to activate a modal window at its mapping, however
        // it is marked: the question is shown as a window of its own that blocks the
        // window it belongs to itself.
        if (fenster->windowModality() != Qt::NonModal) {
            fenster->setWindowModality(Qt::NonModal);
            sperren(fenster);
        }
        // In front once it is mapped, asking for attention.
        QTimer::singleShot(0, fenster, [fenster] {
            fenster->raise();
            QApplication::alert(fenster);
        });
    }

    void sperren(QWidget* frage)
    {
        QWidget* besitzer = frage->parentWidget() ? frage->parentWidget()->window() : vorderstes(frage);
        if (!frage->parentWidget())
            transientFuer(frage, besitzer);
        const Frage f{frage, besitzer, besitzer && besitzer->isEnabled()};
        if (f.gesperrt) {
            const bool frei = frage->isEnabled();
            besitzer->setEnabled(false);
            // The question is a window of its own: it stays enabled whatever its parent is.
            if (frei && !frage->isEnabled())
                frage->setEnabled(true);
        }
        m_fragen.append(f);
    }

    void verborgen(QWidget* fenster)
    {
        m_fragen.removeIf([fenster](const Frage& f) {
            if (f.frage && f.frage != fenster)
                return false;
            freigeben(f);
            return true;
        });
    }

    // The user clicked into a window that a question blocks: the question takes the
    // keyboard, as a modal one would.
    void aktiviert(QWidget* fenster)
    {
        if (QWidget* frage = frageVor(fenster))
            nachVorne(frage);
    }

    int m_an = 0;
    QList<Frage> m_fragen;
    // The windows in the order they came up, the newest last.
    QList<QPointer<QWidget>> m_fenster;
};

QPointer<Politik> g_politik;

Politik* politik()
{
    if (!g_politik && QCoreApplication::instance()) {
        g_politik = new Politik;
        g_politik->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(g_politik);
    }
    return g_politik;
}

// Every program that can hold the policy is watched from its application's start.
void politikAnlegen()
{
    politik();
}
Q_COREAPP_STARTUP_FUNCTION(politikAnlegen)

}  // namespace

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

OhneTastatur::OhneTastatur(bool an) : m_an(an && politik())
{
    if (m_an)
        g_politik->einschalten();
}

OhneTastatur::~OhneTastatur()
{
    if (m_an && g_politik)
        g_politik->ausschalten();
}

Zustellung::Zustellung(const QEvent* ereignis)
{
    // The user's input is handled on the GUI thread alone: a delivery on another thread
    // neither reads the mark nor puts it back.
    const QCoreApplication* anwendung = QCoreApplication::instance();
    m_guiThread = anwendung && QThread::currentThread() == anwendung->thread();
    if (!m_guiThread)
        return;
    m_vorher = g_vomBenutzer;
    g_vomBenutzer = vomBenutzer(ereignis).value_or(g_vomBenutzer);
}

Zustellung::~Zustellung()
{
    if (m_guiThread)
        g_vomBenutzer = m_vorher;
}

bool OhneTastatur::gilt()
{
    return g_politik && g_politik->haelt();
}

QWidget* OhneTastatur::vorderstesFenster()
{
    return gilt() ? g_politik->vorderstes() : nullptr;
}

void hauptfensterZeigen(QWidget* fenster)
{
    if (OhneTastatur::gilt())
        nachVorneOhneFokus(fenster);
    else
        fenster->show();
}

void transientFuer(QWidget* fenster, QWidget* besitzer)
{
    if (!fenster || !besitzer || fenster == besitzer)
        return;
    fenster->winId();
    besitzer->winId();
    QWindow* handle = fenster->windowHandle();
    QWindow* ziel = besitzer->windowHandle();
    if (!handle || !ziel || handle->transientParent() == ziel)
        return;
    handle->setTransientParent(ziel);
#ifdef DORVEX_HAVE_X11
    // Qt names the transient parent to the window manager only when it maps the window.
    if (fenster->isVisible()) {
        if (Display* d = xDisplay()) {
            XSetTransientForHint(d, fenster->winId(), besitzer->winId());
            XFlush(d);
        }
    }
    if (!ziel->isExposed() && xDisplay())
        new TransientNachAbbilden(fenster, ziel);
#endif
}

void fragenFreilassen(QWidget* hinweis)
{
#ifdef DORVEX_HAVE_X11
    Display* d = xDisplay();
    const QScreen* bildschirm = hinweis->screen();
    if (!d || !bildschirm || !hinweis->isVisible())
        return;
    const Fragen fragen = fremdeFragen(d);
    // The screen's pixels in Qt's.
    const qreal faktor = hinweis->devicePixelRatioF();
    QList<QRect> frei;
    for (const QRect& r : fragen.rahmen)
        frei.append(QRectF(r.x() / faktor, r.y() / faktor, r.width() / faktor, r.height() / faktor).toAlignedRect());
    QMargins rand = fragen.rand / faktor;
    // Nor does it lie over the program's own boxes that are open already, whose frames
    // show the frame that it gets.
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == hinweis || !w->isVisible() || !qobject_cast<const QMessageBox*>(w))
            continue;
        const QRect f = w->frameGeometry(), g = w->geometry();
        frei.append(f);
        if (rand.isNull())
            rand = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    const auto verdeckt = [&frei](const QRect& platz) -> std::optional<QRect> {
        for (const QRect& frage : std::as_const(frei)) {
            if (frage.intersects(platz))
                return frage;
        }
        return std::nullopt;
    };
    const QRect hier = hinweis->geometry().marginsAdded(rand);
    QRect unten = hier;
    while (const auto frage = verdeckt(unten))
        unten.moveTop(frage->bottom() + 1);
    QRect oben = hier;
    while (const auto frage = verdeckt(oben))
        oben.moveBottom(frage->top() - 1);
    const QRect flaeche = bildschirm->availableGeometry();
    const QRect platz = unten != hier && flaeche.contains(unten) ? unten
                        : oben != hier && flaeche.contains(oben) ? oben
                                                                 : hier;
    // The window's own area inside the frame, which the window manager has yet to put around it.
    if (platz != hier)
        hinweis->setGeometry(platz.marginsRemoved(rand));
#else
    Q_UNUSED(hinweis);
#endif
}

}  // namespace platform::gui
