#include "app/listing_step.h"

#include "platform/api/directory_lock.h"
#include "platform/api/file_stamp.h"
#include "runtime/command_tail.h"
#include "runtime/interruption_poll.h"
#include "runtime/name_preparation.h"
#include "runtime/raise_error.h"
#include "runtime/report_code.h"
#include "runtime/run_command_line.h"
#include "runtime/text.h"

namespace app {

namespace {

constexpr const char* listing_file = "veltmora.out";

platform::FileStamp listing_stamp() {
  return platform::file_stamp(runtime::prepare_name(listing_file).c_str());
}

}  // namespace

void run_listing_step(RunVariables& variables) {
  // One run at a time works on a directory's work files: a second one is
  // refused, with DOS's answer to a sharing violation, before it touches any.
  runtime::interruption_poll();
  if (!platform::lock_current_directory()) runtime::raise_error(runtime::error::permission_denied);
  runtime::interruption_poll();
  variables.quote_text = runtime::make_one_character_text(34);
  runtime::interruption_poll();
  variables.command_tail = runtime::read_command_tail();
  runtime::interruption_poll();
  const platform::FileStamp before = listing_stamp();
  runtime::run_command_line(runtime::join_texts(
      runtime::join_texts("dir ", variables.command_tail.bytes()), " /b /o:n >veltmora.out"));
  // The lists are made only from a listing that the command has just
  // written: one that it neither created nor changed is an old one. A
  // missing listing is the generation stage's error 53.
  runtime::interruption_poll();
  const platform::FileStamp after = listing_stamp();
  if (after.exists && after == before) runtime::raise_error(runtime::error::path_file_access_error);
}

}  // namespace app
