#include "raster/download.h"

#include <cstring>

#include "core/call.h"
#include "core/line.h"
#include "core/messages.h"
#include "core/state.h"

namespace marlix::graphics {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Count letters: lower case for multiples of 20 up to 400, upper case for 1 to 19.
char twenties_letter(std::size_t twenties) {
  return static_cast<char>('f' + twenties);
}
char units_letter(std::size_t units) {
  return static_cast<char>('F' + units);
}

char* write_run(char digit, std::size_t count, char* out) {
  if (count < 20) {  // the common case of short runs: at most one upper-case letter
    if (count >= 2) *out++ = units_letter(count);
    *out++ = digit;
    return out;
  }
  std::size_t twenties = count / 20;
  const std::size_t units = count % 20;
  for (; twenties > 20; twenties -= 20) *out++ = 'z';
  *out++ = twenties_letter(twenties);
  if (units >= 1) *out++ = units_letter(units);
  *out++ = digit;
  return out;
}

// The row in printer order: dots inverted (1 is black), bits beyond the width cleared,
// padding bytes as they are.
void printer_order(const unsigned char* row, std::uint32_t row_bytes, std::uint32_t width,
                   unsigned char* out) {
  const std::uint32_t full = width / 8;
  const std::uint32_t rest = width % 8;
  const std::uint32_t inverted = full < row_bytes ? full : row_bytes;
  for (std::uint32_t i = 0; i < inverted; ++i) out[i] = static_cast<unsigned char>(~row[i]);
  if (full < row_bytes) {
    out[full] = static_cast<unsigned char>(~row[full] & (0xFF00u >> rest));
    std::memcpy(out + full + 1, row + full + 1, row_bytes - full - 1);
  }
}

// The two digits of every byte value, high half first.
struct HexPairs {
  char pairs[256][2];
  constexpr HexPairs() : pairs() {
    for (int i = 0; i < 256; ++i) {
      pairs[i][0] = kHexDigits[i >> 4];
      pairs[i][1] = kHexDigits[i & 0x0F];
    }
  }
};
constexpr HexPairs kHexPairs;

void write_hex(const unsigned char* bytes, std::uint32_t count, char* out) {
  for (std::uint32_t i = 0; i < count; ++i, out += 2)
    std::memcpy(out, kHexPairs.pairs[bytes[i]], 2);
}

// The number of runs of equal digits, eight digits at a time: a run starts wherever a
// digit differs from the one before.
std::size_t run_count(const char* digits, std::size_t length) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::size_t starts = 1;
  std::size_t i = 1;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t here = 0;
    std::uint64_t before = 0;
    std::memcpy(&here, digits + i, 8);
    std::memcpy(&before, digits + i - 1, 8);
    const std::uint64_t differ = here ^ before;
    // The top bit of every byte that is not zero.
    const std::uint64_t nonzero = (((differ & kLow7) + kLow7) | differ) & kHigh;
    starts += static_cast<std::size_t>(__builtin_popcountll(nonzero));
  }
  for (; i < length; ++i) starts += digits[i] != digits[i - 1];
  return starts;
}

}  // namespace

std::size_t compress_hex_row(const char* digits, std::size_t length, char* output) {
  char* out = output;
  std::size_t i = 0;
  while (i < length) {
    std::size_t end = i + 1;
    while (end < length && digits[end] == digits[i]) ++end;
    out = write_run(digits[i], end - i, out);
    i = end;
  }
  return static_cast<std::size_t>(out - output);
}

int encode_graphic(const unsigned char* top_row, std::ptrdiff_t row_step, std::uint32_t rows,
                   std::uint32_t row_bytes, std::uint32_t width) {
  const std::size_t plain = std::size_t{row_bytes} * 2;
  core::Block output(plain * rows);
  core::Block row_work(std::size_t{row_bytes} * 2 + plain);
  if (!output || !row_work) {
    core::report(core::kMessageMemory, "On_EncodeGraphic()");
    return result::kOutOfMemory;
  }
  unsigned char* current = row_work.data();
  unsigned char* previous = current + row_bytes;
  char* digits = reinterpret_cast<char*>(previous + row_bytes);
  char* out = reinterpret_cast<char*>(output.data());
  const unsigned char* row = top_row;
  for (std::uint32_t y = 0; y < rows; ++y, row += row_step) {
    printer_order(row, row_bytes, width, current);
    if (y > 0 && std::memcmp(current, previous, row_bytes) == 0) {
      *out++ = ':';
      continue;
    }
    write_hex(current, row_bytes, digits);
    // Every run takes at least one character: with too many runs the row stays plain.
    const std::size_t compressed =
        run_count(digits, plain) * 10 >= plain * 9 ? plain : compress_hex_row(digits, plain, out);
    if (compressed * 10 >= plain * 9) {
      std::memcpy(out, digits, plain);
      out += plain;
    } else {
      out += compressed;
    }
    std::swap(current, previous);
  }
  core::Buffer& graphic = core::job().graphic;
  graphic.clear();
  const std::size_t length = static_cast<std::size_t>(out - reinterpret_cast<char*>(output.data()));
  return graphic.append(output.data(), static_cast<std::uint32_t>(length));
}

int download_graphic(const MonoBmp& image) {
  core::Job& job = core::job();
  const std::uint32_t size = image.image_size();
  const std::int32_t height = image.height();
  // An empty image (or one whose pixel area is smaller than its header says) is a graphic
  // of no bytes: nothing to divide by, nothing read.
  if (height <= 0 || image.width() <= 0 || size == 0 || image.pixels.size() < size) {
    job.graphic_byte_count = 0;
    job.graphic_row_bytes = 0;
    job.graphic.clear();
    return 0;
  }
  job.graphic_byte_count = static_cast<std::int32_t>(size);
  job.graphic_row_bytes = static_cast<std::int32_t>(size / static_cast<std::uint32_t>(height));
  const std::uint32_t row_bytes = static_cast<std::uint32_t>(job.graphic_row_bytes);
  const unsigned char* top =
      image.pixels.data() + std::size_t{row_bytes} * (static_cast<std::uint32_t>(height) - 1);
  return encode_graphic(top, -static_cast<std::ptrdiff_t>(row_bytes),
                        static_cast<std::uint32_t>(height), row_bytes,
                        static_cast<std::uint32_t>(image.width()));
}

int download_step(const MonoBmp& image, char letter, std::string_view name) {
  if (const int error = download_graphic(image)) return error;
  core::Job& job = core::job();
  const std::uint32_t before = job.send.length();
  const core::Line header = core::Line{"~DG"} << letter << ':' << name << ','
                                              << job.graphic_byte_count << ','
                                              << job.graphic_row_bytes << ',';
  if (const int error = job.send.append(header)) return error;
  if (const int error = job.send.append(job.graphic)) {
    job.send.truncate(before);
    return error;
  }
  return 0;
}

void append_placement(core::Buffer& target, int x, int y, char letter, std::string_view name) {
  core::append_command(target, core::Line{"^FO"} << x << ',' << y << "^XG" << letter << ':' << name
                                                 << ",1,1^FS\r\n");
}

}  // namespace marlix::graphics
