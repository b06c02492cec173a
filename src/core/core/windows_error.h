// The system's own words for a Windows error code (GetLastError, WSAGetLastError), for the
// reports of the Windows build.
#pragma once

#include <string>
#include <string_view>

namespace marlix::core {

// "TEXT (error N)", the system's text in English where it has one; "error N" alone when it
// has none.
std::string windows_error_text(unsigned long code);

// Notes the cause of the running call's failure (core/error.h) with a Windows error code and
// the system's text of it.
void note_windows_cause(std::string_view object, std::string_view what,
                        unsigned long code) noexcept;

// Text in the thread's ANSI code page as UTF-16, for the wide system calls.
std::wstring wide_from_ansi(const std::string& text);

// A file name in the ANSI code page as the wide file functions take it: a name longer than
// the system's classic limit (260) becomes its full path with the "\\?\" prefix, which has
// no such limit; device names ("\\.\COM1") and shorter names stay as they are.
std::wstring windows_file_name(const std::string& path);

}  // namespace marlix::core
