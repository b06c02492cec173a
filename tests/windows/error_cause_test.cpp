// Why a port of the Windows build failed to open: marlix_last_error carries the system's
// error code and text (GetLastError, WSAGetLastError) and the object concerned.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "marlix/marlix.h"
#include "support/job_fixture.h"

namespace marlix::testing {
namespace {

class WindowsCauses : public JobTest {
 protected:
  void SetUp() override {
    port::bind(nullptr);  // the library's own ports
    Vx_Set_DebugDialog(0);
  }
};

TEST_F(WindowsCauses, APortThatCannotOpenNamesTheSystemsErrorAndTheObject) {
  const std::string missing = (scratch() / "no such folder" / "job.zpl").string();
  const struct {
    const char* name;
    std::function<int()> open;
    int result;
    std::string object;
    int system_error;
  } cases[] = {
      {"a file in a missing folder", [&] { return Vx_CreatePrn(0, missing.c_str()); }, 1, missing,
       ERROR_PATH_NOT_FOUND},
      {"nothing listens at the address", [] { return Vx_CreatePort(5, 0, "127.0.0.1:9"); }, 1,
       "printer 127.0.0.1:9", WSAECONNREFUSED},
      {"no printer of the name", [] { return Vx_CreatePrn(10, "no printer of this name"); }, 3,
       "no printer of this name", ERROR_INVALID_PRINTER_NAME},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.open(), c.result) << c.name;
    marlix_error error{};
    EXPECT_EQ(marlix_last_error(&error), c.result) << c.name;
    EXPECT_EQ(error.object, c.object) << c.name;
    EXPECT_EQ(error.system_error, c.system_error) << c.name;
    EXPECT_NE(std::string(error.system_text).find("(error " + std::to_string(c.system_error) + ")"),
              std::string::npos)
        << c.name << ": " << error.system_text;
  }
}

}  // namespace
}  // namespace marlix::testing
