// What the virtual printer knows of itself (its faults and pause, the labels waiting, the
// graphics stored) and how it reads the ZPL of one connection.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace virtual_printer {

struct Conditions {
  bool paper_out = false;
  bool ribbon_out = false;
  bool head_open = false;
  bool paused = false;

  bool can_print() const { return !paper_out && !ribbon_out && !head_open && !paused; }
};

// The names of the conditions on the command line ("--NAME") and in the control command.
struct ConditionName {
  std::string_view name;
  bool Conditions::*flag;
};
inline constexpr ConditionName kConditionNames[] = {{"paper-out", &Conditions::paper_out},
                                                    {"ribbon-out", &Conditions::ribbon_out},
                                                    {"head-open", &Conditions::head_open},
                                                    {"pause", &Conditions::paused}};

class Printer {
 public:
  explicit Printer(Conditions conditions) : conditions_(conditions) {}

  // The three framed strings of the host status reply; `partial_format` when the asking
  // connection is inside a format.
  std::string status_reply(bool partial_format) const;
  static std::string identity_reply();
  // Applies "NAME=0|1" settings separated by commas (none: only reports). The framed reply
  // is the conditions afterwards, or "error: ..." when a setting is not understood, in
  // which case nothing changes.
  std::string control(std::string_view settings);
  // "paper-out=0,ribbon-out=0,head-open=0,pause=0".
  std::string conditions_text() const;

  // A label format ended: printed at once, or kept waiting while the printer cannot print.
  void format_received(long quantity);
  void graphic_stored(const std::string& name) { graphics_.insert(name); }
  // "^ID": a name, or "D:*.*" for every object on device D.
  void objects_deleted(std::string_view name);

 private:
  Conditions conditions_;
  int waiting_formats_ = 0;
  long waiting_labels_ = 0;
  std::set<std::string> graphics_;
};

// The ZPL of one connection as it arrives: queries and control commands are answered and
// left out of the job; label formats and graphics are told to the printer; the rest is
// kept as the job.
class Connection {
 public:
  explicit Connection(Printer& printer) : printer_(printer) {}

  // Reads what arrived; `ended` when nothing more will come. Returns the replies.
  std::string receive(std::string_view bytes, bool ended);
  // The job so far: everything but queries and control commands.
  const std::string& job() const { return job_; }

 private:
  // Interprets the command at the start of `rest`; how many bytes it took, or 0 when it
  // needs bytes that have not arrived yet.
  std::size_t command(std::string_view rest, bool ended, std::string& replies);

  Printer& printer_;
  std::string pending_;  // bytes not interpreted yet
  std::string job_;
  bool in_format_ = false;
  bool defines_format_ = false;  // a "^DF" format is stored, not printed
  long quantity_ = 1;
};

}  // namespace virtual_printer
