#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/console.h"
#include "runtime/short_copy.h"
#include "runtime/text.h"

// The buffered file layer: open files under file numbers 1 to 255, each
// with a 512-byte buffer, read line by line or written text by text, all
// closed together at the end of the run. Every failure raises its error.
namespace runtime {

inline constexpr size_t file_buffer_size = 512;
inline constexpr size_t max_line_length = 32766;

void open_for_reading(int file_number, std::string_view name);
void open_for_writing(int file_number, std::string_view name);

// -1 at the end of the file, 0 while bytes are left.
int16_t end_test(int file_number);

// The next line without its line end. The first form fills the caller's
// text in place, so that a loop of reads keeps one storage.
void read_line(int file_number, Text& line);
Text read_line(int file_number);

void write(int file_number, std::string_view text, Ending ending);

// A file's buffer: the bytes read and not yet taken, or the bytes waiting
// for the next block write.
struct FileBuffer {
  uint16_t fill = 0;
  std::array<uint8_t, file_buffer_size> bytes;
};

// The buffers of the files open for writing, by file number, null for every
// other number, so that a write that fits takes its room without a call.
inline std::array<FileBuffer*, 256> write_buffers{};

// Write's checks (52, 54), for a number that is not open for writing.
void check_writable(int file_number);

// Write's checks for a write of length bytes, and the place in the file's
// buffer that now holds them, for the caller to fill at once; or nullptr,
// taking nothing, when they would not fit before the buffer's end.
[[gnu::always_inline]] inline uint8_t* claim_buffer_room(int file_number, size_t length) {
  FileBuffer* buffer = static_cast<unsigned>(file_number) < write_buffers.size()
                           ? write_buffers[file_number]
                           : nullptr;
  if (!buffer) [[unlikely]] {
    check_writable(file_number);
    return nullptr;
  }
  if (length > file_buffer_size - buffer->fill) return nullptr;
  uint8_t* at = buffer->bytes.data() + buffer->fill;
  buffer->fill = static_cast<uint16_t>(buffer->fill + length);
  return at;
}

// Write_quoted's course for a line that does not fit before the buffer's end.
void write_quoted_through_blocks(int file_number, std::string_view literal, std::string_view quote,
                                 std::string_view text, Ending ending);

// Write of the text joined from literal, quote, text and quote, the form of
// every line of the lists, without the joined text: the join's errors first
// (5, 14), then Write's (52, 54), the same bytes in the same block writes.
// Inline, for the loop of the lists runs through it six times a name.
[[gnu::always_inline]] inline void write_quoted(int file_number, std::string_view literal,
                                                std::string_view quote, std::string_view text,
                                                Ending ending) {
  const size_t length =
      checked_join_length(literal, quote, text, quote) + (ending == Ending::line_end ? 2 : 0);
  uint8_t* at = claim_buffer_room(file_number, length);
  if (!at) [[unlikely]] {
    write_quoted_through_blocks(file_number, literal, quote, text, ending);
    return;
  }
  at = put_bytes(at, literal);
  if (quote.size() == 1) [[likely]] {
    // The lists' quote is one character: two stores, not two copies.
    *at = static_cast<uint8_t>(quote[0]);
    at = put_bytes(at + 1, text);
    *at++ = static_cast<uint8_t>(quote[0]);
  } else {
    at = put_bytes(at, quote);
    at = put_bytes(at, text);
    at = put_bytes(at, quote);
  }
  if (ending == Ending::line_end) std::memcpy(at, "\r\n", 2);
}

// Closes every open file in the order of opening; each record is taken out
// before its closing is tried, so a failed closing is never tried again.
void close_all();

}  // namespace runtime
