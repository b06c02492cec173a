// Libraries opened on first use: a complete table calls into its library; a missing library
// or function leaves no table, says why, and is reported once; a failed load is tried again.
#include "core/on_demand_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "support/guards.h"
#include "support/job_fixture.h"

// Declared for its type only: no library defines it.
extern "C" int marlix_function_no_library_has(int);
// Defined by the test module only.
extern "C" int marlix_test_module_answer(void);

namespace marlix::core {
namespace {

constexpr const char* kLibc = "libc.so.6";
constexpr const char* kMissing = "libmarlix-missing-for-test.so.0";

#define MARLIX_TEST_LIBC_FUNCTIONS(F) F(getpid) F(strlen)
MARLIX_LIBRARY_TABLE(Libc, MARLIX_TEST_LIBC_FUNCTIONS)

#define MARLIX_TEST_INCOMPLETE_FUNCTIONS(F) F(getpid) F(marlix_function_no_library_has)
MARLIX_LIBRARY_TABLE(Incomplete, MARLIX_TEST_INCOMPLETE_FUNCTIONS)

// A table type of its own, so that its once-only report is not shared with another test.
#define MARLIX_TEST_REPORTED_FUNCTIONS(F) F(getpid)
MARLIX_LIBRARY_TABLE(Reported, MARLIX_TEST_REPORTED_FUNCTIONS)

#define MARLIX_TEST_MODULE_FUNCTIONS(F) F(marlix_test_module_answer)
MARLIX_LIBRARY_TABLE(TestModule, MARLIX_TEST_MODULE_FUNCTIONS)

TEST(OnDemandLibrary, ACompleteTableCallsIntoTheLibraryAndIsLoadedOnce) {
  OnDemand<Libc> library(kLibc);
  const Libc* libc = library.get();
  ASSERT_NE(libc, nullptr) << library.error();
  EXPECT_EQ(libc->strlen("label"), 5u);
  EXPECT_EQ(libc->getpid(), ::getpid());
  EXPECT_EQ(library.get(), libc);
  EXPECT_TRUE(library.error().empty());
}

TEST(OnDemandLibrary, AMissingLibraryOrFunctionLeavesNoTableAndSaysWhy) {
  OnDemand<Libc> missing(kMissing);
  EXPECT_EQ(missing.get(), nullptr);
  EXPECT_NE(missing.error().find(kMissing), std::string::npos) << missing.error();

  OnDemand<Incomplete> incomplete(kLibc);
  EXPECT_EQ(incomplete.get(), nullptr);
  EXPECT_EQ(incomplete.error().rfind("marlix_function_no_library_has is missing: ", 0), 0u)
      << incomplete.error();

  missing.load_from(kLibc, kMissing);
  EXPECT_NE(missing.get(), nullptr) << "another library is opened after load_from";
  missing.load_from(nullptr, kMissing);
  EXPECT_EQ(missing.get(), nullptr) << "null goes back to the usual library";
}

TEST(OnDemandLibrary, AnUnloadableLibraryIsReportedOnceOnStandardError) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(on_demand<Reported>("the test library", kMissing), nullptr);
  EXPECT_EQ(on_demand<Reported>("the test library", kMissing), nullptr);
  const std::string report = ::testing::internal::GetCapturedStderr();
  const std::string line = "marlix: the test library cannot be loaded: ";
  EXPECT_EQ(report.rfind(line, 0), 0u) << report;
  EXPECT_NE(report.find(kMissing), std::string::npos) << report;
  EXPECT_EQ(report.find(line, 1), std::string::npos) << "reported once: " << report;
}

using OnDemandLibraryTest = testing::JobTest;

TEST_F(OnDemandLibraryTest, AFailedLoadIsTriedAgainAndEachFailureReportedOnce) {
  // Kept as on_demand keeps the name, for the life of the process.
  static const std::string module = (scratch() / "libmarlix-test-module.so").string();
  const auto load = [] { return on_demand<TestModule>("the test module", module.c_str()); };
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(load(), nullptr) << "not installed yet";
  EXPECT_EQ(load(), nullptr) << "still not installed";
  std::filesystem::copy_file(MARLIX_TEST_MODULE, module);
  {
    const testing::NoFreeDescriptors none;
    EXPECT_EQ(load(), nullptr) << "installed, but no descriptor to open it with";
  }
  const TestModule* loaded = load();
  const std::string report = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(loaded, nullptr) << report;
  EXPECT_EQ(loaded->marlix_test_module_answer(), 42);
  EXPECT_EQ(load(), loaded);

  // One line for each failure: the missing file once, then the descriptors.
  const std::string line = "marlix: the test module cannot be loaded: ";
  const std::size_t second = report.find(line, 1);
  ASSERT_EQ(report.rfind(line, 0), 0u) << report;
  ASSERT_NE(second, std::string::npos) << report;
  EXPECT_EQ(report.find(line, second + 1), std::string::npos) << report;
  EXPECT_NE(report.substr(0, second).find("No such file"), std::string::npos) << report;
  EXPECT_NE(report.find("Too many open files", second), std::string::npos) << report;
}

}  // namespace
}  // namespace marlix::core
