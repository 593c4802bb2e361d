#pragma once

#include <cstdint>

#include "platform/api/dos_types.h"

// Conventional memory as DOS hands it out: blocks of paragraphs (16 bytes)
// from the first free segment up to the top of memory.
namespace platform {

inline constexpr uint16_t conventional_memory_top = 0xA000;  // 640 KB
inline constexpr uint16_t first_free_segment = 0x0100;

void reset_memory_model(uint16_t top_segment);

// Takes the lowest free block of the given size, as DOS does when loading.
// Returns its segment, or 0 when memory is too small.
uint16_t allocate_lowest(uint16_t paragraphs);
// Takes all memory above the blocks in use; returns its segment, or 0.
uint16_t allocate_rest();

uint16_t block_paragraphs(uint16_t segment);
uint16_t memory_top_segment();

// Resizes a block as the memory allows. When the block cannot grow that far,
// the answer is error 8 and max_paragraphs holds the largest size it can have.
DosAnswer resize_block(uint16_t segment, uint16_t paragraphs, uint16_t* max_paragraphs);

// DOS 4Ah: resize memory block. Each machine answers it: the host from the
// memory alone, the simulated machine with the refusals a test sets.
DosAnswer dos_resize_block(uint16_t segment, uint16_t paragraphs, uint16_t* max_paragraphs);

}  // namespace platform
