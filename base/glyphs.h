#pragma once

#include <QPixmap>

// The glyphs of the title bar and of the module frames' toolbars, drawn in code so they stay
// sharp at any screen scale.
namespace glyphs {
// Title bar, 24 × 24: 0 close, 1 minimise, 2 maximise, 3 restore.
QPixmap ImageList1(int index);
// Toolbars: 0 add, 1 search, 2 sum, 3 document, 4 limits, 5 settings.
QPixmap ImageList2(int index);
}  // namespace glyphs
