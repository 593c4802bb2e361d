#pragma once

namespace veltmora::cmd::exit_code {

constexpr int listed = 0;
constexpr int nothing_found = 1;
constexpr int refused = 2;        // usage, refused command, bad switch, invalid drive
constexpr int output_failed = 3;  // the redirection target could not be opened or written

}  // namespace veltmora::cmd::exit_code
