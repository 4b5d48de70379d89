#pragma once
// Combo boxes whose items stay in alphabetical order without regard to case.

#include "platform/Sortierung.h"

#include <QComboBox>

namespace dialogs {

// Adds the item where it belongs in the order; equal texts keep their order of
// adding. Returns its position.
inline int sortiertEinfuegen(QComboBox* kombi, const QString& text)
{
    int i = kombi->count();
    while (i > 0 && platform::alphabetischVergleichen(kombi->itemText(i - 1), text) > 0)
        --i;
    kombi->insertItem(i, text);
    return i;
}

}  // namespace dialogs
