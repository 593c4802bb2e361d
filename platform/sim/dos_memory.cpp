#include "platform/pc/memory_model.h"
#include "platform/sim/machine_state.h"

namespace platform {

// The test's answers come first; past them the request is carried out.
DosAnswer dos_resize_block(uint16_t segment, uint16_t paragraphs, uint16_t* max_paragraphs) {
  sim::MachineState& state = sim::machine_state();
  uint16_t refusal = state.next_resize_answer < state.resize_answers.size()
                         ? state.resize_answers[state.next_resize_answer++]
                         : 0;
  DosAnswer answer;
  if (refusal == dos_error::not_enough_memory) {
    uint16_t room = 0;
    resize_block(segment, 0xFFFF, &room);
    if (max_paragraphs) *max_paragraphs = room;
    answer = DosAnswer::failure(refusal);
  } else if (refusal != 0) {
    answer = DosAnswer::failure(refusal);
  } else {
    answer = resize_block(segment, paragraphs, max_paragraphs);
  }
  state.resize_requests.push_back(sim::ResizeRequest{segment, paragraphs, answer.error});
  return answer;
}

}  // namespace platform
