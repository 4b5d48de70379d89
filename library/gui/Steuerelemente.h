#pragma once
// Named controls and menu entries: every control and menu entry carries its name as
// its objectName, so that the windows, their INI code and the tests find it by name.

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace library::gui {

// A new control of type T, child of `eltern`, named `name`. The arguments come before
// the parent as in T's own constructor: Benannt<QPushButton>(this, "befOk", tr("OK")),
// Benannt<QLineEdit>(this, "txtName").
template <class T, class... Argumente>
T* Benannt(QWidget* eltern, const QString& name, Argumente&&... argumente)
{
    T* element = new T(std::forward<Argumente>(argumente)..., eltern);
    element->setObjectName(name);
    return element;
}

// A timer of `ziel`, named `name`, that runs `handler` every `millisekunden` once started.
template <class Ziel, class Handler>
QTimer* Zeitgeber(Ziel* ziel, const QString& name, int millisekunden, Handler handler)
{
    auto* zeit = Benannt<QTimer>(ziel, name);
    zeit->setInterval(millisekunden);
    QObject::connect(zeit, &QTimer::timeout, ziel, handler);
    return zeit;
}

// A named combo box whose typed text stays as typed: no completion, nothing added to its list.
QComboBox* EingabeKombi(QWidget* eltern, const QString& name);

// A caption whose shortcut letter moves the focus to `fuer`.
QLabel* Beschriftung(QWidget* eltern, const QString& text, QWidget* fuer);

// A menu of the menu bar or a submenu, named `name`.
QMenu* MenueAnlegen(QMenuBar* leiste, const QString& name, const QString& text);
QMenu* MenueAnlegen(QMenu* eltern, const QString& name, const QString& text);

// A menu entry named `name`, with its shortcut (none when empty).
QAction* MenueEintrag(QMenu* menue, const QString& name, const QString& text, const QKeySequence& taste = {});

// The same, run `handler` of `ziel` when chosen.
template <class Ziel, class Handler>
QAction* MenueEintrag(QMenu* menue, const QString& name, const QString& text, const QKeySequence& taste,
                      Ziel* ziel, Handler handler)
{
    QAction* eintrag = MenueEintrag(menue, name, text, taste);
    QObject::connect(eintrag, &QAction::triggered, ziel, handler);
    return eintrag;
}

// A menu entry that the user ticks and unticks, named `name`.
QAction* MenueSchalter(QMenu* menue, const QString& name, const QString& text);

}  // namespace library::gui
