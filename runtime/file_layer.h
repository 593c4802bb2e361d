#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/console.h"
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

// Write of the text joined from literal, quote, text and quote, the form of
// every line of the lists, without the joined text: the join's errors first
// (5, 14), then Write's (52, 54), the same bytes in the same block writes.
void write_quoted(int file_number, std::string_view literal, std::string_view quote,
                  std::string_view text, Ending ending);

// Closes every open file in the order of opening; each record is taken out
// before its closing is tried, so a failed closing is never tried again.
void close_all();

}  // namespace runtime
