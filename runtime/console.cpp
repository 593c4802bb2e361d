#include "runtime/console.h"

#include <algorithm>
#include <cstdint>

#include "platform/api/dos_io.h"
#include "platform/pc/video_bios.h"
#include "runtime/number_format.h"
#include "runtime/raise_error.h"

namespace runtime {

namespace {

using namespace platform;

enum class TakeOver { done, scroll_first, set_mode };

struct ConsoleState {
  int width = 80;   // W
  int height = 25;  // R
  int row = 1;
  int column = 1;
  uint8_t attribute = 0x07;
  bool standard_output_route = false;
  int redirected_column = 1;
  bool printer_echo = false;
  TakeOver take_over = TakeOver::done;
  uint8_t text_mode = 3;
  uint8_t page = 0;
  uint16_t start_shape = 0x0607;
  uint16_t normal_shape = 0x0707;
  bool started = false;
};

ConsoleState console;

// An item this long never fits, wherever the line stands.
constexpr size_t always_too_long = 256;

int rows_reported() {
  if (auto vga = bios_get_video_state()) return vga->rows;
  if (bios_get_ega_info()) {
    if (auto rows = bios_get_font_rows_less_one()) return *rows + 1;
  }
  return 25;
}

void place_cursor() {
  bios_set_cursor_position(console.page, static_cast<uint8_t>(console.row - 1),
                           static_cast<uint8_t>(std::min(console.column, console.width) - 1));
}

void echo_to_printer(const uint8_t* bytes, size_t count) {
  if (!console.printer_echo) return;
  for (size_t i = 0; i < count; ++i) {
    DosAnswer answer = dos_write(standard_printer, bytes + i, 1);
    if (!answer.ok() || answer.value != 1) raise_error(error::device_io_error);
  }
}

void scroll_text_window() {
  bios_scroll_up(1, console.attribute, 0, 0, static_cast<uint8_t>(console.height - 2),
                 static_cast<uint8_t>(console.width - 1));
}

// The first screen operation makes the screen usable as the start found it.
void take_over_screen() {
  TakeOver pending = console.take_over;
  console.take_over = TakeOver::done;
  if (pending == TakeOver::set_mode) {
    bios_set_video_mode(console.text_mode);
    bios_select_page(0);
    console.page = 0;
    bios_set_cursor_shape(hidden_cursor_shape);
    place_cursor();
  } else if (pending == TakeOver::scroll_first) {
    scroll_text_window();
  }
}

void screen_line_end() {
  take_over_screen();
  if (console.row >= console.height - 1) {
    scroll_text_window();
    console.row = console.height - 1;
  } else {
    ++console.row;
  }
  console.column = 1;
  place_cursor();
  static constexpr uint8_t cr_lf[] = {0x0D, 0x0A};
  echo_to_printer(cr_lf, 2);
}

void screen_character(uint8_t byte) {
  if (console.column == console.width + 1) screen_line_end();
  video_store(static_cast<uint8_t>(console.row - 1), static_cast<uint8_t>(console.column - 1),
              &byte, 1, console.attribute);
  ++console.column;
  place_cursor();
  echo_to_printer(&byte, 1);
}

bool has_control_byte(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<uint8_t>(c) < 0x20; });
}

void write_to_screen(std::string_view text) {
  take_over_screen();
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  bool fits = console.column - 1 + static_cast<int>(text.size()) <= console.width;
  if (!text.empty() && fits && !has_control_byte(text)) {
    video_store(static_cast<uint8_t>(console.row - 1), static_cast<uint8_t>(console.column - 1),
                bytes, static_cast<uint16_t>(text.size()), console.attribute);
    console.column += static_cast<int>(text.size());
    place_cursor();
    echo_to_printer(bytes, text.size());
    return;
  }
  for (uint8_t byte : std::string_view(text)) screen_character(byte);
}

// Short or refused writes to redirected output are let go.
void write_to_standard_output(std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<uint8_t>(c);
    dos_write(standard_output, &byte, 1);
    ++console.redirected_column;
  }
}

void write_item(std::string_view item, Ending ending) {
  int column = console.standard_output_route ? console.redirected_column : console.column;
  int left_on_line = console.width - (column - 1);
  if (column > 1 &&
      (item.size() >= always_too_long || static_cast<int>(item.size()) > left_on_line))
    line_end();
  if (console.standard_output_route)
    write_to_standard_output(item);
  else
    write_to_screen(item);
  if (ending == Ending::line_end) line_end();
}

}  // namespace

void console_start() {
  console = ConsoleState{};
  console.standard_output_route = !handle_is_console(standard_output);

  VideoMode mode = bios_get_video_mode();
  int rows = rows_reported();
  CursorState cursor = bios_read_cursor(mode.page);
  console.page = mode.page;
  console.width = mode.columns == 40 ? 40 : 80;
  console.start_shape = cursor.shape;

  bool standard_size =
      (mode.columns == 40 || mode.columns == 80) && (rows == 25 || rows == 43 || rows == 50);
  auto ega = bios_get_ega_info();
  bool monochrome = mode.mode == 7 || mode.mode == 0x0F || (ega && ega->monochrome);
  if (is_text_mode(mode.mode) && standard_size) {
    console.height = rows;
    console.row = cursor.row + 1;
    console.column = std::min<int>(cursor.column + 1, console.width);
    if (console.row >= console.height) {
      console.row = console.height - 1;
      console.take_over = TakeOver::scroll_first;
    }
  } else {
    console.height = 25;
    console.take_over = TakeOver::set_mode;
    console.text_mode = monochrome ? (console.width == 40 ? 0 : 7) : (console.width == 40 ? 1 : 3);
  }
  bool monochrome_screen =
      console.take_over == TakeOver::set_mode ? console.text_mode == 7 : mode.mode == 7;
  console.normal_shape = monochrome_screen && console.height == 25 ? 0x0C0C : 0x0707;
  console.started = true;
  bios_set_cursor_shape(hidden_cursor_shape);
}

void screen_clear() {
  take_over_screen();
  auto last_column = static_cast<uint8_t>(console.width - 1);
  bios_scroll_up(0, console.attribute, 0, 0, static_cast<uint8_t>(console.height - 2), last_column);
  bios_set_cursor_position(console.page, static_cast<uint8_t>(console.height - 1), 0);
  bios_write_char_attr(console.page, ' ', console.attribute, static_cast<uint16_t>(console.width));
  console.row = 1;
  console.column = 1;
  place_cursor();
}

void write_text(std::string_view text, Ending ending) { write_item(text, ending); }

void write_number(float value, Ending ending) { write_item(format_number(value), ending); }

void line_end() {
  if (console.standard_output_route) {
    write_to_standard_output("\r\n");
    console.redirected_column = 1;
  } else {
    screen_line_end();
  }
}

void switch_printer_echo() { console.printer_echo = !console.printer_echo; }

OutputPosition output_position() { return OutputPosition{console.row, console.column}; }

int text_window_last_row() { return console.height - 1; }

void show_cursor_at_output() {
  if (!is_text_mode(bios_get_video_mode().mode)) return;
  place_cursor();
  bios_set_cursor_shape(console.normal_shape);
}

void take_output_position_from_cursor() {
  CursorState cursor = bios_read_cursor(console.page);
  console.row = cursor.row + 1;
  console.column = cursor.column + 1;
  bios_set_cursor_shape(hidden_cursor_shape);
}

// The cursor stays where the last output left it, a failure report's
// included.
void restore_cursor_shape() {
  if (!console.started) return;
  bios_set_cursor_shape(console.start_shape);
}

}  // namespace runtime
