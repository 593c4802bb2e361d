#include "app/generation_stage.h"

#include <string_view>

#include "runtime/console.h"
#include "runtime/file_layer.h"
#include "runtime/interruption_poll.h"
#include "runtime/text.h"

namespace app {

namespace {

constexpr int listing_file = 1;
constexpr int aus_list = 2;
constexpr int aut_list = 3;
constexpr int aur_list = 4;

using runtime::Ending;
using runtime::interruption_poll;

}  // namespace

void run_generation_stage(RunVariables& variables) {
  runtime::Text& name_line = variables.name_line;
  float& file_count = variables.file_count;
  interruption_poll();
  runtime::open_for_reading(listing_file, "veltmora.out");
  interruption_poll();
  runtime::open_for_writing(aur_list, "veltmora.aur");
  runtime::open_for_writing(aus_list, "veltmora.aus");
  runtime::open_for_writing(aut_list, "veltmora.aut");
  interruption_poll();
  file_count = 0.0f;
  // The loop's texts, made again for every name line in the same storage.
  runtime::Text lowered;
  runtime::Text joined;
  auto quoted = [&](std::string_view literal, std::string_view x) {
    std::string_view q = variables.quote_text.bytes();
    joined.assign_joined({literal, q, x, q});
    return joined.bytes();
  };
  for (;;) {
    interruption_poll();
    if (runtime::end_test(listing_file)) return;
    interruption_poll();
    runtime::read_line(listing_file, name_line);
    interruption_poll();
    lowered.assign_lower_case_copy(name_line.bytes());
    if (runtime::find_text(lowered.bytes(), "zu viele dateien") != 0) continue;
    interruption_poll();
    file_count = raised_count(file_count);
    std::string_view x = name_line.bytes();
    interruption_poll();
    runtime::write(aur_list, quoted("ren ", x), Ending::none);
    interruption_poll();
    runtime::write(aur_list, quoted(" - ", x), Ending::none);
    interruption_poll();
    runtime::write(aur_list, quoted(" ", x), Ending::line_end);
    interruption_poll();
    runtime::write(aus_list, quoted("ren ", x), Ending::none);
    interruption_poll();
    runtime::write(aus_list, quoted(" ", x), Ending::line_end);
    interruption_poll();
    runtime::write(aut_list, quoted("exe ", x), Ending::line_end);
    interruption_poll();
  }
}

}  // namespace app
