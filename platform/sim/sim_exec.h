#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The simulated machine's DOS 4Bh (load and execute) and DOS 4Ah (resize
// memory block): a scripted program in place of a child process, and the
// faults a test sets, with the record of what the program asked for.
namespace platform::sim {

// What the program handed DOS 4Bh, read from memory at the call.
struct ExecCall {
  std::string path;
  std::string command_tail;  // from the count byte through the carriage return
  std::string first_fcb;     // 16 bytes each
  std::string second_fcb;
  uint16_t environment_segment = 0;
};

struct ExecScript {
  // The load fails with this DOS error, and nothing runs.
  uint16_t load_error = 0;
  // The memory the program needs; less free memory fails the load with error 8.
  uint16_t program_paragraphs = 0x0200;
  // Runs in place of the program, with the machine as the program would find
  // it; it can look at vectors, screen and memory, or take memory and keep it.
  std::function<void(const ExecCall&)> child;
};

void set_exec_script(ExecScript script);
const std::vector<ExecCall>& exec_calls();

// The coming resize requests get these answers in turn: 0 carries the request
// out, another value refuses it with that DOS error (error 8 with the largest
// size there is room for). Requests past the list are carried out.
void set_resize_answers(std::vector<uint16_t> answers);

struct ResizeRequest {
  uint16_t segment = 0;
  uint16_t paragraphs = 0;
  uint16_t error = 0;  // the answer given
};
const std::vector<ResizeRequest>& resize_requests();

// Forgets the script, the answers and the records; part of booting.
void reset_exec();

}  // namespace platform::sim
