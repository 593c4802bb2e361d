#include "runtime/string_store.h"

#include <vector>

#include "runtime/raise_error.h"

namespace runtime {

namespace {

using string_store_state::capacity;
using string_store_state::used;

// A handful of spare buffers covers the texts alive at once in any statement.
constexpr size_t spare_limit = 8;
std::vector<std::string> spares;

}  // namespace

void raise_out_of_string_space() { raise_error(error::out_of_string_space); }

std::string take_string_storage() {
  if (spares.empty()) return std::string();
  std::string storage = std::move(spares.back());
  spares.pop_back();
  return storage;
}

void give_string_storage(std::string&& storage) {
  // A string's own small buffer is not worth keeping: it comes with every string.
  if (storage.capacity() <= std::string().capacity() || spares.size() >= spare_limit) return;
  storage.clear();
  spares.push_back(std::move(storage));
}

void set_string_store_capacity(size_t bytes) { capacity = bytes; }

size_t string_store_used() { return used; }

}  // namespace runtime
