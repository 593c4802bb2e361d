#pragma once

#include <cstdint>

// What DOS hands the critical-error handler (INT 24h): AH's flags, the low
// byte of DI and the device header's kind, kept here for the handler to read.
namespace platform {

// Error codes in the low byte of DI.
namespace critical_code {
inline constexpr uint8_t write_protected = 0x00;
inline constexpr uint8_t unknown_unit = 0x01;
inline constexpr uint8_t drive_not_ready = 0x02;
inline constexpr uint8_t unknown_command = 0x03;
inline constexpr uint8_t data_error = 0x04;
inline constexpr uint8_t seek_error = 0x06;
inline constexpr uint8_t unknown_media = 0x07;
inline constexpr uint8_t sector_not_found = 0x08;
inline constexpr uint8_t out_of_paper = 0x09;
inline constexpr uint8_t write_fault = 0x0A;
inline constexpr uint8_t read_fault = 0x0B;
inline constexpr uint8_t general_failure = 0x0C;
}  // namespace critical_code

struct CriticalErrorInfo {
  uint8_t code = critical_code::general_failure;
  bool character_device = false;  // bit 7 of AH: not a disk
  bool writing = false;           // bit 0 of AH
  uint8_t drive = 2;              // AL for a disk: 0 = A:
  // What DOS 59h reports meanwhile; 0 means 13h plus the code. A sharing
  // or lock violation reports 20h or 21h.
  uint16_t extended_error = 0;
};

// What the last critical error passed to the handler.
const CriticalErrorInfo& critical_error_info();

// Raises INT 24h for the failed call: the details are kept, DOS's extended
// error becomes 13h plus the code, and the handler in the vector runs. The
// run's handler never comes back; the system's handler fails the call, so a
// return from here means the call answers with DOS error 53h.
void raise_critical_error(const CriticalErrorInfo& info);

// DOS's answer to a call whose critical error the handler failed.
inline constexpr uint16_t failed_on_critical_error = 0x53;

}  // namespace platform
