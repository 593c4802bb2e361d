// The reference for start-up: a C++ hello-world, linked like the program.
// Given a program and its arguments, it starts that and waits for it, as the
// program starts its command interpreter.
#include <spawn.h>
#include <sys/wait.h>

#include <iostream>

extern char** environ;

int main(int argc, char** argv) {
  std::cout << "Hello, world\n" << std::flush;
  if (argc < 2) return 0;
  pid_t child = 0;
  if (posix_spawn(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) return 1;
  int status = 0;
  ::waitpid(child, &status, 0);
  return 0;
}
