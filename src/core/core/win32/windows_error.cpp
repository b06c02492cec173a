#include "core/windows_error.h"

#include <windows.h>

#include <string>

#include "core/error.h"

namespace marlix::core {

std::string windows_error_text(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD length =
      ::FormatMessageW(flags, nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                       reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0) {
    length =
        ::FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  }
  std::string result;
  if (length != 0 && text != nullptr) {
    while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r' ||
                          text[length - 1] == L' ' || text[length - 1] == L'.')) {
      --length;
    }
    const int bytes = ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0,
                                            nullptr, nullptr);
    result.resize(static_cast<std::size_t>(bytes));
    ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), result.data(), bytes, nullptr,
                          nullptr);
  }
  if (text != nullptr) ::LocalFree(text);
  const std::string number = "error " + std::to_string(code);
  return result.empty() ? number : result + " (" + number + ")";
}

void note_windows_cause(std::string_view object, std::string_view what,
                        unsigned long code) noexcept {
  try {
    note_cause(object, what, static_cast<int>(code), windows_error_text(code));
  } catch (...) {
    // No memory for the text: the result still says the call failed.
  }
}

std::wstring wide_from_ansi(const std::string& text) {
  if (text.empty()) return {};
  const int units =
      ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
  return wide;
}

std::wstring windows_file_name(const std::string& path) {
  std::wstring wide = wide_from_ansi(path);
  if (wide.size() < MAX_PATH - 12 || wide.rfind(L"\\\\", 0) == 0) return wide;
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  full.resize(length);
  return L"\\\\?\\" + full;
}

}  // namespace marlix::core
