// Libraries opened on first use: a complete table calls into its library; a missing library
// or function leaves no table, says why, and is reported once.
#include "core/on_demand_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

// Declared for its type only: no library defines it.
extern "C" int marlix_function_no_library_has(int);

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

}  // namespace
}  // namespace marlix::core
