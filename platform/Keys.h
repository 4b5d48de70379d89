#pragma once
// Keyboard states (Shift, Ctrl, Caps Lock) as the original's utility calls gave them.
// Programs install the real source (platform/gui); tests set the states.

#include <functional>

namespace platform {

struct TastenZustand {
    bool umschalt = false;
    bool strg = false;
    bool feststelltaste = false;
};

TastenZustand tastenZustand();
void setTastenQuelle(std::function<TastenZustand()> quelle);

}  // namespace platform
