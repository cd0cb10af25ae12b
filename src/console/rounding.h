// The one rounding rule of the game: reals become rows, columns and pixels by rounding to the
// nearest whole number, halves to the even neighbour.
#pragma once

#include <cmath>

// 35.5 gives 36, 36.5 gives 36. Uses the default floating-point rounding mode.
inline int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

// The column that centres a text of the given length: 41 - length / 2, rounded half to even.
// 8 gives 37, 6 gives 38, 9 gives 36, 11 gives 36.
inline int CentreColumn(int length) {
    return RoundHalfEven(41.0 - length / 2.0);
}
