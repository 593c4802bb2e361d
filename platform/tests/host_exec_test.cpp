#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/api/dos_exec.h"
#include "platform/pc/machine_boot.h"
#include "platform/pc/real_mode_memory.h"
#include "tests/support/temp_directory.h"

namespace platform {
namespace {

using test_support::TempDirectory;

constexpr FarPtr path_at{0x6000, 0};
constexpr FarPtr tail_at{0x6000, 0x0200};
constexpr FarPtr block_at{0x6000, 0x0300};

std::string dos_path(const std::string& linux_path) {
  std::string path = "C:" + linux_path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// DOS 4Bh with the path and the interpreter tail "/C " + command.
DosAnswer exec(const std::string& path, const std::string& command) {
  std::memcpy(memory_at(path_at), path.c_str(), path.size() + 1);
  std::string tail = std::string(1, static_cast<char>(3 + command.size())) + "/C " + command + "\r";
  std::memcpy(memory_at(tail_at), tail.data(), tail.size());
  write_exec_parameters(block_at, ExecParameters{0, tail_at, FarPtr{}, FarPtr{}});
  return dos_exec(path_at, block_at);
}

class HostExec : public ::testing::Test {
 protected:
  void SetUp() override {
    MachineAtBoot machine;
    machine.environment = {"ONLY_THIS=1", "ALSO=two words"};
    boot_machine(machine);
  }

  std::string script(const std::string& name, const std::string& body, mode_t mode = 0755) {
    directory_.write(name, "#!/bin/sh\n" + body);
    ::chmod(directory_.file(name).c_str(), mode);
    return directory_.file(name);
  }

  TempDirectory directory_;
};

TEST_F(HostExec, RunsTheProgramWithSlashCAndTheCommandAsItsTwoArguments) {
  std::string out = directory_.file("args");
  std::string program = script(
      "Shell.SH", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > " + out + "\nexit 3\n");
  // Looked up ignoring case; the program's own exit status is not judged.
  DosAnswer answer = exec(dos_path(directory_.file("SHELL.sh")), "dir *.TXT  /b >x \"q\"");
  EXPECT_TRUE(answer.ok()) << answer.error;
  EXPECT_EQ(directory_.read("args"), "[/C]\n[dir *.TXT  /b >x \"q\"]\n");
}

TEST_F(HostExec, PassesTheEnvironmentBlockAndNoIgnoredOrBlockedSignals) {
  std::string env = directory_.file("env");
  std::string ignored = directory_.file("ignored");
  // Read by the shell itself: a command it starts could see its mask while
  // it starts that command.
  std::string program = script("run", "env > " + env +
                                          "\nwhile read -r line; do case $line in "
                                          "SigBlk*|SigIgn*) printf '%s\\n' \"$line\";; esac; "
                                          "done < /proc/$$/status > " +
                                          ignored + "\n");
  // The host ignores SIGPIPE for the whole run.
  struct sigaction ignore {
  }, saved_pipe{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &saved_pipe);
  // A signal blocked in the run stays blocked there alone.
  sigset_t quit, saved_mask;
  sigemptyset(&quit);
  sigaddset(&quit, SIGQUIT);
  pthread_sigmask(SIG_BLOCK, &quit, &saved_mask);

  EXPECT_TRUE(exec(dos_path(program), "dir").ok());

  pthread_sigmask(SIG_SETMASK, &saved_mask, nullptr);
  sigaction(SIGPIPE, &saved_pipe, nullptr);
  std::string environment = directory_.read("env");
  EXPECT_NE(environment.find("ONLY_THIS=1\n"), std::string::npos);
  EXPECT_NE(environment.find("ALSO=two words\n"), std::string::npos);
  EXPECT_EQ(environment.find("HOME="), std::string::npos);
  EXPECT_EQ(directory_.read("ignored"), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

TEST_F(HostExec, AFailedLoadGivesDosErrorCodes) {
  directory_.write("text", "no program here\n");
  ::chmod(directory_.file("text").c_str(), 0755);
  std::string no_permission = script("locked", "exit 0\n", 0644);
  ::mkdir(directory_.file("folder").c_str(), 0755);
  struct Case {
    std::string path;
    uint16_t error;
  };
  const Case cases[] = {
      {dos_path(directory_.file("missing")), dos_error::file_not_found},
      {dos_path(directory_.file("nowhere/missing")), dos_error::path_not_found},
      {"A:\\COMMAND.COM", dos_error::path_not_found},
      {dos_path(no_permission), dos_error::access_denied},
      {dos_path(directory_.file("folder")), dos_error::access_denied},
      {dos_path(directory_.file("text")), dos_error::bad_format},
  };
  for (const Case& c : cases) {
    DosAnswer answer = exec(c.path, "dir");
    EXPECT_FALSE(answer.ok()) << c.path;
    EXPECT_EQ(answer.error, c.error) << c.path;
  }
}

}  // namespace
}  // namespace platform
