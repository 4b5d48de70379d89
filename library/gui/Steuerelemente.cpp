/*
 * Builds named controls and menu entries: each helper creates the widget or action under its
 * parent, sets the given name as its objectName and returns it. MenueSchalter is built on
 * MenueEintrag, and EingabeKombi on the header's Benannt template.
 */
#include "library/gui/Steuerelemente.h"

namespace library::gui {

QComboBox* EingabeKombi(QWidget* eltern, const QString& name)
{
    auto* kombi = Benannt<QComboBox>(eltern, name);
    // Editable with NoInsert and no completer, so Enter adds no list entry and the list never
    // completes what is typed.
    kombi->setEditable(true);
    kombi->setInsertPolicy(QComboBox::NoInsert);
    kombi->setCompleter(nullptr);
    return kombi;
}

QLabel* Beschriftung(QWidget* eltern, const QString& text, QWidget* fuer)
{
    auto* beschriftung = new QLabel(text, eltern);
    beschriftung->setBuddy(fuer);
    return beschriftung;
}

QMenu* MenueAnlegen(QMenuBar* leiste, const QString& name, const QString& text)
{
    QMenu* menue = leiste->addMenu(text);
    menue->setObjectName(name);
    return menue;
}

QMenu* MenueAnlegen(QMenu* eltern, const QString& name, const QString& text)
{
    QMenu* menue = eltern->addMenu(text);
    menue->setObjectName(name);
    return menue;
}

QAction* MenueEintrag(QMenu* menue, const QString& name, const QString& text, const QKeySequence& taste)
{
    QAction* eintrag = menue->addAction(text);
    eintrag->setObjectName(name);
    // The header's default {} means no shortcut, so an empty sequence leaves the action's shortcut
    // as it is.
    if (!taste.isEmpty())
        eintrag->setShortcut(taste);
    return eintrag;
}

QAction* MenueSchalter(QMenu* menue, const QString& name, const QString& text)
{
    // Uses the default empty shortcut, so the switch gets the same name and text and is only made
    // checkable.
    QAction* eintrag = MenueEintrag(menue, name, text);
    eintrag->setCheckable(true);
    return eintrag;
}

}  // namespace library::gui
