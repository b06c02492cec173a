#include "support/job_fixture.h"

#include <stdlib.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <fstream>
#include <sstream>

#include "marlix/marlix.h"

namespace marlix::testing {
namespace {

void capture(const char* title, const char* text, int style, void* user_data) {
  static_cast<std::vector<Message>*>(user_data)->push_back({title, text, style});
}

std::filesystem::path make_scratch_folder() {
#ifdef _WIN32
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("marlix-test-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(attempt));
    if (std::filesystem::create_directory(folder)) return folder;
  }
  throw std::runtime_error("no scratch folder can be made");
#else
  std::string pattern = (std::filesystem::temp_directory_path() / "marlix-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
#endif
}

}  // namespace

TraceFileScope::TraceFileScope(const std::filesystem::path& path)
    : variable_("MARLIX_COMMANDLOG", path.string().c_str()) {}

JobTest::JobTest()
    : scratch_(make_scratch_folder()),
      trace_path_(scratch_ / "commandlog.dat"),
      trace_variable_("MARLIX_COMMANDLOG", trace_path_.string().c_str()),
      locale_variable_("LC_ALL", "C") {
  core::reset_module();
  port::bind(&port);
  marlix_set_message_handler(capture, &messages);
  std::ofstream(trace_path_, std::ios::binary).flush();
}

JobTest::~JobTest() {
  core::reset_module();
  std::error_code ignored;
  std::filesystem::remove_all(scratch_, ignored);
}

std::string JobTest::trace() const {
  std::ifstream in(trace_path_, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void JobTest::clear_trace() const {
  std::ofstream(trace_path_, std::ios::binary).flush();
}

}  // namespace marlix::testing
