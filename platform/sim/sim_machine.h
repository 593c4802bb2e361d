#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/api/dos_types.h"
#include "platform/pc/critical_error_info.h"
#include "platform/pc/keyboard_controller.h"
#include "platform/pc/machine_boot.h"

// Controls of the simulated machine, for tests: what the PC is set to before
// the program starts, the faults and keys a test scripts, and the record of
// what the program did with it.
namespace platform::sim {

// DOS 4Ch on the simulated machine: unwinds to the test harness.
struct ProcessEnded {
  int exit_status;
};

// Device information words a test can give a standard handle.
inline constexpr uint16_t console_device = 0x00D3;
inline constexpr uint16_t disk_file = 0x0002;

struct SimulatedMachine : MachineAtBoot {
  DosVersion version{5, 0};
  uint16_t standard_input_device = console_device;
  uint16_t standard_output_device = console_device;
  bool printer_ready = true;
  // Largest count a write to standard output takes before it comes back short.
  uint16_t standard_output_room = 0xFFFF;
  // What INT 2Ah, function 00h answers: non-zero when a network is installed.
  uint8_t network_answer = 0;
  // The Linux directory that is C:'s current one; empty: the process's own.
  std::string current_directory;
};

// Boots the machine: open files closed, every script, fault and earlier
// record dropped.
void boot(const SimulatedMachine& machine);

// Runs the program's code until it ends the process; returns the exit status.
int run_to_end(const std::function<void()>& program);

// Bytes written to standard output while it is not the console.
const std::string& standard_output();
// Bytes written to the standard printer.
const std::string& printer_output();

// One row of the text screen, 0-based, characters only.
std::string screen_row(int row);

// Files: real files in real directories, written through without
// buffering, with faults that a test puts into any call and a record of
// every call made.

enum class FileCall {
  current_directory,
  create,
  open,
  close,
  read,
  write,
  move_pointer,
  device_info,
};

struct FileFault {
  FileCall call = FileCall::open;
  int at = 1;                   // the n-th such call from now
  uint16_t dos_error = 0;       // the call is refused with this error
  uint16_t extended_error = 0;  // what 59h then reports; 0: the error itself
  bool critical = false;        // a critical error instead, passed to INT 24h
  CriticalErrorInfo critical_info;
  int short_count = -1;  // a write takes at most this many bytes
};

void inject_file_fault(const FileFault& fault);

struct FileCallRecord {
  FileCall call;
  std::string name;     // create and open
  uint16_t handle = 0;  // the handle used, or given by create and open
  uint16_t count = 0;   // read and write: asked for
};

// Every file call since boot, in order.
const std::vector<FileCallRecord>& file_calls();

// The Linux directory that is the current directory of C:.
void set_current_directory(const std::string& linux_directory);

// DOS 4Bh (load and execute) and DOS 4Ah (resize memory block): a scripted
// program in place of a child process, and the faults a test sets, with the
// record of what the program asked for.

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
  // How the program ended, as DOS 4Dh then tells: the termination type in
  // the high byte, the exit code in the low one.
  uint16_t return_code = 0;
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

// The keyboard: key events scripted by the test, with the shift state in
// force at each, delivered through vector 09h at chosen moments, and a
// record of what became of them and of the program's reads.

struct Key {
  uint8_t scan_code = 0;
  uint8_t shift_state = 0;  // the BIOS shift state byte at the event
  uint8_t character = 0;    // what the key types, for the type-ahead buffer
};

// The program was held by a pause with nothing left in the script.
struct MachineStalled {};

// Keys pressed now, as during the statement in progress.
std::vector<KeyEventOutcome> press(const std::vector<Key>& keys);

// Keys pressed while the program waits for the keyboard (held by a pause,
// or waiting for a key); every wait takes the next batch, in order.
void press_when_waiting(const std::vector<Key>& keys);

// Keys pressed as soon as a write to the screen makes the text appear on it,
// as a user presses them on seeing it.
void press_when_screen_shows(const std::string& text, const std::vector<Key>& keys);

struct KeyboardRecord {
  int flushes = 0;                        // DOS 0Ch, with or without an input function
  int key_reads = 0;                      // keys read by DOS 07h
  int unscripted_key_reads = 0;           // of them, answered with Enter as nothing was scripted
  int waits = 0;                          // batches delivered to a waiting program
  std::vector<KeyEventOutcome> outcomes;  // every event delivered, in order
};
const KeyboardRecord& keyboard_record();

}  // namespace platform::sim
