#include "tests/windows/windows_child.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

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

TempDirectory::TempDirectory() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  for (unsigned n = GetCurrentProcessId() * 1000u + GetTickCount() % 1000u;; ++n) {
    path_ = std::wstring(base) + L"veltmora-" + std::to_wstring(n);
    if (CreateDirectoryW(path_.c_str(), nullptr)) return;
    if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("no temporary directory");
  }
}

TempDirectory::~TempDirectory() { remove_tree(path_); }

void TempDirectory::write(const std::wstring& name, const std::string& bytes) const {
  std::ofstream out(std::filesystem::path(file(name)), std::ios::binary);
  out << bytes;
}

std::string TempDirectory::read(const std::wstring& name) const {
  std::ifstream in(std::filesystem::path(file(name)), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDirectory::exists(const std::wstring& name) const {
  return GetFileAttributesW(file(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

ChildResult run_child(const std::wstring& command_line, const std::wstring& directory) {
  TempDirectory output_place;
  std::wstring output_name = output_place.file(L"stdout");
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE output = CreateFileW(output_name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION child{};
  std::wstring line = command_line;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, directory.c_str(),
                      &startup, &child))
    throw std::runtime_error("the child could not be started");
  CloseHandle(output);
  CloseHandle(input);
  WaitForSingleObject(child.hProcess, INFINITE);
  ChildResult result;
  GetExitCodeProcess(child.hProcess, &result.exit_code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  result.standard_output = output_place.read(L"stdout");
  return result;
}

std::wstring veltmora_exe() { return directory_of_own_exe() + L"\\veltmora.exe"; }

std::wstring system_comspec() {
  wchar_t path[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"COMSPEC", path, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(path, n) : std::wstring();
}

}  // namespace test_support
