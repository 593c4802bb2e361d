#include "runtime/console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc/video_bios.h"
#include "platform/sim/sim_machine.h"

namespace runtime {
namespace {

using platform::Adapter;
using platform::CursorState;
using platform::sim::screen_row;

std::string padded(const std::string& text, int width) {
  return text + std::string(static_cast<size_t>(width) - text.size(), ' ');
}

class ConsoleTest : public ::testing::Test {
 protected:
  void start(uint8_t mode, uint8_t columns, uint8_t rows, CursorState cursor = {},
             Adapter adapter = Adapter::vga) {
    machine_.video = platform::VideoAtBoot{adapter, mode, columns, rows, cursor};
    platform::sim::boot(machine_);
    console_start();
  }

  void start_redirected() {
    machine_.standard_output_device = platform::sim::disk_file;
    start(3, 80, 25);
  }

  // Marks every row of the screen with its own letter, as earlier output would.
  void fill_screen() {
    platform::VideoMode mode = platform::bios_get_video_mode();
    for (int r = 0; r < platform::video_rows(); ++r) {
      std::string row(mode.columns, static_cast<char>('a' + r % 26));
      platform::video_store(static_cast<uint8_t>(r), 0,
                            reinterpret_cast<const uint8_t*>(row.data()),
                            static_cast<uint16_t>(row.size()), 0x07);
    }
  }

