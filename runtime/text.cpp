#include "runtime/text.h"

#include <utility>

#include "platform/ascii_case.h"
#include "runtime/raise_error.h"
#include "runtime/string_store.h"

namespace runtime {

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

void Text::append(std::string_view more) {
  take_string_room(more.size());
  bytes_.append(more);
}

void Text::append(char byte) {
  take_string_room(1);
  bytes_.push_back(byte);
}

void Text::clear() {
  give_string_room(bytes_.size());
  bytes_.clear();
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

int find_text(std::string_view text, std::string_view pattern) {
  if (text.empty() || pattern.empty()) return 0;
  size_t at = text.find(pattern);
  return at == std::string_view::npos ? 0 : static_cast<int>(at + 1);
}

}  // namespace runtime
