#pragma once

// The program is Polish whatever the desktop's settings: numbers on screen, in documents and in
// files take the decimal comma, and dates and Qt's own widgets follow the Polish forms. Call it
// first thing, before any widget exists, since a widget keeps the locale it was made with.
void usePolishLocale();
