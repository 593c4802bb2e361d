// Every single-precision bit pattern formats as the reference does.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/reference_number_format.h"
#include "runtime/number_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint32_t bits;
  std::memcpy(&bits, data, 4);
  float value;
  std::memcpy(&value, &bits, 4);
  std::string item = runtime::format_number(value);
  if (item != reference::number_item(value) || item.size() > 14) std::abort();
  return 0;
}
