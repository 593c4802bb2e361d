#include "platform/sim/sim_exec.h"

#include "platform/dos_exec.h"
#include "platform/fcb_parse.h"
#include "platform/memory_model.h"
#include "platform/program_prefix.h"

namespace platform {

namespace {

sim::ExecScript script;
std::vector<sim::ExecCall> calls;
std::vector<uint16_t> resize_answers;
size_t next_answer = 0;
std::vector<sim::ResizeRequest> requests;

// The DOS path limit is far below this; it only bounds a string with no NUL.
constexpr size_t path_limit = 256;

std::string bytes_at(FarPtr place, size_t count) {
  std::string bytes;
  for (size_t i = 0; i < count; ++i)
    bytes += static_cast<char>(
        *memory_at(FarPtr{place.segment, static_cast<uint16_t>(place.offset + i)}));
  return bytes;
}

// Room for a new block above the program's, which is the last one in use.
uint32_t free_paragraphs() {
  uint16_t psp = psp_segment();
  uint32_t end = uint32_t{psp} + block_paragraphs(psp) + 1;  // with its control block
  uint32_t top = memory_top_segment();
  return end < top ? top - end : 0;
}

}  // namespace

namespace sim {

void set_exec_script(ExecScript new_script) { script = std::move(new_script); }
const std::vector<ExecCall>& exec_calls() { return calls; }

void set_resize_answers(std::vector<uint16_t> answers) {
  resize_answers = std::move(answers);
  next_answer = 0;
}
const std::vector<ResizeRequest>& resize_requests() { return requests; }

void reset_exec() {
  script = ExecScript{};
  calls.clear();
  resize_answers.clear();
  next_answer = 0;
  requests.clear();
}

}  // namespace sim

DosAnswer dos_exec(FarPtr path, FarPtr parameters) {
  ExecParameters block = read_exec_parameters(parameters);
  sim::ExecCall call;
  call.path = read_asciiz(path, path_limit);
  call.command_tail = bytes_at(block.command_tail, *memory_at(block.command_tail) + 2u);
  call.first_fcb = bytes_at(block.first_fcb, fcb_size);
  call.second_fcb = bytes_at(block.second_fcb, fcb_size);
  call.environment_segment = block.environment_segment;
  calls.push_back(call);

  if (script.load_error != 0) return DosAnswer::failure(script.load_error);
  if (free_paragraphs() < script.program_paragraphs)
    return DosAnswer::failure(dos_error::not_enough_memory);
  if (script.child) script.child(call);
  return DosAnswer::success(0);
}

DosAnswer dos_resize_block(uint16_t segment, uint16_t paragraphs, uint16_t* max_paragraphs) {
  uint16_t refusal = next_answer < resize_answers.size() ? resize_answers[next_answer++] : 0;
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
  requests.push_back(sim::ResizeRequest{segment, paragraphs, answer.error});
  return answer;
}

}  // namespace platform
