#include "runtime/text.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "common/names/ascii_case.h"
#include "runtime/raise_error.h"
#include "runtime/string_store.h"

namespace runtime {

void raise_join_too_long() { raise_error(error::illegal_function_call); }

Text::Text(std::string_view bytes) : bytes_(take_string_storage()) { append(bytes); }

Text::Text(Text&& other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }

Text& Text::operator=(Text&& other) noexcept {
  if (this != &other) {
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

void Text::make_room(size_t length) {
  clear();
  take_string_room(length);
}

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
  for (char& c : bytes_) c = platform::fold_lower(c);
}

Text join_texts(Text&& left, std::string_view right) {
  if (left.size() + right.size() > max_text_length) raise_error(error::illegal_function_call);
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
  if (code < 0 || code > 255) raise_error(error::illegal_function_call);
  char byte = static_cast<char>(code);
  return Text(std::string_view(&byte, 1));
}

namespace {

// The first place from `from` up to `end` where the byte, folded to lower
// case, is `first`, or `end`. For a lower-case letter eight bytes are tried
// at once: the letter and its capital differ only in bit 20h, no other byte
// ORed with 20h gives the letter, and the lowest byte that the zero test
// flags is always a true one. The last few places are tried by the word that
// ends at `end`, its bytes before `from` made to match nothing.
size_t next_candidate(std::string_view text, size_t from, size_t end, char first) {
  if constexpr (std::endian::native == std::endian::little) {
    if (first >= 'a' && first <= 'z' && end >= 8) {
      constexpr uint64_t ones = 0x0101010101010101ull;
      const uint64_t wanted = ones * static_cast<uint8_t>(first);
      auto flagged = [&](size_t at, uint64_t skipped) {
        uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        const uint64_t x = ((word | ones * 0x20) ^ wanted) | skipped;
        return (x - ones) & ~x & ones * 0x80;
      };
      for (; from + 8 <= end; from += 8) {
        const uint64_t found = flagged(from, 0);
        if (found != 0) return from + static_cast<size_t>(std::countr_zero(found)) / 8;
      }
      if (from >= end) return end;
      const size_t at = end - 8;
      const uint64_t found = flagged(at, (uint64_t{1} << (8 * (from - at))) - 1);
      return found != 0 ? at + static_cast<size_t>(std::countr_zero(found)) / 8 : end;
    }
  }
  for (; from < end; ++from)
    if (platform::fold_lower(text[from]) == first) return from;
  return end;
}

}  // namespace

int find_in_lower_case_copy(std::string_view text, std::string_view pattern) {
  check_string_room(text.size());
  if (text.empty() || pattern.empty() || pattern.size() > text.size()) return 0;
  // A match starts at last at the latest.
  const size_t last = text.size() - pattern.size();
  for (size_t i = next_candidate(text, 0, last + 1, pattern[0]); i <= last;
       i = next_candidate(text, i + 1, last + 1, pattern[0])) {
    size_t k = 1;
    while (k < pattern.size() && platform::fold_lower(text[i + k]) == pattern[k]) ++k;
    if (k == pattern.size()) return static_cast<int>(i + 1);
  }
  return 0;
}

int find_text(std::string_view text, std::string_view pattern) {
  if (text.empty() || pattern.empty()) return 0;
  size_t at = text.find(pattern);
  return at == std::string_view::npos ? 0 : static_cast<int>(at + 1);
}

}  // namespace runtime
