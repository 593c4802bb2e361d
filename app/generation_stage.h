#pragma once

#include "app/run_variables.h"

// The generation stage: the listing file read name line by name line, and
// for every name that is not the interpreter's "zu viele dateien" line, one
// line to each of the three lists.
namespace app {

// The single-precision file count raised by one: rounded to nearest, ties
// to even, so that it stays at 16,777,216 once it has got there.
inline float raised_count(float count) { return count + 1.0f; }

// Opens the listing file and the lists and runs the loop to the end of the
// listing with the quote text; returns with all four files open, the last
// name line read and the file count set.
void run_generation_stage(RunVariables& variables);

}  // namespace app
