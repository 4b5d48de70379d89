#include "library/gui/Steuerelemente.h"

namespace library::gui {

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
    if (!taste.isEmpty())
        eintrag->setShortcut(taste);
    return eintrag;
}

}  // namespace library::gui
