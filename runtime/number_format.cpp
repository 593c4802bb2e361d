#include "runtime/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace runtime {

namespace {

constexpr int shown_digits = 7;

struct Decimal {
  std::string digits;  // no leading or trailing zeros
  int exponent = 0;    // value = digits read as a whole number × 10^exponent
};

void drop_trailing_zeros(Decimal& d) {
  while (d.digits.size() > 1 && d.digits.back() == '0') {
    d.digits.pop_back();
    ++d.exponent;
  }
}

// The exact value written with 16 significant digits. A whole number below
// 10^16, a file count among them, has at most 16 digits, all its own: they
// are written without the C library's formatting, whose first call costs a
// run more than all its counting.
Decimal sixteen_digits(double magnitude) {
  if (magnitude < 1e16 && magnitude == std::floor(magnitude)) {
    char whole[20];
    const auto written =
        std::to_chars(std::begin(whole), std::end(whole), static_cast<std::uint64_t>(magnitude));
    Decimal d{std::string(std::begin(whole), written.ptr), 0};
    drop_trailing_zeros(d);
    return d;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.15e", magnitude);
  Decimal d;
  for (const char* p = buffer; *p && *p != 'e'; ++p)
    if (*p != '.') d.digits += *p;
  int first_digit_exponent = std::atoi(std::strchr(buffer, 'e') + 1);
  d.exponent = first_digit_exponent - 15;
  drop_trailing_zeros(d);
  return d;
}

// Cuts to 7 digits, the 8th rounding the 7th half up, carrying leftwards.
void round_to_shown_digits(Decimal& d) {
  if (d.digits.size() <= shown_digits) return;
  bool up = d.digits[shown_digits] >= '5';
  d.exponent += static_cast<int>(d.digits.size()) - shown_digits;
  d.digits.resize(shown_digits);
  if (up) {
    int i = shown_digits - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      d.digits.pop_back();
      ++d.exponent;
    }
  }
  drop_trailing_zeros(d);
}

std::string fixed_form(const Decimal& d) {
  int k = static_cast<int>(d.digits.size());
  int e = d.exponent;
  if (e >= 0) return d.digits + std::string(e, '0');
  int before_point = k + e;
  std::string out;
  if (before_point > 0) {
    out.append(d.digits, 0, before_point).append(1, '.').append(d.digits, before_point);
  } else {
    out.append(1, '.').append(-before_point, '0').append(d.digits);
  }
  return out;
}

std::string exponent_form(const Decimal& d) {
  int k = static_cast<int>(d.digits.size());
  std::string out(1, d.digits[0]);
  if (k > 1) out.append(1, '.').append(d.digits, 1);
  int power = d.exponent + k - 1;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "E%c%02d", power < 0 ? '-' : '+', std::abs(power));
  return out + buffer;
}

}  // namespace

std::string format_number(float value) {
  std::string item(1, std::signbit(value) && value != 0 ? '-' : ' ');
  double magnitude = std::fabs(static_cast<double>(value));
  if (std::isnan(magnitude)) return item + "NAN ";
  if (std::isinf(magnitude)) return item + "INF ";
  if (magnitude == 0) return item + "0 ";

  Decimal d = sixteen_digits(magnitude);
  round_to_shown_digits(d);
  int k = static_cast<int>(d.digits.size());
  bool fixed = std::abs(d.exponent) <= shown_digits && d.exponent + k <= shown_digits;
  return item + (fixed ? fixed_form(d) : exponent_form(d)) + " ";
}

}  // namespace runtime
