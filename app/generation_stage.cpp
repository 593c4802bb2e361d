#include "app/generation_stage.h"

#include <cstring>

#include "runtime/console.h"
#include "runtime/file_layer.h"
#include "runtime/interruption_poll.h"
#include "runtime/raise_error.h"
#include "runtime/string_store.h"

namespace app {

namespace {

constexpr int listing_file = 1;
constexpr int aus_list = 2;
constexpr int aut_list = 3;
constexpr int aur_list = 4;

using runtime::Ending;
using runtime::interruption_poll;

// A text the stage makes again for every name line: its bytes stay in one
// place of the stage's own, its length is counted in the string store
// while it lives, so the loop neither allocates nor escapes the store's
// limit.
class StageText {
 public:
  StageText() = default;
  StageText(const StageText&) = delete;
  StageText& operator=(const StageText&) = delete;
  ~StageText() { runtime::give_string_room(size_); }

  // literal, quote, name, quote, joined left to right: error 5 past the
  // longest text, error 14 when the store has no room.
  std::string_view quoted(std::string_view literal, std::string_view quote, std::string_view name) {
    size_t length = literal.size() + 2 * quote.size() + name.size();
    if (length > runtime::max_text_length) runtime::raise_error(runtime::error::illegal_function_call);
    resize(length);
    char* at = bytes_;
    for (std::string_view piece : {literal, quote, name, quote}) {
      std::memcpy(at, piece.data(), piece.size());
      at += piece.size();
    }
    return std::string_view(bytes_, size_);
  }

  // The lower-case copy: A to Z become a to z, every other byte stays.
  std::string_view lower_case_copy(std::string_view text) {
    resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      bytes_[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    return std::string_view(bytes_, size_);
  }

 private:
  void resize(size_t length) {
    runtime::give_string_room(size_);
    size_ = 0;
    runtime::take_string_room(length);
    size_ = length;
  }

  size_t size_ = 0;
  char bytes_[runtime::max_text_length];
};

}  // namespace

void run_generation_stage(std::string_view q, runtime::Text& name_line, float& file_count) {
  interruption_poll();
  runtime::open_for_reading(listing_file, "veltmora.out");
  interruption_poll();
  runtime::open_for_writing(aur_list, "veltmora.aur");
  runtime::open_for_writing(aus_list, "veltmora.aus");
  runtime::open_for_writing(aut_list, "veltmora.aut");
  interruption_poll();
  file_count = 0.0f;
  StageText lowered;
  StageText joined;
  for (;;) {
    interruption_poll();
    if (runtime::end_test(listing_file)) return;
    interruption_poll();
    runtime::read_line(listing_file, name_line);
    interruption_poll();
    if (runtime::find_text(lowered.lower_case_copy(name_line.bytes()), "zu viele dateien") != 0)
      continue;
    interruption_poll();
    file_count = raised_count(file_count);
    std::string_view x = name_line.bytes();
    interruption_poll();
    runtime::write(aur_list, joined.quoted("ren ", q, x), Ending::none);
    interruption_poll();
    runtime::write(aur_list, joined.quoted(" - ", q, x), Ending::none);
    interruption_poll();
    runtime::write(aur_list, joined.quoted(" ", q, x), Ending::line_end);
    interruption_poll();
    runtime::write(aus_list, joined.quoted("ren ", q, x), Ending::none);
    interruption_poll();
    runtime::write(aus_list, joined.quoted(" ", q, x), Ending::line_end);
    interruption_poll();
    runtime::write(aut_list, joined.quoted("exe ", q, x), Ending::line_end);
    interruption_poll();
  }
}

}  // namespace app
