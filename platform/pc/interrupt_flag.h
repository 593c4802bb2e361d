#pragma once

// The processor's interrupt flag: while it is clear, no hardware interrupt
// (a key event) is delivered, so the program can change a vector that an
// interrupt reads without being caught half-way.
namespace platform {

void disable_interrupts();  // CLI
void enable_interrupts();   // STI

class InterruptsOff {
 public:
  InterruptsOff() { disable_interrupts(); }
  ~InterruptsOff() { enable_interrupts(); }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;
};

}  // namespace platform
