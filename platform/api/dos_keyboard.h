#pragma once

#include <cstdint>

// DOS 0Ch: flush the keyboard's type-ahead buffer, then run an input function.
namespace platform {

// 0Ch with no input function after it: the buffer emptied.
void dos_flush_keyboard();

// 0Ch with 07h: the buffer emptied, then one key waited for and read without
// echo and without Ctrl-C checking. Answers the key's character.
uint8_t dos_flush_and_read_key();

}  // namespace platform
