#pragma once

#include <cstdint>

// Why the run ends: 0 for the normal end, 1 to 255 for a numbered run-time
// error, and codes from 8000h up for the other ends.
namespace runtime {

using ReportCode = uint16_t;

namespace report {
inline constexpr ReportCode normal_end = 0;
inline constexpr ReportCode interruption = 0x800D;
inline constexpr ReportCode dos_too_old = 0x9800;
inline constexpr ReportCode memory_at_start = 0x9802;
inline constexpr ReportCode dos_memory_damaged = 0x9803;
inline constexpr ReportCode far_heap_damaged = 0x9804;
// Codes from here up are reported without location clause or key prompt.
inline constexpr ReportCode first_refusal = 0x9800;
}  // namespace report

// The numbered run-time errors that this program raises.
namespace error {
inline constexpr ReportCode illegal_function_call = 5;
inline constexpr ReportCode overflow = 6;
inline constexpr ReportCode out_of_memory = 7;
inline constexpr ReportCode division_by_zero = 11;
inline constexpr ReportCode out_of_string_space = 14;
inline constexpr ReportCode device_timeout = 24;
inline constexpr ReportCode device_fault = 25;
inline constexpr ReportCode out_of_paper = 27;
inline constexpr ReportCode bad_file_name_or_number = 52;
inline constexpr ReportCode file_not_found = 53;
inline constexpr ReportCode bad_file_mode = 54;
inline constexpr ReportCode file_already_open = 55;
inline constexpr ReportCode device_io_error = 57;
inline constexpr ReportCode disk_full = 61;
inline constexpr ReportCode input_past_end = 62;
inline constexpr ReportCode bad_file_name = 64;
inline constexpr ReportCode too_many_files = 67;
inline constexpr ReportCode device_unavailable = 68;
inline constexpr ReportCode permission_denied = 70;
inline constexpr ReportCode disk_not_ready = 71;
inline constexpr ReportCode disk_media_error = 72;
inline constexpr ReportCode path_file_access_error = 75;
inline constexpr ReportCode path_not_found = 76;
}  // namespace error

}  // namespace runtime
