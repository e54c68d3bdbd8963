#pragma once

#include <cmath>

// Form sizes are design values at 144 pixels per inch; Qt's logical pixels are at 96, and Qt
// applies the screen's own scale on top. So a design value becomes two thirds of it, rounded
// to the nearest integer with halves away from zero.
inline int dp(int designValue) {
  return static_cast<int>(std::lround(designValue * 2.0 / 3.0));
}
