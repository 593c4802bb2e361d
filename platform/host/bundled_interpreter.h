#pragma once

#include <optional>
#include <string>

namespace platform::host {

// The bundled command interpreter, installed beside the running program, as
// a DOS path on drive C: ("C:\usr\local\bin\veltmora-cmd"); none when the
// program's own file cannot be found.
std::optional<std::string> bundled_interpreter_path();

}  // namespace platform::host
