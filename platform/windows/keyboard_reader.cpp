#include "platform/windows/keyboard_reader.h"

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/api/halt.h"
#include "platform/pc/interrupt_flag.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/keyboard_controller.h"
#include "platform/windows/code_page.h"

namespace platform::windows {

namespace {

std::atomic<bool> termination{false};
std::atomic<bool> break_waiting{false};
std::atomic<bool> break_pressed{false};
std::atomic<bool> console_input{false};
std::atomic<bool> handing_over{false};
HANDLE input = INVALID_HANDLE_VALUE;
HANDLE wake = nullptr;
DWORD input_mode_at_start = 0;
FarPtr boot_keyboard_vector;

std::mutex state_mutex;
std::condition_variable state_changed;
bool suspend_requested = false;
bool suspended = false;
bool reader_running = false;

// The modifiers as the PC's keyboard has last sent them.
bool ctrl_down = false, shift_down = false, alt_down = false;

// Keys are read one event at a time, no echo and no line editing; Ctrl+C
// stays a control event, the interrupt key.
constexpr DWORD reading_mode = ENABLE_PROCESSED_INPUT;

void press_and_release(uint8_t scan_code, uint8_t character = 0) {
  keyboard_event(scan_code, character);
  keyboard_event(static_cast<uint8_t>(scan_code | scan::release_bit));
}

// The combination with Ctrl held, as the PC's keyboard sends it.
void with_ctrl(uint8_t scan_code) {
  if (!ctrl_down) keyboard_event(scan::ctrl);
  press_and_release(scan_code);
  if (!ctrl_down) keyboard_event(scan::ctrl | scan::release_bit);
}

void send(uint8_t scan_code, bool down, bool extended, uint8_t character = 0) {
  if (extended) keyboard_event(scan::extended_prefix);
  keyboard_event(static_cast<uint8_t>(down ? scan_code : scan_code | scan::release_bit),
                 down ? character : 0);
}

// A console that reports a modifier only in the state of the next key (a
// terminal's console) gets its make and release codes sent here.
void match_modifier(bool& held, bool wanted, uint8_t scan_code) {
  if (held == wanted) return;
  held = wanted;
  send(scan_code, wanted, false);
}

void match_modifiers(DWORD state) {
  match_modifier(ctrl_down, state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED), scan::ctrl);
  match_modifier(alt_down, state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED), scan::alt);
  match_modifier(shift_down, state & SHIFT_PRESSED, scan::left_shift);
}

uint8_t character_of(wchar_t typed) {
  if (typed == 0) return 0;
  std::optional<std::string> bytes = bytes_of(std::wstring_view(&typed, 1));
  return bytes && bytes->size() == 1 ? static_cast<uint8_t>((*bytes)[0]) : 0;
}

void deliver(const KEY_EVENT_RECORD& key) {
  bool down = key.bKeyDown != 0;
  bool extended = key.dwControlKeyState & ENHANCED_KEY;
  auto scan_code = static_cast<uint8_t>(key.wVirtualScanCode & 0x7F);
  switch (key.wVirtualKeyCode) {
    case VK_CONTROL:
      ctrl_down = down;
      send(scan::ctrl, down, extended);
      return;
    case VK_MENU:
      alt_down = down;
      send(scan::alt, down, extended);
      return;
    case VK_SHIFT:
      shift_down = down;
      send(scan_code ? scan_code : scan::left_shift, down, false);
      return;
    case VK_PAUSE:
      if (down) with_ctrl(ctrl_down ? scan::scroll_lock : scan::num_lock);
      return;
    case VK_CANCEL:
      if (down) with_ctrl(scan::scroll_lock);
      return;
    default: break;
  }
  match_modifiers(key.dwControlKeyState);
  if (scan_code == 0) scan_code = static_cast<uint8_t>(MapVirtualKeyW(key.wVirtualKeyCode, 0));
  uint8_t character = character_of(key.uChar.UnicodeChar);
  for (WORD n = 0; n < (down ? std::max<WORD>(key.wRepeatCount, 1) : 1); ++n)
    send(scan_code, down, extended, character);
}

