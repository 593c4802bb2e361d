#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "directory_snapshot.h"
#include "list_file.h"

namespace veltmora::cmd {

// The directory of a list's first rename, read on a thread of its own while
// the rest of the list is read: in a large directory, reading it is the
// longest part of the check. Only ever a head start: the check takes the
// names over when it opens that very directory, and reads it itself when the
// thread could not be started, failed, or read another one.
class DirectoryReadAhead {
 public:
  DirectoryReadAhead() = default;
  ~DirectoryReadAhead() { wait(); }
  DirectoryReadAhead(const DirectoryReadAhead&) = delete;
  DirectoryReadAhead& operator=(const DirectoryReadAhead&) = delete;

  // Starts reading, once, the directory that `source` (as a list gives it)
  // lives in, with room for `more` names besides. The thread takes no signals, so
  // that stop requests reach the main thread as before. It looks the path
  // up case-blind: until wait(), nothing else may.
  void start(std::string_view source, const std::string& cwd, std::size_t more);
  bool started() const { return thread_.joinable(); }

  // Waits for the thread; afterwards it holds no descriptor.
  void wait();
  // Waits for the thread and gives back what it read.
  void drop();

  // The names read, when the directory was read whole and is the one
  // `identity` names; empty otherwise. Either way the read-ahead is done
  // with and its memory given back.
  std::optional<DirectorySnapshot> take(const FileIdentity& identity);

 private:
  void read(const std::string& source, const std::string& cwd, std::size_t more);

  std::thread thread_;
  std::optional<DirectorySnapshot> snapshot_;
  FileIdentity identity_;
};

}  // namespace veltmora::cmd
