#pragma once

namespace runtime {

// Asks for a key before the run's end, so that the report stays readable:
// the prompt on a line of its own, then one key, read without echo.
void key_prompt();

}  // namespace runtime