// The system's handler would drop a Ctrl+Break; a control event's waits
// until the program's hook is in vector 09h to take it.
bool hook_in_force() {
  InterruptsOff off;
  return !(dos_get_vector(0x09) == boot_keyboard_vector);
}

// Ctrl+C and Ctrl+Break are the interrupt key, pressed once; the
// console's close asks the run to end, as a termination signal does.
BOOL WINAPI on_control_event(DWORD event) {
  bool closing =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  if (!closing) {
    // The interrupt key while another program runs is that program's.
    if (!handing_over.load()) break_pressed.store(true);
  } else {
    termination.store(true);
    break_waiting.store(true);
  }
  if (wake) SetEvent(wake);
  // The system ends the process when this returns: the run ends first.
  if (closing) Sleep(INFINITE);
  return TRUE;
}

void honour_suspension() {
  std::unique_lock<std::mutex> lock(state_mutex);
  if (!suspend_requested) return;
  suspended = true;
  state_changed.notify_all();
  state_changed.wait(lock, [] { return !suspend_requested; });
  suspended = false;
}

void keep_reading() {
  for (;;) {
    honour_suspension();
    HANDLE waits[2] = {wake, input};
    DWORD count = console_input.load() ? 2 : 1;
    // A break waiting for the hook is tried again at every timer tick.
    DWORD timeout = break_waiting.load() ? timer_tick_ms : INFINITE;
    DWORD woken = WaitForMultipleObjects(count, waits, FALSE, timeout);
    if (woken == WAIT_FAILED) return;
    {
      std::lock_guard<std::mutex> lock(state_mutex);
      if (suspend_requested) continue;
    }
    // Pressed again at every tick until the run ends: the first one may only
    // end a pause.
    if (break_waiting.load() && hook_in_force()) with_ctrl(scan::scroll_lock);
    if (break_pressed.exchange(false)) with_ctrl(scan::scroll_lock);
    if (woken != WAIT_OBJECT_0 + 1) continue;
    INPUT_RECORD records[16];
    DWORD n = 0;
    if (!ReadConsoleInputW(input, records, 16, &n)) {
      console_input.store(false);  // the console is gone
      continue;
    }
    for (DWORD i = 0; i < n; ++i)
      if (records[i].EventType == KEY_EVENT) deliver(records[i].Event.KeyEvent);
  }
}

void read_keyboard() {
  keep_reading();
  std::lock_guard<std::mutex> lock(state_mutex);
  reader_running = false;
  state_changed.notify_all();
}

}  // namespace

void start_keyboard_reader() {
  wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!wake) return;
  boot_keyboard_vector = dos_get_vector(0x09);
  SetConsoleCtrlHandler(on_control_event, TRUE);
  input = GetStdHandle(STD_INPUT_HANDLE);
  console_input.store(input != nullptr && input != INVALID_HANDLE_VALUE &&
                      GetConsoleMode(input, &input_mode_at_start));
  if (console_input.load()) SetConsoleMode(input, reading_mode);
  reader_running = true;
  std::thread(read_keyboard).detach();
}

void suspend_keyboard() {
  {
    std::unique_lock<std::mutex> lock(state_mutex);
    suspend_requested = true;
    SetEvent(wake);
    state_changed.wait(lock, [] { return suspended || !reader_running; });
  }
  handing_over.store(true);
  if (console_input.load()) SetConsoleMode(input, input_mode_at_start);
}

void resume_keyboard() {
  if (console_input.load()) SetConsoleMode(input, reading_mode);
  handing_over.store(false);
  {
    std::lock_guard<std::mutex> lock(state_mutex);
    suspend_requested = false;
  }
  state_changed.notify_all();
}

void restore_keyboard() {
  if (console_input.load()) SetConsoleMode(input, input_mode_at_start);
}

bool termination_requested() { return termination.load(); }
bool keyboard_can_deliver() { return console_input.load(); }

}  // namespace platform::windows
