#pragma once

#include "runtime/text.h"

// The run's text variables that the listing step sets and the stages after
// it read; they live for the whole run.
namespace app {

struct RunVariables {
  runtime::Text quote_text;
  runtime::Text command_tail;
};

// Never destroyed: the run ends by ending the process, and a text freed
// after the string store has gone would touch freed memory.
inline RunVariables& run_variables() {
  static RunVariables* variables = new RunVariables;
  return *variables;
}

}  // namespace app
