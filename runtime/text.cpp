/*
 * Keeps the bytes of each text in step with the room counted for it in the string store: room is
 * taken before bytes are added and given back for exactly the bytes that go. Moves hand over bytes
 * and room together and leave the source empty. Joins check the length first and the room second,
 * which decides the error when both fail. The searches return 1-based positions and make no text.
 */
#include "runtime/text.h"

#include <algorithm>
#include <utility>

#include "common/names/ascii_case.h"
#include "runtime/raise_error.h"
#include "runtime/string_store.h"

namespace runtime {

void raise_join_too_long() { raise_error(error::illegal_function_call); }

Text::Text(std::string_view bytes) : bytes_(take_string_storage()) { append(bytes); }

// A moved-from std::string may hold anything, so it is cleared; otherwise both destructors could
// give back the same room.
Text::Text(Text&& other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }

Text& Text::operator=(Text&& other) noexcept {
  if (this != &other) {
    // The size has to be read before the storage is moved away.
    give_string_room(bytes_.size());
    give_string_storage(std::move(bytes_));
    bytes_ = std::move(other.bytes_);
    other.bytes_.clear();
  }
  return *this;
}

Text::~Text() {
  give_string_room(bytes_.size());
  give_string_storage(std::move(bytes_));
}

void Text::append(char byte) {
  take_string_room(1);
  bytes_.push_back(byte);
}

// The caller must then add exactly length bytes, directly to bytes_, as Text::append would count
// them twice.
void Text::make_room(size_t length) {
  clear();
  take_string_room(length);
}

// The pieces may not view this text's own bytes, which are cleared before the copying. A join that
// is too long is refused earlier, with the old bytes still in place.
void Text::assign_joined(std::initializer_list<std::string_view> pieces) {
  size_t length = 0;
  for (std::string_view piece : pieces) length += piece.size();
  if (length > max_text_length) raise_error(error::illegal_function_call);
  make_room(length);
  for (std::string_view piece : pieces) bytes_.append(piece);
}

void Text::assign_lower_case_copy(std::string_view text) {
  make_room(text.size());
  bytes_.append(text);
  for (char& c : bytes_) c = names::fold_lower(c);
}

Text join_texts(Text&& left, std::string_view right) {
  if (left.size() + right.size() > max_text_length) raise_error(error::illegal_function_call);
  // The left bytes keep the room they have, so only the right ones need more.
  Text result = std::move(left);
  result.append(right);
  return result;
}

Text join_texts(std::string_view left, std::string_view right) {
  if (left.size() + right.size() > max_text_length) raise_error(error::illegal_function_call);
  Text result(left);
  result.append(right);
  return result;
}

Text make_one_character_text(int code) {
  // Checked before the cast, which would turn 256 into 0.
  if (code < 0 || code > 255) raise_error(error::illegal_function_call);
  char byte = static_cast<char>(code);
  return Text(std::string_view(&byte, 1));
}

namespace {

// The next place in starts from `from` where the copy holds the pattern's
// first byte: a lower-case letter stands there for itself and its capital.
size_t next_start(std::string_view starts, size_t from, char first) {
  const size_t same = starts.find(first, from);
  if (first < 'a' || first > 'z') return same;
  // npos is the largest size_t, so the minimum is the place found if just one search succeeds.
  return std::min(same, starts.find(names::fold_upper(first), from));
}

}  // namespace

int find_in_lower_case_copy(std::string_view text, std::string_view pattern) {
  // Comes before the early return, since making the copy would need the room even when nothing can
  // match.
  check_string_room(text.size());
  if (text.empty() || pattern.empty() || pattern.size() > text.size()) return 0;
  // A match starts no later than the pattern's length before the end.
  const std::string_view starts = text.substr(0, text.size() - pattern.size() + 1);
  for (size_t from = 0;;) {
    const size_t i = next_start(starts, from, pattern[0]);
    if (i == std::string_view::npos) return 0;
    size_t k = 1;
    while (k < pattern.size() && names::fold_lower(text[i + k]) == pattern[k]) ++k;
    if (k == pattern.size()) return static_cast<int>(i + 1);
    // Only one byte on, as a match may begin inside the part just compared: "zzu" holds "zu" at 2.
    from = i + 1;
  }
}

int find_text(std::string_view text, std::string_view pattern) {
  // find would report an empty pattern at the very start, that is position 1.
  if (text.empty() || pattern.empty()) return 0;
  size_t at = text.find(pattern);
  return at == std::string_view::npos ? 0 : static_cast<int>(at + 1);
}

}  // namespace runtime
