#include "platform/api/kept_list.h"

namespace platform {

// On Windows the lists are written anew as DOS writes them.
bool keep_edited_list(const char*, bool (*)(std::string_view)) { return true; }

}  // namespace platform
