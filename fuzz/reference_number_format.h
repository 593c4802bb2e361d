#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// A second, independent way to the number item: integer rounding of the
// 16-digit decimal and the C library's fixed-point printing, to check the
// program's own formatting against.
namespace reference {

inline std::string number_item(float value) {
  std::string sign = (std::signbit(value) && value != 0) ? "-" : " ";
  double magnitude = std::fabs(static_cast<double>(value));
  if (std::isnan(magnitude)) return sign.append("NAN ");
  if (std::isinf(magnitude)) return sign.append("INF ");
  if (magnitude == 0) return sign.append("0 ");

  char text[64];
  char* end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 15).ptr;
  *end = '\0';
  // d.ddddddddddddddde±x: sixteen digits and the first digit's exponent.
  uint64_t digits = 0;
  for (const char* p = text; *p != 'e'; ++p)
    if (*p != '.') digits = digits * 10 + static_cast<uint64_t>(*p - '0');
  int first = std::atoi(std::strchr(text, 'e') + 1);

  uint64_t kept = digits / 1000000000u;
  if (digits % 1000000000u >= 500000000u) ++kept;
  if (kept == 10000000u) {
    kept = 1000000u;
    ++first;
  }
  int count = 7;
  while (kept % 10 == 0) {
    kept /= 10;
    --count;
  }
  int exponent = first - count + 1;

  char body[64];
  if (std::abs(exponent) <= 7 && exponent + count <= 7) {
    int decimals = exponent < 0 ? -exponent : 0;
    long double shown = static_cast<long double>(kept) * std::pow(10.0L, exponent);
    std::snprintf(body, sizeof body, "%.*Lf", decimals, shown);
    std::string fixed = body;
    if (fixed.rfind("0.", 0) == 0) fixed.erase(0, 1);
    return sign.append(fixed).append(" ");
  }
  std::string digits_text = std::to_string(kept);
  std::string mantissa(1, digits_text[0]);
  if (digits_text.size() > 1) mantissa.append(1, '.').append(digits_text, 1);
  std::snprintf(body, sizeof body, "E%c%02d", first < 0 ? '-' : '+', std::abs(first));
  return sign.append(mantissa).append(body).append(" ");
}

}  // namespace reference
