/*
 * Carries out the BIOS video services on one shared VideoState and on the text screen in the
 * emulated memory. Characters and attributes live only in that memory; the state holds the mode,
 * the size, the active page and a cursor for each page. A change to the active page is stored
 * first and then reported through the display calls, so that the display finds the new contents.
 * Cell addresses are worked out from the current mode and size, so these must be set before
 * anything is drawn.
 */
#include "platform/pc/video_bios.h"

#include <algorithm>
#include <array>

#include "platform/api/display.h"
#include "platform/pc/real_mode_memory.h"

namespace platform {

namespace {

constexpr uint8_t page_count = 8;

struct VideoState {
  Adapter adapter = Adapter::vga;
  uint8_t mode = 3;
  uint8_t columns = 80;
  uint8_t rows = 25;
  uint8_t page = 0;
  // One shape serves all pages; the shape fields inside the cursor array are not used for reading
  // it back.
  uint16_t cursor_shape = 0x0607;
  std::array<CursorState, page_count> cursor{};
};

VideoState video;

bool is_monochrome_mode(uint8_t mode) { return mode == 7 || mode == 0x0F; }

uint16_t screen_segment() { return is_monochrome_mode(video.mode) ? 0xB000 : 0xB800; }

uint32_t page_bytes() {
  // Pages start on 4 KB steps for 80 columns of 25 rows; larger screens take
  // whole multiples of that.
  uint32_t bytes = uint32_t{video.columns} * video.rows * 2;
  // Rounds up to a multiple of 2048 bytes: 80 by 25 needs 4000 and gets 4096, 40 by 25 needs 2000
  // and gets 2048.
  return (bytes + 0x7FF) & ~0x7FFu;
}

uint8_t* cell_address(uint8_t page, uint8_t row, uint8_t column) {
  uint32_t offset = page * page_bytes() + (uint32_t{row} * video.columns + column) * 2;
  return memory_at(FarPtr{screen_segment(), 0}) + offset;
}

// Stores without telling the display; the caller reports the cells once its whole run is written.
void put_cell(uint8_t page, uint8_t row, uint8_t column, uint8_t ch, uint8_t attribute) {
  uint8_t* cell = cell_address(page, row, column);
  cell[0] = ch;
  cell[1] = attribute;
}

void blank_rows(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t attribute) {
  // The counters are int because a byte counter would wrap and never pass an edge of 255.
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      put_cell(video.page, static_cast<uint8_t>(r), static_cast<uint8_t>(c), ' ', attribute);
}

void scroll_window_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                      uint8_t right) {
  // Callers may pass 255 for "to the edge". A window that starts beyond the screen has its top or
  // left past the clamped edge and is dropped by the next test.
  bottom = std::min<uint8_t>(bottom, video.rows - 1);
  right = std::min<uint8_t>(right, video.columns - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  // Taking lines >= height here also keeps bottom - lines + 1 below from falling above the
  // window's top.
  if (lines == 0 || lines >= height) {
    blank_rows(top, left, bottom, right, attribute);
    for (int r = top; r <= bottom; ++r)
      display_cells(static_cast<uint8_t>(r), left, static_cast<uint16_t>(right - left + 1));
    return;
  }
  // Goes from the top down, so each row is read before it is overwritten. Scrolling rows 0 to 24
  // by 1 copies rows 1 to 24 onto 0 to 23 and then blanks row 24.
  for (int r = top; r + lines <= bottom; ++r)
    std::copy_n(cell_address(video.page, static_cast<uint8_t>(r + lines), left),
                (right - left + 1) * 2, cell_address(video.page, static_cast<uint8_t>(r), left));
  blank_rows(static_cast<uint8_t>(bottom - lines + 1), left, bottom, right, attribute);
  display_scroll_up(lines, top, left, bottom, right);
}

}  // namespace

bool is_text_mode(uint8_t mode) { return mode <= 3 || mode == 7; }

VideoMode bios_get_video_mode() { return VideoMode{video.mode, video.columns, video.page}; }

std::optional<VgaState> bios_get_video_state() {
  if (video.adapter != Adapter::vga) return std::nullopt;
  return VgaState{video.rows};
}

std::optional<EgaInfo> bios_get_ega_info() {
  if (video.adapter != Adapter::ega && video.adapter != Adapter::vga) return std::nullopt;
  return EgaInfo{is_monochrome_mode(video.mode)};
}

std::optional<uint8_t> bios_get_font_rows_less_one() {
  if (video.adapter != Adapter::ega && video.adapter != Adapter::vga) return std::nullopt;
  return static_cast<uint8_t>(video.rows - 1);
}

CursorState bios_read_cursor(uint8_t page) {
  // The page number wraps at 8, so page 9 reads the cursor of page 1.
  CursorState state = video.cursor[page % page_count];
  state.shape = video.cursor_shape;
  return state;
}

void bios_set_cursor_position(uint8_t page, uint8_t row, uint8_t column) {
  CursorState& cursor = video.cursor[page % page_count];
  cursor.row = row;
  cursor.column = column;
  if (page == video.page) display_cursor();
}

void bios_set_cursor_shape(uint16_t shape) {
  video.cursor_shape = shape;
  display_cursor();
}

void bios_scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                    uint8_t right) {
  scroll_window_up(lines, attribute, top, left, bottom, right);
}

