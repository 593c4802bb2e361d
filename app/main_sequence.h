#pragma once

namespace app {

// The run from the banner to the summary; ends the process.
[[noreturn]] void run_main_sequence();

}  // namespace app
