// Splits a ZPL II byte stream into commands.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace marlix::preview {

struct Command {
  char prefix = '^';        // '^' (format command) or '~' (control command), as written
  std::string name;         // upper case: "FO", "A" (font letter in the parameters), "A@", ...
  std::string_view params;  // everything up to the next command prefix
  std::size_t offset = 0;   // where the command starts in the stream
};

// Reads one command after the other. The prefixes can be changed on the way (^CC, ^CT).
class CommandReader {
 public:
  explicit CommandReader(std::string_view stream) : stream_(stream) {}

  // The next command, or false at the end of the stream. A command cut off before its name
  // is complete is reported through cut_short().
  bool next(Command& command);
  bool cut_short() const { return cut_short_; }
  std::size_t position() const { return at_; }

  void set_format_prefix(char c) { caret_ = c; }
  void set_control_prefix(char c) { tilde_ = c; }

 private:
  bool is_prefix(char c) const { return c == caret_ || c == tilde_; }
  // Binary data whose length the command names (^GFB, ^GFC) may hold prefix bytes.
  std::size_t binary_length(const Command& command, std::size_t params_start) const;

  std::string_view stream_;
  std::size_t at_ = 0;
  char caret_ = '^';
  char tilde_ = '~';
  bool cut_short_ = false;
};

// Parameters separated by ","; an absent parameter is an empty string.
std::vector<std::string_view> split_params(std::string_view params, std::size_t at_most = 64);

// Copy of `text` without carriage returns and line feeds, which the printer ignores.
std::string without_line_ends(std::string_view text);

}  // namespace marlix::preview
