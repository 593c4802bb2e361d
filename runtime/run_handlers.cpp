#include "runtime/run_handlers.h"

#include <array>
#include <cstdint>

#include "platform/pc/interrupt_handlers.h"
#include "platform/pc/interrupt_vectors.h"
#include "runtime/critical_error.h"
#include "runtime/raise_error.h"

namespace runtime {

namespace {

using platform::FarPtr;

constexpr uint8_t divide_error = 0x00;
constexpr uint8_t overflow = 0x04;
constexpr uint8_t timer = 0x08;
constexpr uint8_t keyboard = 0x09;
constexpr uint8_t timer_tick = 0x1C;
constexpr uint8_t critical_error = 0x24;
constexpr uint8_t first_float_vector = 0x34;
constexpr uint8_t last_float_vector = 0x3E;
constexpr uint8_t saved_keyboard = 0xEF;
constexpr uint8_t saved_timer = 0xF0;

// The values every vector had when the run started.
std::array<FarPtr, 256> start_values{};
bool installed = false;

// What was in force before the run's own 00h, 04h and 24h handlers went in;
// at first the start values, after a command what the command left there.
FarPtr before_divide_error, before_overflow, before_critical_error;

// The keyboard, timer and tick vectors in force before the command.
FarPtr held_timer, held_keyboard, held_timer_tick;

void divide_error_handler() { raise_error(error::division_by_zero); }
void overflow_handler() { raise_error(error::overflow); }

// The floating-point emulation's entry points: the run does no arithmetic
// through them, but they are taken over and given back as its others are.
void float_emulation_handler() {}

void set(uint8_t vector, platform::Handler handler) {
  platform::dos_set_vector(vector, platform::program_handler_address(handler));
}

// Remembers what is in force unless it is the run's own handler already, so
// that a handler of the run is never what gets put back.
void take_over(uint8_t vector, platform::Handler handler, FarPtr& before) {
  FarPtr own = platform::program_handler_address(handler);
  FarPtr in_force = platform::dos_get_vector(vector);
  if (in_force != own) before = in_force;
  platform::dos_set_vector(vector, own);
}

void install_own_handlers() {
  take_over(divide_error, divide_error_handler, before_divide_error);
  take_over(overflow, overflow_handler, before_overflow);
  take_over(critical_error, critical_error_handler, before_critical_error);
}

void install_float_vectors() {
  for (int v = first_float_vector; v <= last_float_vector; ++v)
    set(static_cast<uint8_t>(v), float_emulation_handler);
}

void put_back_float_vectors() {
  for (int v = first_float_vector; v <= last_float_vector; ++v)
    platform::dos_set_vector(static_cast<uint8_t>(v), start_values[v]);
}

}  // namespace

void install_run_handlers() {
  for (int v = 0; v < 256; ++v) start_values[v] = platform::dos_get_vector(static_cast<uint8_t>(v));
  install_own_handlers();
  install_float_vectors();
  platform::dos_set_vector(saved_keyboard, start_values[keyboard]);
  platform::dos_set_vector(saved_timer, start_values[timer]);
  installed = true;
}

void put_run_handlers_aside() {
  platform::dos_set_vector(divide_error, before_divide_error);
  platform::dos_set_vector(overflow, before_overflow);
  platform::dos_set_vector(critical_error, before_critical_error);

  held_timer = platform::dos_get_vector(timer);
  held_keyboard = platform::dos_get_vector(keyboard);
  held_timer_tick = platform::dos_get_vector(timer_tick);
  platform::dos_set_vector(keyboard, platform::dos_get_vector(saved_keyboard));
  platform::dos_set_vector(timer, platform::dos_get_vector(saved_timer));
  platform::dos_set_vector(saved_keyboard, start_values[saved_keyboard]);
  platform::dos_set_vector(saved_timer, start_values[saved_timer]);
  platform::dos_set_vector(timer_tick, start_values[timer_tick]);

  put_back_float_vectors();
}

void take_run_handlers_back() {
  take_over(divide_error, divide_error_handler, before_divide_error);
  install_float_vectors();
  platform::dos_set_vector(saved_keyboard, platform::dos_get_vector(keyboard));
  platform::dos_set_vector(saved_timer, platform::dos_get_vector(timer));
  platform::dos_set_vector(timer, held_timer);
  platform::dos_set_vector(keyboard, held_keyboard);
  platform::dos_set_vector(timer_tick, held_timer_tick);
}

void reinstall_error_handlers() { install_own_handlers(); }

void put_back_start_vectors() {
  if (!installed) return;
  for (uint8_t v : {divide_error, overflow, critical_error, timer, keyboard, timer_tick,
                    saved_keyboard, saved_timer})
    platform::dos_set_vector(v, start_values[v]);
  put_back_float_vectors();
  installed = false;
}

}  // namespace runtime
