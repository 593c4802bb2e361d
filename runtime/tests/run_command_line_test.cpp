#include "runtime/run_command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/pc/ctrl_break.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/memory_model.h"
#include "platform/pc/program_prefix.h"
#include "platform/pc/video_bios.h"
#include "platform/sim/sim_machine.h"
#include "runtime/console.h"
#include "runtime/interruption_poll.h"
#include "runtime/message_table.h"
#include "tests/support/sim_run.h"

namespace runtime {
namespace {

using platform::sim::exec_calls;
using platform::sim::resize_requests;

std::array<platform::FarPtr, 256> all_vectors() {
  std::array<platform::FarPtr, 256> vectors;
  for (int v = 0; v < 256; ++v) vectors[v] = platform::dos_get_vector(static_cast<uint8_t>(v));
  return vectors;
}

class RunCommandLine : public ::testing::Test {
 protected:
  RunCommandLine() {
    machine_.standard_output_device = platform::sim::disk_file;
    machine_.current_directory = directory_.path();
  }

  // Boots the machine, sets the script and the resize answers, and runs the
  // command line after start-up; body runs after it, when it returns.
  test_support::SimRun run(
      const std::string& command, const std::function<void()>& after = [] {}) {
    return test_support::run_program(
        machine_,
        [&](const test_support::Reached&) {
          run_command_line(Text(command));
          after();
        },
        [&] {
          at_boot_ = all_vectors();
          granted_ = platform::block_paragraphs(platform::psp_segment());
          platform::sim::set_exec_script(script_);
          platform::sim::set_resize_answers(resize_answers_);
        });
  }

  // The report of a numbered error or of a fatal code.
  static bool shows(const test_support::SimRun& run, ReportCode code) {
    if (code <= 255) return run.error_shown() == code;
    return run.output.find(message_text(code)) != std::string::npos;
  }

