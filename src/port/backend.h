// One kind of connection of the native port library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace marlix::port {

class Backend {
 public:
  virtual ~Backend() = default;
  // Writes all bytes or as many as could be sent; returns the count sent.
  virtual std::size_t write(const void* bytes, std::size_t count) = 0;
  // What has arrived, without blocking; 0 when nothing waits.
  virtual std::size_t read(void* buffer, std::size_t wanted) = 0;
};

}  // namespace marlix::port
