#pragma once
// The windows of this folder in the main window's table of windows.

namespace kalvomir {
struct Fenster;
}

namespace printing {

void FensterEintragen(kalvomir::Fenster& fenster);

}  // namespace printing
