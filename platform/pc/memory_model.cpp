/*
 * Models DOS memory as a list of blocks in ascending segment order. New blocks go only at the end,
 * which keeps the order that end_of_blocks() and room_above() rely on. Sums are taken in 32 bits,
 * so a large request cannot wrap round and seem to fit.
 */
#include "platform/pc/memory_model.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

struct Block {
  uint16_t segment;
  uint16_t paragraphs;
};

// Each block is preceded by its one-paragraph control block, as in DOS.
std::vector<Block> blocks;
uint16_t top = conventional_memory_top;

uint32_t end_of_blocks() {
  if (blocks.empty()) return first_free_segment;
  const Block& last = blocks.back();
  return uint32_t{last.segment} + last.paragraphs;
}

// The pointer holds only until a block is added, since the vector may then move its elements.
Block* find_block(uint16_t segment) {
  auto it = std::find_if(blocks.begin(), blocks.end(),
                         [&](const Block& b) { return b.segment == segment; });
  return it == blocks.end() ? nullptr : &*it;
}

uint32_t room_above(const Block& block) {
  auto it = std::find_if(blocks.begin(), blocks.end(),
                         [&](const Block& b) { return b.segment > block.segment; });
  // The next block's control block takes one paragraph: with blocks at 0101h and 0201h, the first
  // can have FFh paragraphs.
  uint32_t limit = it == blocks.end() ? top : it->segment - 1u;
  return limit - block.segment;
}

}  // namespace

void reset_memory_model(uint16_t top_segment) {
  blocks.clear();
  top = top_segment;
}

uint16_t allocate_lowest(uint16_t paragraphs) {
  // One paragraph is left for the control block, so the first block lands at 0101h.
  uint32_t segment = end_of_blocks() + 1;
  if (segment + paragraphs > top) return 0;
  blocks.push_back(Block{static_cast<uint16_t>(segment), paragraphs});
  return static_cast<uint16_t>(segment);
}

uint16_t allocate_rest() {
  uint32_t segment = end_of_blocks() + 1;
  if (segment >= top) return 0;
  return allocate_lowest(static_cast<uint16_t>(top - segment));
}

uint16_t block_paragraphs(uint16_t segment) {
  const Block* block = find_block(segment);
  return block ? block->paragraphs : 0;
}

uint16_t memory_top_segment() { return top; }

DosAnswer resize_block(uint16_t segment, uint16_t paragraphs, uint16_t* max_paragraphs) {
  Block* block = find_block(segment);
  if (!block) return DosAnswer::failure(dos_error::invalid_block);
  uint32_t room = room_above(*block);
  if (paragraphs > room) {
    if (max_paragraphs) *max_paragraphs = static_cast<uint16_t>(room);
    return DosAnswer::failure(dos_error::not_enough_memory);
  }
  // The block stays where it is. Paragraphs given up by shrinking can go to a new block only if
  // this one is the last.
  block->paragraphs = paragraphs;
  return DosAnswer::success(segment);
}

}  // namespace platform
