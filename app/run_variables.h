#pragma once

#include "runtime/text.h"

// The run's variables: the quote text and the command tail that the listing
// step sets, the name line and the file count that the generation stage
// sets. The main sequence holds them for the whole run.
namespace app {

struct RunVariables {
  runtime::Text quote_text;
  runtime::Text command_tail;
  runtime::Text name_line;
  float file_count = 0.0f;
};

}  // namespace app
