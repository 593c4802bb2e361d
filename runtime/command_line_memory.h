#pragma once

#include <cstdint>

// The program's memory around the command interpreter: what the run does not
// hold in use goes back to DOS for the time of the command.
namespace runtime {

// Shrinks the program's block to what is in use (DOS 4Ah) and returns how
// many paragraphs were given back.
uint16_t give_spare_memory();

// Asks for the paragraphs given back (DOS 4Ah); when DOS has not that much,
// once more for as much as it offers.
void take_memory_back(uint16_t given_back);

}  // namespace runtime
