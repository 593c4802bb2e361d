#include "platform/pc/memory_model.h"

namespace platform {

// The host's memory holds nothing but the program's blocks.
DosAnswer dos_resize_block(uint16_t segment, uint16_t paragraphs, uint16_t* max_paragraphs) {
  return resize_block(segment, paragraphs, max_paragraphs);
}

}  // namespace platform
