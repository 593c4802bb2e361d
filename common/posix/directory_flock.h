#pragma once

// The lock that keeps one run at a time in a directory: an exclusive flock
// on an open descriptor of it, the same lock lock_linux_directory takes for
// the program on its current directory. The bundled interpreter takes it on
// every directory a list renames in, so neither runs where the other does.
namespace posix {

enum class DirectoryFlock { taken, held_elsewhere, unsupported };

// Without waiting. The lock lasts while the open file stays open.
DirectoryFlock flock_directory(int directory_fd);

}  // namespace posix
