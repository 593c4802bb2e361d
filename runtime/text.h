#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/string_store.h"

// The run's text strings: byte strings of 0 to 32,767 bytes in the DOS code
// page, held in the string store. A text made by an operation is a temporary
// (an rvalue here): the next operation that takes it uses it up.
namespace runtime {

inline constexpr size_t max_text_length = 32767;

// Error 5, for a join past the longest text.
[[noreturn]] void raise_join_too_long();

class Text {
 public:
  Text() = default;
  // A new text holding a copy of the bytes; error 14 when the store is full.
  explicit Text(std::string_view bytes);
  Text(Text&& other) noexcept;
  Text& operator=(Text&& other) noexcept;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text();

  std::string_view bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }

  // Appends bytes, with the store's room checked; the caller keeps the
  // length within max_text_length. Inline, for every line read comes so.
  void append(std::string_view more) {
    take_string_room(more.size());
    bytes_.append(more);
  }
  void append(char byte);
  void clear() {
    give_string_room(bytes_.size());
    bytes_.clear();
  }

  // The variable gets the pieces joined left to right (error 5 past the
  // longest text), or the lower-case copy of a text (A to Z become a to z,
  // every other byte stays), in its own storage: the same result and errors as
  // making the new text and assigning it, without a new text in between.
  void assign_joined(std::initializer_list<std::string_view> pieces);
  void assign_lower_case_copy(std::string_view text);

 private:
  // Gives back the room of the old bytes and takes it for length new ones.
  void make_room(size_t length);

  std::string bytes_;
};

// Join texts: left, then right, as a new text; error 5 past 32,767 bytes.
// A temporary left operand lends its storage to the result.
Text join_texts(Text&& left, std::string_view right);
Text join_texts(std::string_view left, std::string_view right);

// Make one-character text; error 5 for a code outside 0 to 255.
Text make_one_character_text(int code);

// Find: the 1-based position of the first occurrence of pattern, 0 if none.
int find_text(std::string_view text, std::string_view pattern);

// For a text that is used up as soon as it is made, its making without the
// bytes: Join texts' checks of the pieces joined left to right (error 5 past
// the longest text, then error 14 when the store has no room for it), giving
// the length; and Find in the lower-case copy of a text, the copy's room
// checked (error 14) and the letters folded as they are compared.
template <typename... Pieces>
size_t checked_join_length(Pieces... pieces) {
  size_t length = (std::string_view(pieces).size() + ...);
  if (length > max_text_length) raise_join_too_long();
  check_string_room(length);
  return length;
}
int find_in_lower_case_copy(std::string_view text, std::string_view pattern);

}  // namespace runtime
