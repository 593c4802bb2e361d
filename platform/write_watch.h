#pragma once

// Whether a command wrote the file that a DOS name opens, from what the file
// system keeps: which file stands under the name, its change times to the
// nanosecond and its size. DOS's own file times, to two seconds, cannot
// tell; so this is the machine's service beside DOS's.
namespace platform {

enum class FileWrite {
  missing,    // the name opens no file now
  written,    // a file made, replaced or changed since the watch began
  untouched,  // the very file that stood there, as it was
};

// Takes note of the file that dos_name (as name preparation gives it) opens,
// before a command runs.
void watch_for_write(const char* dos_name);

// What became of it since watch_for_write was given the same name.
FileWrite write_since_watch(const char* dos_name);

}  // namespace platform
