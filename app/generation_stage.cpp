#include "app/generation_stage.h"

#include <string_view>

#include "app/list_forms.h"
#include "platform/api/kept_list.h"
#include "runtime/console.h"
#include "runtime/file_layer.h"
#include "runtime/interruption_poll.h"
#include "runtime/raise_error.h"
#include "runtime/report_code.h"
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
  // A list the user edited is kept aside before it is cut to nothing.
  if (!platform::keep_edited_list("veltmora.aur", as_written_aur) ||
      !platform::keep_edited_list("veltmora.aus", as_written_aus) ||
      !platform::keep_edited_list("veltmora.aut", as_written_aut))
    runtime::raise_error(runtime::error::path_file_access_error);
  interruption_poll();
  runtime::open_for_writing(aur_list, "veltmora.aur");
  runtime::open_for_writing(aus_list, "veltmora.aus");
  runtime::open_for_writing(aut_list, "veltmora.aut");
  interruption_poll();
  file_count = 0.0f;
  const std::string_view q = variables.quote_text.bytes();
  // The loop's lower-case copy and joined texts are used up as soon as they
  // are made: each is checked as it would be made, and its bytes go straight
  // where the operation that takes it would put them.
  for (;;) {
    interruption_poll();
    if (runtime::end_test(listing_file)) return;
    interruption_poll();
    runtime::read_line(listing_file, name_line);
    interruption_poll();
    if (runtime::find_in_lower_case_copy(name_line.bytes(), "zu viele dateien") != 0) continue;
    interruption_poll();
    file_count = raised_count(file_count);
    std::string_view x = name_line.bytes();
    interruption_poll();
    runtime::write_quoted(aur_list, "ren ", q, x, Ending::none);
    interruption_poll();
    runtime::write_quoted(aur_list, " - ", q, x, Ending::none);
    interruption_poll();
    runtime::write_quoted(aur_list, " ", q, x, Ending::line_end);
    interruption_poll();
    runtime::write_quoted(aus_list, "ren ", q, x, Ending::none);
    interruption_poll();
    runtime::write_quoted(aus_list, " ", q, x, Ending::line_end);
    interruption_poll();
    runtime::write_quoted(aut_list, "exe ", q, x, Ending::line_end);
    interruption_poll();
  }
}

}  // namespace app
