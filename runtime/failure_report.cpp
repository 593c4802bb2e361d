#include "runtime/failure_report.h"

#include <string_view>

#include "runtime/direct_output.h"
#include "runtime/message_table.h"
#include "runtime/termination.h"

namespace runtime {

namespace {

void put(std::string_view text) { write_direct(text); }

void put_hex(uint16_t value) {
  constexpr char digits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4)
    put(std::string_view(&digits[(value >> shift) & 0xF], 1));
}

uint16_t key_of(ReportCode code) {
  return code >= 1 && code <= 255 ? static_cast<uint16_t>(numbered_error_key_base + code) : code;
}

}  // namespace

void report_failure(ReportCode code, FailingPlace place) {
  put("\r\n");
  put(message_text(key_of(code)));
  if (code < report::first_refusal) {
    using namespace message_key;
    for (uint16_t key : {in, line, no_line_number, module}) put(message_text(key));
    put("VELTMORA");
    put(message_text(at_address));
    put_hex(place.segment);
    put(":");
    put_hex(place.offset);
  }
  put("\r\n");
  terminate_run(code);
}

}  // namespace runtime
