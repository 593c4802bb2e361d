#pragma once

// One run at a time in a directory: the lock on the current directory's work
// files. Not a DOS service; DOS's file sharing answers for single files.
namespace platform {

// Takes the current directory's lock for this process, for as long as it
// runs (on the simulated machine, until the next boot). False when another
// run holds it. Where the file system cannot lock, the run goes on unlocked.
bool lock_current_directory();

}  // namespace platform
