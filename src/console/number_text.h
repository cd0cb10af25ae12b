// The text form of numbers, as the console prints them.
#pragma once

#include <string>

// A blank or a minus sign, then the digits (no trailing blank): at most 7 significant digits,
// written out plainly while no more than 7 places stand before and after the point, in the
// exponent form otherwise (" .5", "-1234567", " 1.234568E+07"). Infinities and NaNs are
// programming errors.
std::string NumberText(float value);
