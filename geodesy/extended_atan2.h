#pragma once
// The two-argument arctangent in x87 extended precision, without the library
// call around it.
//
// On x86 the C library's atan2l is the x87 instruction FPATAN behind a wrapper
// that only sets errno in corner cases (both arguments zero, an underflowing
// result); the value is FPATAN's. Executing FPATAN in place gives the same
// bits and saves the call, which passes both arguments through memory as
// 80-bit values and costs about as much again as the arithmetic around it.
// The geodesy tests compare it with atan2l bit for bit on many inputs.
// Elsewhere atan2l is called.

#include <cmath>

namespace tilor::geodesy {

inline long double ExtendedAtan2(long double y, long double x) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  long double angle;
  // FPATAN computes atan2(ST(1), ST(0)), pops both and pushes the result.
  __asm__("fpatan" : "=t"(angle) : "0"(x), "u"(y) : "st(1)");
  return angle;
#else
  return atan2l(y, x);
#endif
}

}  // namespace tilor::geodesy
