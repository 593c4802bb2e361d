#pragma once

// The list runner's exit status, for renames, undo lists and command lists alike.
namespace veltmora::cmd {

namespace list_exit {
constexpr int done = 0;           // every rename done, or nothing to do
constexpr int refused = 1;        // refused before anything moved
constexpr int stopped = 2;        // stopped after some renames; an undo that left steps
constexpr int out_of_memory = 3;  // memory ran out before anything moved
constexpr int interrupted = 130;  // a signal stopped it between two renames
}  // namespace list_exit

}  // namespace veltmora::cmd
