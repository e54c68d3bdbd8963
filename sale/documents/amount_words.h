#pragma once

#include <QString>
#include <cstdint>

#include "base/money.h"

// A money amount in Polish words, for the "Słownie:" line of a sale document.

// The word-table entry for the leading place of N (1..9999); empty below 1 and from 10000 on.
QString NumberWord(int32_t N);
// "words PLN g/100": the złoty in words, " PLN", a blank, the grosz as a plain number and "/100".
// Amounts are rounded to whole grosz first, so floating-point noise in a sum does not show; the
// words are then amountInWords's.
QString AmountInWords(double Amount);
// The same for a whole number of grosz, exactly at any size: "dwadzieścia dziewięć PLN 98/100".
QString amountInWords(money::GroszSum grosz);
