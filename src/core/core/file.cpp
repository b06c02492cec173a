#include "core/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "core/windows_error.h"
#endif

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "core/error.h"

namespace marlix::core {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(const char* path) : fd_(open_regular_file(path)) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads exactly `size` bytes; false, with the cause noted, on a read error or when the file
// is shorter.
bool read_all(int fd, unsigned char* into, std::size_t size, const char* path) {
  std::size_t done = 0;
  while (done < size) {
    const auto n =
        ::read(fd, into + done, static_cast<unsigned>(std::min<std::size_t>(size - done, 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      note_cause(path,
                 "cannot read to its end (" + std::to_string(done) + " of " + std::to_string(size) +
                     " bytes)",
                 n < 0 ? errno : 0);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

#ifdef _WIN32
int open_regular_file(const char* path) {
  if (path == nullptr) return -1;
  const HANDLE handle = ::CreateFileW(windows_file_name(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    note_cause(path, "cannot open", 0, windows_error_text(::GetLastError()));
    return -1;
  }
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    note_cause(path, "is no regular file");
    ::CloseHandle(handle);
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) ::CloseHandle(handle);
  return fd;
}

std::optional<FileIdentity> file_identity(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  BY_HANDLE_FILE_INFORMATION information{};
  if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &information)) {
    return std::nullopt;
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
  const auto join = [](DWORD high, DWORD low) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
  };
  return FileIdentity{
      static_cast<std::int64_t>(information.dwVolumeSerialNumber),
      join(information.nFileIndexHigh, information.nFileIndexLow),
      join(information.nFileSizeHigh, information.nFileSizeLow),
      join(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime) *
          100,
      join(information.ftCreationTime.dwHighDateTime, information.ftCreationTime.dwLowDateTime) *
          100};
}

long long read_from_start(int fd, unsigned char* into, std::size_t size) {
  if (::_lseeki64(fd, 0, SEEK_SET) != 0) return -1;
  std::size_t done = 0;
  while (done < size) {
    const int got = ::_read(fd, into + done,
                            static_cast<unsigned>(std::min<std::size_t>(size - done, 1 << 30)));
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<long long>(done);
}
#else
namespace {

// What a path that opens names when it is no regular file.
std::string_view kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "no regular file";
}

}  // namespace

int open_regular_file(const char* path) {
  if (path == nullptr) return -1;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    note_cause(path, "cannot open", errno);
    return -1;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    const bool folder = S_ISDIR(status.st_mode);
    note_cause(path, "is " + std::string(kind_of(status.st_mode)) + ", not a file to read",
               folder ? EISDIR : 0);
    ::close(fd);
    return -1;
  }
  return fd;
}

std::optional<FileIdentity> file_identity(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return std::nullopt;
  return FileIdentity{
      static_cast<std::int64_t>(status.st_dev), static_cast<std::int64_t>(status.st_ino),
      static_cast<std::int64_t>(status.st_size),
      static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
      static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec};
}

long long read_from_start(int fd, unsigned char* into, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, into + done, size - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<long long>(done);
}
#endif

std::optional<FileIdentity> regular_file_identity(const char* path) {
  const int fd = open_regular_file(path);
  if (fd < 0) return std::nullopt;
  std::optional<FileIdentity> identity = file_identity(fd);
  ::close(fd);
  return identity;
}

std::FILE* open_regular_stream(const char* path) {
  const int fd = open_regular_file(path);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "rb");
  if (stream == nullptr) ::close(fd);
  return stream;
}

FileReadError read_regular_file(const char* path, std::uint64_t max_bytes, Block& content) {
  const FileDescriptor file(path);
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0) {
    return FileReadError::kNotOpened;
  }
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > max_bytes) {
    note_cause(path, "is larger than the " + std::to_string(max_bytes) + " bytes it may have");
    return FileReadError::kNoMemory;
  }
  content = Block(static_cast<std::size_t>(size));
  if (!content && size != 0) {
    note_cause(path, "does not fit in memory (" + std::to_string(size) + " bytes)", ENOMEM);
    return FileReadError::kNoMemory;
  }
  if (!read_all(file.get(), content.data(), static_cast<std::size_t>(size), path)) {
    return FileReadError::kNotOpened;
  }
  return FileReadError::kNone;
}

std::string small_file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace marlix::core
