#pragma once
// Two's-complement 32-bit arithmetic without undefined behaviour on overflow:
// the tile conversion computes in 32-bit signed integers, and a result that
// leaves their range wraps instead of being undefined (the window's input
// range never overflows).

#include <cstdint>

namespace tilor::geodesy {

constexpr int32_t Add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t Sub32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t Mul32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

}  // namespace tilor::geodesy
