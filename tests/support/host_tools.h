// The tools the tests check against (ImageMagick, tesseract) run on the host, Linux: from a
// Linux test program through the shell, from a Windows test program under Wine as a Linux
// shell that Wine starts, with the files named by their Linux paths (tool_path).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#endif

namespace marlix::testing {

#ifdef _WIN32
// The Linux path of a file, as Wine maps it.
inline std::string tool_path(const std::filesystem::path& path) {
  using UnixName = char*(__cdecl*)(const wchar_t*);
  const auto unix_name = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
  if (unix_name == nullptr) throw std::runtime_error("the host tools need Wine");
  const std::wstring full = std::filesystem::absolute(path).wstring();
  char* name = unix_name(full.c_str());
  if (name == nullptr) throw std::runtime_error("no Linux path for " + path.string());
  std::string result(name);
  ::HeapFree(::GetProcessHeap(), 0, name);
  return result;
}

namespace host_detail {

inline std::string read_whole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs `command` in the host's /bin/sh, its output to `output`; the exit status. Wine does
// not wait for a Linux process, so the script leaves its status in a file, moved into place
// once it is whole.
inline int run(const std::string& command, const std::filesystem::path& output) {
  static unsigned counter = 0;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("marlix-host-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter));
  std::filesystem::create_directories(folder);
  const std::filesystem::path command_file = folder / "command.sh";
  const std::filesystem::path script = folder / "run.sh";
  const std::filesystem::path status = folder / "status";
  {
    std::ofstream out(command_file, std::ios::binary);
    out << command << "\n";
  }
  {
    // The command runs in a shell of its own: whatever it does, the status is written.
    std::ofstream out(script, std::ios::binary);
    out << "/bin/sh '" << tool_path(command_file) << "' > '" << tool_path(output) << "'\n"
        << "echo $? > '" << tool_path(folder / "status.part") << "'\n"
        << "mv '" << tool_path(folder / "status.part") << "' '" << tool_path(status) << "'\n";
  }
  std::string line = "/bin/sh \"" + tool_path(script) + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return -1;
  }
  // For a Linux program Wine gives no process handle, and the thread field is not a handle
  // at all: closing it would close some other handle of the process.
  if (process.hProcess != nullptr) {
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  // Generous: on a loaded machine an OCR run of the host can take minutes; ctest's own
  // time-out still ends a test that hangs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  while (!std::filesystem::exists(status)) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const int code = std::atoi(read_whole(status).c_str());
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return code;
}

}  // namespace host_detail

// The exit status of `command` run by the host's shell.
inline int run_tool(const std::string& command) {
  const std::filesystem::path output =
      std::filesystem::temp_directory_path() /
      ("marlix-host-output-" + std::to_string(::GetCurrentProcessId()));
  const int code = host_detail::run(command, output);
  std::filesystem::remove(output);
  return code;
}

// What `command` writes to standard output.
inline std::string tool_output(const std::string& command) {
  const std::filesystem::path output =
      std::filesystem::temp_directory_path() /
      ("marlix-host-output-" + std::to_string(::GetCurrentProcessId()));
  host_detail::run(command, output);
  std::string text = host_detail::read_whole(output);
  std::filesystem::remove(output);
  return text;
}
#else
inline std::string tool_path(const std::filesystem::path& path) {
  return path.string();
}

inline int run_tool(const std::string& command) {
  return std::system(command.c_str());
}

inline std::string tool_output(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char chunk[4096];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
  ::pclose(pipe);
  return output;
}
#endif

}  // namespace marlix::testing
