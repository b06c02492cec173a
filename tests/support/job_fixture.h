// The common fixture of the library's tests: the module at its load state, a recording
// port bound, messages captured instead of shown, and a fresh trace file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/state.h"
#include "support/guards.h"
#include "support/recording_port.h"

namespace marlix::testing {

struct Message {
  std::string title;
  std::string text;
  int style;
  bool operator==(const Message&) const = default;
};

// Makes `path` the trace file for the lifetime of the object (it is not created), then puts
// back the trace file named before.
class TraceFileScope {
 public:
  explicit TraceFileScope(const std::filesystem::path& path);

 private:
  ScopedEnvironment variable_;
};

class JobTest : public ::testing::Test {
 protected:
  JobTest();
  ~JobTest() override;

  // The trace file's content so far.
  std::string trace() const;
  // Removes the trace file's content.
  void clear_trace() const;

  std::string format() const { return std::string(core::job().format.view()); }
  std::string tail() const { return std::string(core::job().tail.view()); }
  std::string send() const { return std::string(core::job().send.view()); }

  // A folder of this test's own, removed afterwards.
  const std::filesystem::path& scratch() const { return scratch_; }

  RecordingPort port;
  std::vector<Message> messages;

 private:
  std::filesystem::path scratch_;
  std::filesystem::path trace_path_;
  // The trace file and the C locale for every test, put back afterwards.
  ScopedEnvironment trace_variable_;
  ScopedEnvironment locale_variable_;
};

}  // namespace marlix::testing
