// Splits a ZPL II byte stream into commands.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marlix::preview {

struct Command {
  char prefix = '^';        // '^' (a format command) or '~' (a control command), by role:
                            // whatever characters ^CC and ^CT made the prefixes
  std::string name;         // upper case: "FO", "A" (the font follows in the parameters), "A@"
  std::string_view params;  // everything up to the next command
  std::size_t offset = 0;   // where the command starts in the stream
};

// Reads one command after the other. The prefixes and the delimiter can change on the way
// (^CC, ^CT, ^CD). Field data (^FD, ^FV) runs to the next format prefix: a control prefix in
// it starts a command only when `is_control_command` knows the name that follows, else it is
// a character of the data.
class CommandReader {
 public:
  using NamePredicate = bool (*)(std::string_view name);

  explicit CommandReader(std::string_view stream, NamePredicate is_control_command = nullptr)
      : stream_(stream), is_control_command_(is_control_command) {}

  // The next command, or false at the end of the stream. A command cut off before its name
  // is complete is reported through cut_short().
  bool next(Command& command);
  bool cut_short() const { return cut_short_; }
  std::size_t position() const { return at_; }

  char format_prefix() const { return caret_; }
  char control_prefix() const { return tilde_; }
  char delimiter() const { return delimiter_; }
  void set_format_prefix(char c) { caret_ = c; }
  void set_control_prefix(char c) { tilde_ = c; }
  void set_delimiter(char c) { delimiter_ = c; }

 private:
  bool is_prefix(char c) const { return c == caret_ || c == tilde_; }
  // The first prefix at or after `from`, else the stream's size.
  std::size_t next_prefix(std::size_t from) const;
  // The name at `p` (after a prefix): up to two characters, line ends skipped.
  std::string name_at(std::size_t& p, char prefix) const;
  // Where the parameters of a field data command end.
  std::size_t field_data_end(std::size_t start) const;
  // Binary data whose length the command names (^GFB, ^GFC, ~DY in binary) may hold prefix
  // bytes: the end of such a command, or 0.
  std::size_t binary_end(const Command& command, std::size_t params_start) const;

  std::string_view stream_;
  NamePredicate is_control_command_;
  std::size_t at_ = 0;
  char caret_ = '^';
  char tilde_ = '~';
  char delimiter_ = ',';
  bool cut_short_ = false;
};

// Copy of `text` without carriage returns and line feeds, which the printer ignores.
std::string without_line_ends(std::string_view text);

}  // namespace marlix::preview
