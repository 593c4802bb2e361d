// The reference for start-up: a C++ hello-world, linked like the program.
#include <iostream>

int main() {
  std::cout << "Hello, world\n";
  return 0;
}
