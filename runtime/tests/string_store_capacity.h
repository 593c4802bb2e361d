#pragma once

#include <cstddef>

#include "runtime/string_store.h"

namespace test_support {

// A string store of another capacity for one scope: the default comes back
// at its end, however the test inside it ended.
class StringStoreCapacity {
 public:
  explicit StringStoreCapacity(size_t bytes) { runtime::set_string_store_capacity(bytes); }
  ~StringStoreCapacity() {
    runtime::set_string_store_capacity(runtime::default_string_store_capacity);
  }
  StringStoreCapacity(const StringStoreCapacity&) = delete;
  StringStoreCapacity& operator=(const StringStoreCapacity&) = delete;
};

}  // namespace test_support
