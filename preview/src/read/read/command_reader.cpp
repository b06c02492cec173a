#include "read/command_reader.h"

#include <algorithm>
#include <charconv>

#include "core/text.h"
#include "read/parameters.h"

namespace marlix::preview {

std::string CommandReader::name_at(std::size_t& p, char prefix) const {
  std::string name;
  while (p < stream_.size() && name.size() < 2) {
    const char c = stream_[p];
    // Line ends between the prefix and the name are ignored like everywhere else.
    if (c == '\r' || c == '\n') {
      ++p;
      continue;
    }
    if (is_prefix(c)) break;
    name.push_back(core::upper(c));
    ++p;
    // ^A is followed directly by the font letter, except for ^A@.
    if (name == "A" && prefix == '^' && (p >= stream_.size() || stream_[p] != '@')) break;
  }
  return name;
}

bool CommandReader::next(Command& command) {
  while (at_ < stream_.size() && !is_prefix(stream_[at_])) ++at_;
  if (at_ >= stream_.size()) return false;
  command.offset = at_;
  command.prefix = stream_[at_] == caret_ ? '^' : '~';
  std::size_t p = at_ + 1;
  std::string name = name_at(p, command.prefix);
  if (name.size() < 2 && name != "A") {
    at_ = p;
    if (p >= stream_.size()) {
      cut_short_ = true;
      return false;
    }
    // A prefix right before another one has no name (and is ignored); one letter is unknown.
    command.name = std::move(name);
    command.params = {};
    return true;
  }
  command.name = std::move(name);
  const std::size_t params_start = p;
  std::size_t end = params_start;
  if (command.prefix == '^' && (command.name == "FD" || command.name == "FV")) {
    end = field_data_end(params_start);
  } else if (command.name == "CC" || command.name == "CT" || command.name == "CD") {
    // The new prefix or delimiter is the one character after the name; what follows is
    // already read with it.
    end = std::min(params_start + 1, stream_.size());
  } else if (const std::size_t binary = binary_end(command, params_start); binary > 0) {
    end = std::min(stream_.size(), binary);
    if (binary > stream_.size()) cut_short_ = true;
  } else {
    while (end < stream_.size() && !is_prefix(stream_[end])) ++end;
  }
  command.params = stream_.substr(params_start, end - params_start);
  at_ = end;
  return true;
}

std::size_t CommandReader::field_data_end(std::size_t start) const {
  std::size_t end = start;
  while (end < stream_.size()) {
    const char c = stream_[end];
    if (c == caret_) return end;
    if (c == tilde_ && is_control_command_ != nullptr) {
      std::size_t p = end + 1;
      if (is_control_command_(name_at(p, '~'))) return end;
    } else if (c == tilde_) {
      return end;
    }
    ++end;
  }
  return end;
}

std::size_t CommandReader::binary_end(const Command& command, std::size_t params_start) const {
  // ^GFB,bytes,total,row,DATA and ^GFC,...: `bytes` raw bytes follow the fourth delimiter.
  // ~DYd:f,B,x,bytes,w,DATA: `bytes` raw bytes follow the fifth.
  std::size_t form_at = 0, count_at = 0, data_after = 0;
  if (command.name == "GF") {
    form_at = 0, count_at = 1, data_after = 4;
  } else if (command.name == "DY") {
    form_at = 1, count_at = 3, data_after = 5;
  } else {
    return 0;
  }
  std::size_t p = params_start;
  long long bytes = -1;
  char form = 'A';
  for (std::size_t field = 0; field < data_after; ++field) {
    const std::size_t next = stream_.find(delimiter_, p);
    if (next == std::string_view::npos) return 0;
    const std::string_view value = core::trimmed(stream_.substr(p, next - p));
    if (field == form_at && !value.empty()) form = core::upper(value.front());
    if (field == count_at) {
      const double n = read_number(value);
      if (!(n >= 0)) return 0;
      bytes = static_cast<long long>(std::min(n, 1e15));
    }
    p = next + 1;
  }
  if (bytes <= 0 || (form != 'B' && form != 'C')) return 0;
  return p + static_cast<std::size_t>(bytes);
}

std::string without_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') out.push_back(c);
  return out;
}

}  // namespace marlix::preview
