#pragma once
// Number texts shared by the window, the exports and the command line.
// None of them depends on the process locale.

#include <string>

namespace tilor::geodesy {

// General notation with 15 significant digits, trailing zeros dropped, exponent
// form ("8.99322029394808E-6") only for decimal exponents outside -5..14.
std::string NumberText(long double v, char decimalSeparator = '.');

// The same 15 significant digits, always in plain decimal with '.':
// 1e-6 -> "0.000001", -1.5e-6 -> "-0.0000015".
std::string PlainNumberText(long double v);

// Fixed point with exactly three decimals and '.', never an exponent:
// 2046.6654 -> "2046.665", -1e12 -> "-1000000000000.000".
std::string DistanceText(double metres);

}  // namespace tilor::geodesy