  platform::sim::SimulatedMachine machine_;
};

TEST_F(ConsoleTest, ScreenClearBlanksEverythingAndStartsAtTheTop) {
  start(3, 80, 25, CursorState{10, 30, 0x0607});
  fill_screen();
  screen_clear();
  for (int r = 0; r < 25; ++r) EXPECT_EQ(screen_row(r), std::string(80, ' ')) << r;
  EXPECT_EQ(output_position().row, 1);
  EXPECT_EQ(output_position().column, 1);
  EXPECT_EQ(platform::bios_read_cursor(0).shape, platform::hidden_cursor_shape);
}

struct FitCase {
  int width;
  int before;  // bytes already on the line
  int item;    // length of the next item
  bool moved;  // the item starts a new line
};

TEST_F(ConsoleTest, FitRuleMovesWholeItemsThatDoNotFit) {
  const FitCase cases[] = {
      {80, 75, 5, false}, {80, 75, 6, true},   {80, 0, 100, false}, {80, 1, 79, false},
      {80, 1, 80, true},  {40, 35, 5, false},  {40, 35, 6, true},   {40, 0, 45, false},
      {80, 1, 256, true}, {40, 0, 300, false},
  };
  for (const FitCase& c : cases) {
    start(c.width == 40 ? 1 : 3, static_cast<uint8_t>(c.width), 25);
    screen_clear();
    write_text(std::string(c.before, 'a'), Ending::none);
    write_text(std::string(c.item, 'b'), Ending::none);
    bool moved = c.before > 0 && screen_row(0)[c.before] == ' ';
    EXPECT_EQ(moved, c.moved) << c.width << " " << c.before << " " << c.item;
  }
}

TEST_F(ConsoleTest, LongItemAtColumnOneWrapsCharacterByCharacter) {
  start(1, 40, 25);
  screen_clear();
  write_text(std::string(40, 'x') + "yz", Ending::line_end);
  EXPECT_EQ(screen_row(0), std::string(40, 'x'));
  EXPECT_EQ(screen_row(1), padded("yz", 40));
  EXPECT_EQ(output_position().row, 3);
}

TEST_F(ConsoleTest, FullRowThenLineEndLeavesNoEmptyRow) {
  start(3, 80, 25);
  screen_clear();
  write_text(std::string(80, 'x'), Ending::line_end);
  write_text("next", Ending::line_end);
  EXPECT_EQ(screen_row(0), std::string(80, 'x'));
  EXPECT_EQ(screen_row(1), padded("next", 80));
  // The cursor stays in the last column while the line is full.
  write_text(std::string(80, 'y'), Ending::none);
  EXPECT_EQ(output_position().column, 81);
  EXPECT_EQ(platform::bios_read_cursor(0).column, 79);
}

TEST_F(ConsoleTest, ScrollingMovesTheTextWindowAndKeepsTheBottomRow) {
  for (uint8_t rows : {25, 43, 50}) {
    start(3, 80, rows);
    screen_clear();
    const std::string bottom = padded("bottom row", 80);
    platform::video_store(static_cast<uint8_t>(rows - 1), 0,
                          reinterpret_cast<const uint8_t*>(bottom.data()), 80, 0x07);
    for (int line = 1; line <= rows + 5; ++line)
      write_text("line " + std::to_string(line), Ending::line_end);
    EXPECT_EQ(text_window_last_row(), rows - 1);
    EXPECT_EQ(screen_row(rows - 1), bottom) << int(rows);
    EXPECT_EQ(screen_row(rows - 2), std::string(80, ' ')) << int(rows);
    EXPECT_EQ(screen_row(rows - 3), padded("line " + std::to_string(rows + 5), 80)) << int(rows);
    EXPECT_EQ(screen_row(0), padded("line 8", 80)) << int(rows);
    EXPECT_EQ(output_position().row, rows - 1);
    EXPECT_EQ(platform::video_rows(), rows);
  }
}

TEST_F(ConsoleTest, RowsAreTakenFromAnEgaWithoutStateFunction) {
  start(3, 80, 43, CursorState{}, Adapter::ega);
  EXPECT_EQ(text_window_last_row(), 42);
  start(3, 80, 43, CursorState{}, Adapter::cga);
  EXPECT_EQ(text_window_last_row(), 24);
}

TEST_F(ConsoleTest, OtherModesBecomeTheTwentyFiveRowTextMode) {
  struct ModeCase {
    uint8_t mode, columns, rows;
    uint8_t expected_mode, expected_columns;
  };
  const ModeCase cases[] = {
      {0x12, 80, 30, 3, 80},                      // graphics
      {3, 132, 25, 3, 80},                        // another width
      {3, 80, 24, 3, 80},                         // another number of rows
      {1, 40, 30, 1, 40},    {7, 80, 28, 7, 80},  // monochrome stays monochrome
  };
  for (const ModeCase& c : cases) {
    start(c.mode, c.columns, c.rows, CursorState{5, 5, 0x0607});
    screen_clear();
    platform::VideoMode mode = platform::bios_get_video_mode();
    EXPECT_EQ(mode.mode, c.expected_mode) << int(c.mode);
    EXPECT_EQ(mode.columns, c.expected_columns) << int(c.mode);
    EXPECT_EQ(platform::video_rows(), 25) << int(c.mode);
    EXPECT_EQ(text_window_last_row(), 24);
    EXPECT_EQ(platform::bios_read_cursor(0).shape, platform::hidden_cursor_shape);
  }
}

TEST_F(ConsoleTest, CursorOnTheBottomRowScrollsAtTheFirstScreenOperation) {
  start(3, 80, 25, CursorState{24, 0, 0x0607});
  fill_screen();
  write_text("hi", Ending::none);
  EXPECT_EQ(screen_row(0), std::string(80, 'b'));
  EXPECT_EQ(screen_row(22), std::string(80, 'x'));
  EXPECT_EQ(screen_row(23), padded("hi", 80));
  EXPECT_EQ(screen_row(24), std::string(80, 'y'));
}

TEST_F(ConsoleTest, CursorOnTheBottomRowStillClearsToTheTop) {
  start(3, 80, 25, CursorState{24, 10, 0x0607});
  fill_screen();
  screen_clear();
  write_text("top", Ending::none);
  EXPECT_EQ(screen_row(0), padded("top", 80));
  EXPECT_EQ(screen_row(24), std::string(80, ' '));
}

TEST_F(ConsoleTest, RedirectedOutputGetsBytesWithCrLfAndTheFitRule) {
  start_redirected();
  screen_clear();
  write_text(std::string(78, 'a'), Ending::none);
  write_text("bcd", Ending::none);
  write_number(7.0f, Ending::line_end);
  line_end();
  EXPECT_EQ(platform::sim::standard_output(), std::string(78, 'a') + "\r\nbcd 7 \r\n\r\n");
  // Nothing but the screen clear touches the screen on this route.
  EXPECT_EQ(screen_row(0), std::string(80, ' '));
}

TEST_F(ConsoleTest, ShortWritesToRedirectedOutputAreLetGo) {
  machine_.standard_output_room = 4;
  start_redirected();
  write_text("abcdef", Ending::line_end);
  write_text("more", Ending::line_end);
  EXPECT_EQ(platform::sim::standard_output(), "abcd");
}

TEST_F(ConsoleTest, PrinterEchoCopiesScreenOutput) {
  start(3, 80, 25);
  screen_clear();
  write_text("not echoed", Ending::line_end);
  switch_printer_echo();
  write_text(std::string(79, 'p'), Ending::none);
  write_text("qq", Ending::line_end);
  switch_printer_echo();
  write_text("off again", Ending::line_end);
  EXPECT_EQ(platform::sim::printer_output(), std::string(79, 'p') + "\r\nqq\r\n");
}

}  // namespace
}  // namespace runtime
