// marlix-preview IN.zpl OUTPREFIX [--dpmm N] [--width-mm W] [--height-mm H]
//                [--per-quantity N] [--max-labels N]
// Draws every printed label of a ZPL II job as OUTPREFIX-1.png, -2.png, ..., prints the
// number of labels on standard output and each warning on standard error.
//
// Exit status (marlix-preview(1)): 0 drawn, also with warnings; 1 the job cannot be read or
// the pictures cannot be written; 2 wrong arguments. The whole job is read and checked before
// any picture is written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "marlix/preview.h"

namespace {

enum Exit { kDrawn = 0, kFailed = 1, kUsage = 2 };

// The largest job read: a printer's receive buffer and memory hold far less.
constexpr std::size_t kMaxJobBytes = std::size_t{1} << 30;

int usage(const char* problem) {
  if (problem != nullptr) std::fprintf(stderr, "marlix-preview: %s\n", problem);
  std::fputs(
      "usage: marlix-preview IN.zpl OUTPREFIX [--dpmm 8|12|24] [--width-mm W] [--height-mm H]\n"
      "                      [--per-quantity N] [--max-labels N]\n",
      stderr);
  return kUsage;
}

int failed(const std::string& text) {
  std::fprintf(stderr, "marlix-preview: %s\n", text.c_str());
  return kFailed;
}

std::optional<double> number(const char* text) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || errno != 0 || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> whole(const char* text, int low, int high) {
  const auto value = number(text);
  if (!value || *value != std::floor(*value) || *value < low || *value > high) return std::nullopt;
  return static_cast<int>(*value);
}

// The whole of a regular file, or the reason it cannot be had.
std::optional<std::string> read_job(const char* path, std::string& problem) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    problem = std::string("cannot read ") + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat about {};
  if (::fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
    problem = std::string("cannot read ") + path +
              (S_ISDIR(about.st_mode) ? ": it is a directory" : ": it is not a regular file");
    ::close(fd);
    return std::nullopt;
  }
  if (static_cast<unsigned long long>(about.st_size) > kMaxJobBytes) {
    problem = std::string("cannot read ") + path + ": larger than 1 GiB";
    ::close(fd);
    return std::nullopt;
  }
  std::string job;
  job.reserve(static_cast<std::size_t>(about.st_size));
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      problem = std::string("cannot read ") + path + ": " + std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (job.size() + static_cast<std::size_t>(n) > kMaxJobBytes) {
      problem = std::string("cannot read ") + path + ": larger than 1 GiB";
      ::close(fd);
      return std::nullopt;
    }
    job.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return job;
}

}  // namespace

int main(int argc, char** argv) {
  marlix_preview_options options;
  marlix_preview_default_options(&options);
  const char* files[2] = {nullptr, nullptr};
  int file_count = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--", 0) != 0) {
      if (file_count == 2) return usage("one job and one prefix");
      files[file_count++] = argv[i];
      continue;
    }
    if (i + 1 >= argc) return usage((argument + " needs a value").c_str());
    const char* value = argv[++i];
    if (argument == "--dpmm") {
      const auto dpmm = whole(value, 8, 24);
      if (!dpmm || (*dpmm != 8 && *dpmm != 12 && *dpmm != 24))
        return usage("--dpmm takes 8, 12 or 24");
      options.dots_per_mm = *dpmm;
    } else if (argument == "--width-mm" || argument == "--height-mm") {
      const auto mm = number(value);
      if (!mm || *mm <= 0 || *mm > 2000)
        return usage((argument + " takes a length above 0 and up to 2000").c_str());
      (argument == "--width-mm" ? options.width_mm : options.height_mm) = *mm;
    } else if (argument == "--per-quantity" || argument == "--max-labels") {
      const auto count = whole(value, 0, 1 << 30);
      if (!count) return usage((argument + " takes a count from 0").c_str());
      (argument == "--per-quantity" ? options.labels_per_quantity : options.max_labels) = *count;
    } else {
      return usage(("unknown option " + argument).c_str());
    }
  }
  if (file_count != 2) return usage(nullptr);
  std::string problem;
  const std::optional<std::string> job = read_job(files[0], problem);
  if (!job) return failed(problem);
  marlix_preview_warnings* warnings = nullptr;
  const int labels =
      marlix_preview_render_png(job->data(), job->size(), &options, files[1], &warnings);
  for (size_t i = 0; i < marlix_preview_warning_count(warnings); ++i)
    std::fprintf(stderr, "marlix-preview: %s\n", marlix_preview_warning(warnings, i));
  marlix_preview_free_warnings(warnings);
  if (labels < 0) {
    return failed(labels == MARLIX_PREVIEW_WRITE_FAILED
                      ? std::string("cannot write the pictures ") + files[1] + "-N.png"
                  : labels == MARLIX_PREVIEW_BAD_ARGUMENT ? "bad option"
                                                          : "out of memory");
  }
  std::printf("%d\n", labels);
  return kDrawn;
}
