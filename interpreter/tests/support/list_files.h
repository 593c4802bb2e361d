#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"

namespace test_support {

// A list and its undo lists stand in the directory they rename in, as the
// program writes them; they are the names that begin with "veltmora.".
inline bool is_list_file(const std::string& relative) {
  return relative.starts_with("veltmora.") && relative.find('/') == std::string::npos;
}

// The directory's contents without its lists.
inline std::map<std::string, std::string> without_lists(std::map<std::string, std::string> tree) {
  std::erase_if(tree, [](const auto& entry) { return is_list_file(entry.first); });
  return tree;
}

// The directory's names without its lists, in name order.
inline std::vector<std::string> names_besides_lists(const TempDirectory& dir) {
  std::vector<std::string> names = dir.names();
  std::erase_if(names, is_list_file);
  return names;
}

// The lists in the directory, in name order.
inline std::vector<std::string> lists_in(const TempDirectory& dir) {
  std::vector<std::string> lists;
  for (const std::string& name : dir.names())
    if (is_list_file(name)) lists.push_back(name);
  return lists;
}

}  // namespace test_support
