#pragma once

#include <cstddef>
#include <string>

// The room that all text strings of the run share. It counts the bytes of
// every live text and keeps the storage of freed texts for the next ones,
// so that a loop of joins reaches a steady state without allocating.
namespace runtime {

inline constexpr size_t default_string_store_capacity = 1 << 20;

// Whether room for so many bytes is left, as taking it would tell (error 14),
// for a text given back as soon as it is made. Inline, as taking and giving
// room are, for they come with every line read and written.
namespace string_store_state {
inline size_t capacity = default_string_store_capacity;
inline size_t used = 0;
}  // namespace string_store_state
[[noreturn]] void raise_out_of_string_space();
inline void check_string_room(size_t bytes) {
  if (bytes > string_store_state::capacity - string_store_state::used) raise_out_of_string_space();
}

// Takes room for more bytes of text; error 14 when there is none.
inline void take_string_room(size_t bytes) {
  check_string_room(bytes);
  string_store_state::used += bytes;
}
inline void give_string_room(size_t bytes) { string_store_state::used -= bytes; }

// Storage for a new text, empty but perhaps with capacity.
std::string take_string_storage();
void give_string_storage(std::string&& storage);

void set_string_store_capacity(size_t bytes);
size_t string_store_used();

}  // namespace runtime
