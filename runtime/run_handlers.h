#pragma once

// The interrupt vectors the run takes over, and their start values.
//
// At start the run saves the vectors in force and installs its handlers of
// divide error (00h), overflow (04h) and critical errors (24h) and its
// floating-point vectors (34h to 3Eh); it keeps the system's keyboard (09h)
// and timer (08h) handlers in EFh and F0h. Around the command interpreter
// it puts all of them aside and takes them back; at the end it puts back
// every vector it changed.
namespace runtime {

// Start-up: saves the start values and installs the run's handlers.
void install_run_handlers();

// Before the command interpreter: every vector the run took over gets its
// start value again; the keyboard and timer vectors in force are remembered.
void put_run_handlers_aside();

// After the command interpreter, first: the divide-error handler and the
// floating-point vectors installed again, the keyboard and timer vectors the
// command left kept in EFh and F0h, and those remembered before it put back.
void take_run_handlers_back();

// After the command interpreter, later: what the command left in 00h, 04h and
// 24h is what goes back next time, and the run's handlers go in again.
void reinstall_error_handlers();

// The end of the run: every vector the run changed gets its start value.
void put_back_start_vectors();

}  // namespace runtime
