#pragma once

#include <QColor>

// Text colours on the dark background for what needs a look (amber) and what is wrong (red).
inline const QColor kWarningTextColor(255, 184, 28);
inline const QColor kErrorTextColor(240, 78, 78);
