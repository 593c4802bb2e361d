// Built only by the test that expects its link to fail: one binary cannot
// hold the host machine and the simulated machine.
int main() { return 0; }