void bios_write_char_attr(uint8_t page, uint8_t ch, uint8_t attribute, uint16_t count) {
  const CursorState& cursor = video.cursor[page % page_count];
  uint32_t first = uint32_t{cursor.row} * video.columns + cursor.column;
  // Stops at the end of the screen instead of scrolling. A cursor set below it, such as row 30 of
  // 25, gives a first cell past the end, and neither loop runs.
  uint32_t end = std::min<uint32_t>(first + count, uint32_t{video.columns} * video.rows);
  for (uint32_t i = first; i < end; ++i)
    put_cell(page, static_cast<uint8_t>(i / video.columns), static_cast<uint8_t>(i % video.columns),
             ch, attribute);
  if (page != video.page) return;
  // Reports one run per row: 5 characters from column 78 of 80 become 2 cells on that row and 3 on
  // the next.
  for (uint32_t i = first; i < end;) {
    auto row = static_cast<uint8_t>(i / video.columns);
    auto column = static_cast<uint8_t>(i % video.columns);
    uint32_t run = std::min<uint32_t>(end - i, video.columns - column);
    display_cells(row, column, static_cast<uint16_t>(run));
    i += run;
  }
}

void bios_teletype(uint8_t ch) {
  CursorState& cursor = video.cursor[video.page];
  switch (ch) {
    // The bell prints nothing and leaves the cursor alone, so there is nothing to report.
    case 0x07: return;
    case 0x08:
      if (cursor.column > 0) --cursor.column;
      break;
    case 0x0D: cursor.column = 0; break;
    case 0x0A: ++cursor.row; break;
    default: {
      // Teletype keeps the attribute that the cell already has.
      uint8_t attribute = cell_address(video.page, cursor.row, cursor.column)[1];
      put_cell(video.page, cursor.row, cursor.column, ch, attribute);
      display_cells(cursor.row, cursor.column, 1);
      if (++cursor.column >= video.columns) {
        cursor.column = 0;
        ++cursor.row;
      }
    }
  }
  // Reached by a line feed or by wrapping on the last row: the cursor at row 25 of 25 scrolls the
  // screen by one and goes back to row 24.
  if (cursor.row >= video.rows) {
    // Must be read before the scroll moves this row up; the new bottom row takes its attribute
    // from here.
    uint8_t attribute = cell_address(video.page, static_cast<uint8_t>(video.rows - 1), 0)[1];
    scroll_window_up(1, attribute, 0, 0, static_cast<uint8_t>(video.rows - 1),
                     static_cast<uint8_t>(video.columns - 1));
    cursor.row = static_cast<uint8_t>(video.rows - 1);
  }
  display_cursor();
}

void bios_set_video_mode(uint8_t mode) {
  // Bit 7 is not part of the mode: 0x83 sets mode 3.
  video.mode = mode & 0x7F;
  video.columns = (video.mode <= 1) ? 40 : 80;
  video.rows = 25;
  video.page = 0;
  video.cursor = {};
  video.cursor_shape = is_monochrome_mode(video.mode) ? 0x0B0C : 0x0607;
  // Needs the mode, size and page set above, as the cell addresses depend on them. Only page 0 is
  // blanked, and only in a text mode.
  if (is_text_mode(video.mode)) blank_rows(0, 0, video.rows - 1, video.columns - 1, 0x07);
  display_reset();
}

void bios_select_page(uint8_t page) {
  video.page = page % page_count;
  display_reset();
}

void video_store(uint8_t row, uint8_t column, const uint8_t* bytes, uint16_t count,
                 uint8_t attribute) {
  // Cells follow each other across row ends, so a long run goes on in the next row. The count is
  // not clipped here: the run must end within the page. The cursor stays where it is.
  uint8_t* cell = cell_address(video.page, row, column);
  for (uint16_t i = 0; i < count; ++i) {
    cell[2 * i] = bytes[i];
    cell[2 * i + 1] = attribute;
  }
  display_cells(row, column, count);
}

uint16_t video_cell(uint8_t row, uint8_t column) {
  const uint8_t* cell = cell_address(video.page, row, column);
  return static_cast<uint16_t>(cell[0] | (cell[1] << 8));
}

uint8_t video_rows() { return video.rows; }

void reset_video(const VideoAtBoot& boot) {
  // Starts from the defaults so that nothing of an earlier run remains, then takes over the boot
  // values. Unlike a mode change, this does not call the display.
  video = VideoState{};
  video.adapter = boot.adapter;
  video.mode = boot.mode;
  video.columns = boot.columns;
  video.rows = boot.rows;
  video.cursor[0] = boot.cursor;
  video.cursor_shape = boot.cursor.shape;
  if (is_text_mode(video.mode)) blank_rows(0, 0, video.rows - 1, video.columns - 1, 0x07);
}

}  // namespace platform
