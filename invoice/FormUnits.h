#pragma once

#include <cstdint>
#include <cstdlib>

// Form units to printer device pixels. The form was laid out at 2.4 device pixels to the unit,
// a factor that was applied in binary floating point, where 2.4 is stored a hair below 2.4 and
// the product is truncated; the integer rule below reproduces those results exactly, so every
// nonzero multiple of 5 lands one pixel nearer zero than 2.4 * u (100 -> 239, not 240).
constexpr int ToDevice(int formUnits) {
  if (formUnits == 0) return 0;
  const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(formUnits));
  const std::int64_t device = (12 * magnitude - 1) / 5;
  return static_cast<int>(formUnits < 0 ? -device : device);
}
