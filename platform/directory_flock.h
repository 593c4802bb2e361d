#pragma once

// The lock that keeps one run at a time in a directory: an exclusive flock
// on an open descriptor of it. The program takes it on its current directory
// and the bundled interpreter on every directory a list renames in, so
// neither runs where the other does.
namespace platform {

enum class DirectoryFlock { taken, held_elsewhere, unsupported };

// Without waiting. The lock lasts while the open file stays open.
DirectoryFlock flock_directory(int directory_fd);

}  // namespace platform
