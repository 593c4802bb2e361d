#include "tests/windows/windows_child.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace windows_test {

namespace {

std::wstring directory_of_own_exe() {
  std::wstring path(MAX_PATH, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(n);
  return path.substr(0, path.find_last_of(L'\\'));
}

void remove_tree(const std::wstring& directory) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring full = directory + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        remove_tree(full);
      } else {
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  RemoveDirectoryW(directory.c_str());
}

}  // namespace

TempTree::TempTree() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  for (unsigned n = GetCurrentProcessId() * 1000u + GetTickCount() % 1000u;; ++n) {
    path_ = std::wstring(base) + L"veltmora-" + std::to_wstring(n);
    if (CreateDirectoryW(path_.c_str(), nullptr)) return;
    if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("no temporary directory");
  }
}

TempTree::~TempTree() { remove_tree(path_); }

void TempTree::write(const std::wstring& name, const std::string& bytes) const {
  std::ofstream out(std::filesystem::path(file(name)), std::ios::binary);
  out << bytes;
}

std::string TempTree::read(const std::wstring& name) const {
  std::ifstream in(std::filesystem::path(file(name)), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempTree::exists(const std::wstring& name) const {
  return GetFileAttributesW(file(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// Starts the command line with the given standard input and standard output
// into output_place's file "stdout"; gives the child's process handle, or
// nullptr when it could not be started.
HANDLE start_child(const std::wstring& command_line, const std::wstring& directory, HANDLE input,
                   const TempTree& output_place) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE output = CreateFileW(output_place.file(L"stdout").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                              &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION child{};
  std::wstring line = command_line;
  bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                directory.c_str(), &startup, &child);
  CloseHandle(output);
  if (!started) return nullptr;
  CloseHandle(child.hThread);
  return child.hProcess;
}

ChildResult result_of(HANDLE process, const TempTree& output_place) {
  WaitForSingleObject(process, INFINITE);
  ChildResult result;
  GetExitCodeProcess(process, &result.exit_code);
  CloseHandle(process);
  result.standard_output = output_place.read(L"stdout");
  return result;
}

}  // namespace

ChildResult run_child(const std::wstring& command_line, const std::wstring& directory) {
  TempTree output_place;
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE process = start_child(command_line, directory, input, output_place);
  CloseHandle(input);
  if (!process) throw std::runtime_error("the child could not be started");
  return result_of(process, output_place);
}

StartedChild::StartedChild(const std::wstring& command_line, const std::wstring& directory) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherited, 0))
    throw std::runtime_error("no pipe for the child");
  SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);
  input_ = write_end;
  process_ = start_child(command_line, directory, read_end, output_place_);
  CloseHandle(read_end);
  if (!process_) {
    CloseHandle(write_end);
    throw std::runtime_error("the child could not be started");
  }
}

StartedChild::~StartedChild() {
  if (process_) finish();
}

ChildResult StartedChild::finish() {
  CloseHandle(input_);
  ChildResult result = result_of(process_, output_place_);
  process_ = nullptr;
  return result;
}

std::wstring veltmora_exe() { return directory_of_own_exe() + L"\\veltmora.exe"; }

std::wstring system_comspec() {
  wchar_t path[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"COMSPEC", path, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(path, n) : std::wstring();
}

}  // namespace windows_test
