// The system's own words for a Windows error code (GetLastError, WSAGetLastError), for the
// reports of the Windows build.
#pragma once

#include <string>

namespace marlix::core {

// "TEXT (error N)", the system's text in English where it has one; "error N" alone when it
// has none.
std::string windows_error_text(unsigned long code);

// Text in the thread's ANSI code page as UTF-16, and back, for the wide system calls.
std::wstring wide_from_ansi(const std::string& text);

}  // namespace marlix::core
