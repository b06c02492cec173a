/*
 * Splits a connection's byte stream into commands of three characters and keeps the printer state
 * they change. Connection::receive buffers the bytes and cuts them at each prefix, and
 * Connection::command then answers from the Printer, tells it of formats and graphics, or copies
 * the bytes to the job. The connections main.cpp creates share one Printer by reference without
 * locks, which works because serve() handles them in a single loop.
 */
#include "printer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace virtual_printer {
namespace {

std::string framed(std::string_view text) {
  std::string frame = "\x02";  // appended piece by piece: GCC 12 -O3 warns falsely on "x" + string
  frame.append(text).append("\x03\r\n");
  return frame;
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

constexpr std::string_view kCommandPrefixes = "^~";
constexpr long kMostLabelsReported = 99999999;  // eight digits in the reply

}  // namespace

std::string Printer::status_reply(bool partial_format) const {
  // 9600 baud, 8 data bits, 1 stop bit, no parity, XON/XOFF: 030. Label length 1245 dots,
  // tear-off mode (2), thermal transfer, password 1234.
  char first[64];
  // "%03d" sets only a minimum width, so the cap at 999 keeps the field at three digits.
  std::snprintf(first, sizeof first, "030,%d,%d,1245,%03d,0,0,%d,000,0,0,0", conditions_.paper_out,
                conditions_.paused, std::min(waiting_formats_, 999), partial_format);
  char second[64];
  std::snprintf(second, sizeof second, "001,0,%d,%d,1,2,6,0,%08ld,1,%03d", conditions_.head_open,
                conditions_.ribbon_out, std::min(waiting_labels_, kMostLabelsReported),
                std::min(static_cast<int>(graphics_.size()), 999));
  return framed(first) + framed(second) + framed("1234,0");
}

std::string Printer::identity_reply() {
  return framed("MARLIX-VP,V4.08,8,8192KB");
}

std::string Printer::conditions_text() const {
  std::string text;
  for (const ConditionName& c : kConditionNames) {
    if (!text.empty()) text += ',';
    text += std::string(c.name) + '=' + (conditions_.*c.flag ? '1' : '0');
  }
  return text;
}

std::string Printer::control(std::string_view settings) {
  // Settings go into a copy, so "pause=1,foo=1" returns the error and leaves pause as it was.
  Conditions changed = conditions_;
  while (!settings.empty()) {
    const std::size_t comma = settings.find(',');
    const std::string_view setting = settings.substr(0, comma);
    // A trailing comma leaves nothing to read and is accepted; an empty setting before another one
    // is refused as an unknown name.
    settings = comma == std::string_view::npos ? std::string_view() : settings.substr(comma + 1);
    const std::size_t equals = setting.find('=');
    const std::string_view name = setting.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : setting.substr(equals + 1);
    const auto known = std::find_if(std::begin(kConditionNames), std::end(kConditionNames),
                                    [&](const ConditionName& c) { return c.name == name; });
    if (known == std::end(kConditionNames) || (value != "0" && value != "1"))
      return framed("error: not a setting: " + std::string(setting));
    changed.*known->flag = value == "1";
  }
  conditions_ = changed;
  if (conditions_.can_print()) {
    waiting_formats_ = 0;  // the waiting labels print
    waiting_labels_ = 0;
  }
  return framed(conditions_text());
}

void Printer::format_received(long quantity) {
  // Labels are counted only while a condition blocks printing, and control() clears the counts
  // once none does. With paper out, "^XA^PQ3^XZ" adds one format and three labels.
  if (conditions_.can_print()) return;
  ++waiting_formats_;
  waiting_labels_ += quantity;
}

void Printer::objects_deleted(std::string_view name) {
  // The size test comes first because substr(1) throws on an empty name.
  if (name.size() >= 5 && name.substr(1) == ":*.*") {
    const std::string device = upper(name.substr(0, 2));
    std::erase_if(graphics_, [&](const std::string& g) { return g.rfind(device, 0) == 0; });
  } else {
    // Stored names are upper case too, so the case used in "^ID" does not matter.
    graphics_.erase(upper(name));
  }
}

std::string Connection::receive(std::string_view bytes, bool ended) {
  pending_.append(bytes);
  std::string replies;
  std::size_t at = 0;
  while (at < pending_.size()) {
    // This view points into pending_, so the bytes taken are erased only after the loop. From
    // "AB^X", "AB" goes to the job and "^X" waits for its third character.
    const std::string_view rest = std::string_view(pending_).substr(at);
    const std::size_t plain = std::min(rest.find_first_of(kCommandPrefixes), rest.size());
    job_.append(rest.substr(0, plain));
    at += plain;
    if (plain == rest.size()) break;
    const std::size_t taken = command(rest.substr(plain), ended, replies);
    if (taken == 0) break;
    at += taken;
  }
  pending_.erase(0, at);
  return replies;
}

// After a return of 0 the same command is read again from its start, so every such return must
// come before any reply or change of state.
std::size_t Connection::command(std::string_view rest, bool ended, std::string& replies) {
  if (rest.size() < 3) {
    if (!ended) return 0;
    job_.append(rest);
    return rest.size();
  }
  const std::string name = upper(rest.substr(0, 3));
  // The parameters this command needs, up to `stops`; false while they are incomplete.
  std::string_view parameters;
  const auto parameters_upto = [&](std::string_view stops) {
    // Without a stop the value may still grow: "^PQ5" could become "^PQ50". Once the input has
    // ended, the rest is taken as it is.
    const std::size_t end = rest.substr(3).find_first_of(stops);
    if (end == std::string_view::npos && !ended) return false;
    parameters = rest.substr(3, end);
    return true;
  };
  if (name == "~HS") {
    replies += printer_.status_reply(in_format_);
    return 3;
  }
  if (name == "~HI") {
    replies += Printer::identity_reply();
    return 3;
  }
  if (name == "~VP") {
    if (!parameters_upto("\r\n^~")) return 0;
    replies += printer_.control(parameters);
    std::size_t taken = 3 + parameters.size();
    while (taken < rest.size() && (rest[taken] == '\r' || rest[taken] == '\n')) ++taken;
    return taken;
  }
  if (name == "^XA") {
    in_format_ = true;
    defines_format_ = false;
    quantity_ = 1;
  } else if (name == "^DF") {
    defines_format_ = true;
  } else if (name == "^PQ") {
    if (!parameters_upto(kCommandPrefixes)) return 0;
    // strtol stops at the first comma, so "3,0,1" gives 3; empty or unreadable text gives 0 and
    // counts as one label.
    const long quantity = std::strtol(std::string(parameters).c_str(), nullptr, 10);
    quantity_ = quantity > 0 ? quantity : 1;
  } else if (name == "^XZ") {
    if (in_format_ && !defines_format_) printer_.format_received(quantity_);
    in_format_ = false;
  } else if (name == "~DG") {
    // "~DGr:logo.grf,..." stores "R:LOGO.GRF"; what follows the name reaches the job as plain
    // text.
    if (!parameters_upto(",^~")) return 0;
    printer_.graphic_stored(upper(parameters));
  } else if (name == "^ID") {
    if (!parameters_upto(kCommandPrefixes)) return 0;
    const std::size_t end = parameters.find_first_of("\r\n");
    printer_.objects_deleted(parameters.substr(0, end));
  }
  // Only the three characters are taken here; receive() copies the parameters on its next pass.
  job_.append(rest.substr(0, 3));
  return 3;
}

}  // namespace virtual_printer
