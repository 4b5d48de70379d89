#pragma once
// What the window-free code asks of the screen: the hourglass pointer and the colour
// depth. Programs with a window install the real answers (platform/gui); without
// them the hourglass does nothing and the depth is unknown.

#include <functional>
#include <optional>

namespace platform {

struct BildschirmBackend {
    std::function<void()> sanduhrAn;       // shows the hourglass, keeping the pointer
    std::function<void()> sanduhrAus;      // restores the pointer kept before
    std::function<std::optional<int>()> farbtiefe;  // bits per pixel of the display
};
void setBildschirmBackend(BildschirmBackend backend);

// Bits per pixel of the primary display, nothing when there is no display to ask.
std::optional<int> farbtiefeBits();

// The hourglass for the guard's lifetime (nests).
class SanduhrWache {
public:
    SanduhrWache();
    ~SanduhrWache();
    SanduhrWache(const SanduhrWache&) = delete;
    SanduhrWache& operator=(const SanduhrWache&) = delete;
};

}  // namespace platform