  test_support::TempDirectory directory_;
  platform::sim::SimulatedMachine machine_;
  platform::sim::ExecScript script_;
  std::vector<uint16_t> resize_answers_;
  std::array<platform::FarPtr, 256> at_boot_{};
  uint16_t granted_ = 0;
};

TEST_F(RunCommandLine, InterpreterTailIsCountSlashCBlankCommandAndCarriageReturn) {
  const std::string command_31 = "dir *.TXT /b /o:n >veltmora.out";
  ASSERT_EQ(command_31.size(), 31u);
  const std::string command_124 = "dir " + std::string(98, 'X') + " /b /o:n >veltmora.out";
  ASSERT_EQ(command_124.size(), 124u);
  for (const std::string& command : {command_31, command_124}) {
    EXPECT_EQ(run(command).exit_status, 0);
    ASSERT_EQ(exec_calls().size(), 1u);
    std::string tail = exec_calls()[0].command_tail;
    EXPECT_EQ(tail, std::string(1, static_cast<char>(3 + command.size())) + "/C " + command + "\r");
  }
  EXPECT_EQ(exec_calls()[0].command_tail[0], '\x7F');
}

TEST_F(RunCommandLine, ACommandOver124BytesIsError5BeforeAnythingElse) {
  test_support::SimRun result = run("dir " + std::string(99, 'X') + " /b /o:n >veltmora.out");
  EXPECT_EQ(result.error_shown(), error::illegal_function_call);
  EXPECT_TRUE(exec_calls().empty());
  EXPECT_TRUE(resize_requests().empty());
}

TEST_F(RunCommandLine, TheInterpreterIsComspecSpelledInUpperCaseElseCommandCom) {
  struct Case {
    std::vector<std::string> environment;
    std::string path;
  };
  const Case cases[] = {
      {{}, "\\COMMAND.COM"},
      {{"PATH=C:\\DOS", "COMSPEC=C:\\TOOLS\\SHELL.EXE", "X=1"}, "C:\\TOOLS\\SHELL.EXE"},
      {{"comspec=C:\\LOWER.COM"}, "\\COMMAND.COM"},
      {{"ComSpec=C:\\MIXED.COM", "COMSPECS=C:\\LONGER.COM", "COMSPE=C:\\SHORT"}, "\\COMMAND.COM"},
      {{"COMSPEC=", "COMSPEC=C:\\SECOND.COM"}, ""},
      {{"COMSPEC=C:\\FIRST.COM", "COMSPEC=C:\\SECOND.COM"}, "C:\\FIRST.COM"},
  };
  for (const Case& c : cases) {
    machine_.environment = c.environment;
    run("dir");
    ASSERT_EQ(exec_calls().size(), 1u);
    EXPECT_EQ(exec_calls()[0].path, c.path);
    EXPECT_EQ(exec_calls()[0].environment_segment, 0) << "a copy of the program's environment";
  }
}

TEST_F(RunCommandLine, FcbAreasHoldTheParsesOfTheCommandsWords) {
  run("dir *.TXT /b /o:n >veltmora.out");
  ASSERT_EQ(exec_calls().size(), 1u);
  // "dir" is parsed into the first area and then replaced by "*.TXT"; the
  // third parse stops at the switch.
  EXPECT_EQ(exec_calls()[0].first_fcb.substr(0, 12), std::string("\0????????TXT", 12));
  EXPECT_EQ(exec_calls()[0].second_fcb.substr(0, 12), std::string("\0           ", 12));
}

TEST_F(RunCommandLine, AFailedLoadIsError7ForMemoryElseError5AfterTheStateIsBack) {
  struct Case {
    uint16_t dos_error;
    ReportCode shown;
  };
  const Case cases[] = {{2, error::illegal_function_call},
                        {3, error::illegal_function_call},
                        {5, error::illegal_function_call},
                        {11, error::illegal_function_call},
                        {8, error::out_of_memory}};
  for (const Case& c : cases) {
    script_.load_error = c.dos_error;
    test_support::SimRun result = run("dir");
    EXPECT_EQ(result.error_shown(), c.shown) << c.dos_error;
    // The memory was asked back before the error was raised.
    ASSERT_EQ(resize_requests().size(), 2u) << c.dos_error;
    EXPECT_EQ(resize_requests()[1].error, 0);
  }
}

// How the interpreter ended, as DOS 4Dh tells it: a Ctrl+C end is a break
// that the next poll takes; an abnormal end, or an exit code of 2 or more,
// is error 5 once the run's state is back; 0 and 1 are dir's own answers.
TEST_F(RunCommandLine, HowTheInterpreterEndedDecidesTheRun) {
  struct Case {
    uint16_t return_code;
    int exit_status;
    ReportCode shown;
  };
  const Case cases[] = {{0x0000, 0, 0},
                        {0x0001, 0, 0},
                        {0x0002, 1, error::illegal_function_call},
                        {0x00FF, 1, error::illegal_function_call},
                        {0x0100, 130, 0},
                        {0x0200, 1, error::illegal_function_call}};
  for (const Case& c : cases) {
    script_.return_code = c.return_code;
    bool went_on = false;
    test_support::SimRun result = run("dir", [&] {
      interruption_poll();
      went_on = true;
    });
    EXPECT_EQ(result.exit_status, c.exit_status) << c.return_code;
    EXPECT_EQ(result.error_shown(), c.shown) << c.return_code;
    EXPECT_EQ(went_on, c.exit_status == 0) << c.return_code;
    if (c.exit_status == 130) {
      EXPECT_EQ(result.output.find(message_text(report::interruption)), 0u) << result.output;
    }
    ASSERT_EQ(resize_requests().size(), 2u) << c.return_code;
  }
}

TEST_F(RunCommandLine, TooLittleMemoryForTheInterpreterIsError7) {
  machine_.memory_top = 0x1500;
  script_.program_paragraphs = 0x0400;
  EXPECT_EQ(run("dir").error_shown(), error::out_of_memory);
}

TEST_F(RunCommandLine, RefusedResizesEndTheRunWithTheirReports) {
  struct Case {
    std::vector<uint16_t> answers;  // shrink, grow back, second grow back
    ReportCode shown;
    bool ran;
  };
  const Case cases[] = {
      {{7}, report::dos_memory_damaged, false},   {{9}, report::far_heap_damaged, false},
      {{0, 7}, report::dos_memory_damaged, true}, {{0, 9}, report::far_heap_damaged, true},
      {{0, 8, 8}, error::out_of_memory, true},    {{0, 8, 7}, report::dos_memory_damaged, true},
  };
  for (const Case& c : cases) {
    resize_answers_ = c.answers;
    test_support::SimRun result = run("dir");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(shows(result, c.shown)) << std::hex << c.shown << ": " << result.output;
    EXPECT_EQ(exec_calls().size(), c.ran ? 1u : 0u);
    EXPECT_EQ(resize_requests().size(), c.answers.size());
  }
}

TEST_F(RunCommandLine, MemoryKeptByTheCommandLeavesTheRunWhatDosOffers) {
  uint16_t taken = 0;
  script_.child = [&](const platform::sim::ExecCall&) { taken = platform::allocate_lowest(0x100); };
  uint16_t after_run = 0;
  test_support::SimRun result =
      run("dir", [&] { after_run = platform::block_paragraphs(platform::psp_segment()); });
  EXPECT_EQ(result.exit_status, 0);
  ASSERT_NE(taken, 0);
  ASSERT_EQ(resize_requests().size(), 3u);
  EXPECT_EQ(resize_requests()[1].error, 8);
  EXPECT_EQ(after_run, taken - 1 - platform::psp_segment());
  EXPECT_LT(after_run, granted_);
}

TEST_F(RunCommandLine, TheCommandRunsWithTheMachineAsTheProgramFoundIt) {
  machine_.ctrl_break_checking = true;
  machine_.standard_output_device = platform::sim::console_device;
  std::array<platform::FarPtr, 256> during{};
  bool checking_during = false;
  platform::CursorState cursor_during{};
  uint16_t block_during = 0;
  script_.child = [&](const platform::sim::ExecCall&) {
    during = all_vectors();
    checking_during = platform::dos_get_ctrl_break();
    cursor_during = platform::bios_read_cursor(0);
    block_during = platform::block_paragraphs(platform::psp_segment());
  };
  std::array<platform::FarPtr, 256> after{};
  bool checking_after = true;
  uint16_t block_after = 0;
  OutputPosition position{};
  test_support::SimRun result = run("dir", [&] {
    after = all_vectors();
    checking_after = platform::dos_get_ctrl_break();
    block_after = platform::block_paragraphs(platform::psp_segment());
    position = output_position();
  });
  EXPECT_EQ(result.exit_status, 0);
  for (int v = 0; v < 256; ++v) EXPECT_EQ(during[v], at_boot_[v]) << "vector " << v;
  EXPECT_TRUE(checking_during);
  EXPECT_EQ(cursor_during.shape, 0x0707);
  EXPECT_EQ(cursor_during.row, position.row - 1);
  EXPECT_EQ(cursor_during.column, position.column - 1);
  EXPECT_LT(block_during, granted_);
  EXPECT_GE(block_during, 0x1290) << "the program's image stays";

  // Afterwards the run's own handlers are in force again, checking is off,
  // the memory is back and the cursor hidden.
  EXPECT_NE(after[0x00], at_boot_[0x00]);
  EXPECT_NE(after[0x24], at_boot_[0x24]);
  EXPECT_EQ(after[0x09], at_boot_[0x09]);
  EXPECT_EQ(after[0xEF], at_boot_[0x09]);
  EXPECT_FALSE(checking_after);
  EXPECT_EQ(block_after, granted_);
  // And at the end every vector has its start value.
  for (int v = 0; v < 256; ++v)
    EXPECT_EQ(platform::dos_get_vector(static_cast<uint8_t>(v)), at_boot_[v]) << "vector " << v;
}

TEST_F(RunCommandLine, ACursorLeftBelowTheTextWindowGetsOneLineEnd) {
  machine_.standard_output_device = platform::sim::console_device;
  struct Case {
    uint8_t child_row;
    int row_after;          // 1-based output row
    int row_of_child_text;  // 0-based screen row of the child's last line
  };
  const Case cases[] = {{24, 24, 22}, {23, 24, 23}, {10, 11, 10}};
  for (const Case& c : cases) {
    script_.child = [&](const platform::sim::ExecCall&) {
      uint8_t text_row = static_cast<uint8_t>(c.child_row == 24 ? 23 : c.child_row);
      platform::video_store(text_row, 0, reinterpret_cast<const uint8_t*>("child"), 5, 0x07);
      platform::bios_set_cursor_position(0, c.child_row, 0);
    };
    OutputPosition position{};
    uint16_t shape = 0;
    run("dir", [&] {
      position = output_position();
      shape = platform::bios_read_cursor(0).shape;
    });
    EXPECT_EQ(position.row, c.row_after) << int{c.child_row};
    EXPECT_EQ(position.column, 1);
    EXPECT_EQ(shape, platform::hidden_cursor_shape);
    EXPECT_EQ(platform::sim::screen_row(c.row_of_child_text).substr(0, 5), "child")
        << int{c.child_row};
  }
}

}  // namespace
}  // namespace runtime
