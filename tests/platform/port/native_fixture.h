// The native port library bound in place of the recording stand-in.
#pragma once

#include <string>

#include "port/native_library.h"
#include "support/job_fixture.h"

namespace marlix::testing {

class NativePortTest : public JobTest {
 protected:
  NativePortTest() { port::bind(&native); }

  // `count` bytes of a pattern that shows where a piece went missing or came twice.
  static std::string pattern(std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>('A' + (i / 7) % 26);
    return bytes;
  }

  std::uint32_t write(const std::string& bytes) {
    return native.write(static_cast<std::uint32_t>(bytes.size()), bytes.data());
  }

  port::NativeLibrary native;
};

}  // namespace marlix::testing
