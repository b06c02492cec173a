#include "raster/pack.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace marlix::raster {
namespace {

// The bits of `dots` dots packed by the definition: black where the sum is 382 or less.
std::vector<unsigned char> packed_by_definition(const std::vector<unsigned>& sums) {
  std::vector<unsigned char> bits((sums.size() + 7) / 8, 0);
  for (std::size_t x = 0; x < sums.size(); ++x) {
    if (sums[x] <= 382) bits[x / 8] = static_cast<unsigned char>(bits[x / 8] | 0x80 >> (x % 8));
  }
  return bits;
}

TEST(PackKernels, ScalarComesFirstAndTheWidestIsInUse) {
  const auto kernels = available_pack_kernels();
  ASSERT_FALSE(kernels.empty());
  EXPECT_STREQ(kernels.front().name, "scalar");
  EXPECT_EQ(&pack_kernels(), &kernels.back());
}

// Every form against the definition, on dots near the threshold and random ones, at widths
// around every step size, so the vector bodies and their scalar tails are both covered.
TEST(PackKernels, EveryFormPacksByTheThresholdWithIdenticalBytes) {
  std::mt19937 random(11);
  for (const PackKernels& kernels : available_pack_kernels()) {
    SCOPED_TRACE(kernels.name);
    for (std::uint32_t width : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 100u, 2400u}) {
      SCOPED_TRACE(width);
      std::vector<unsigned char> bgrx(4 * width);
      std::vector<unsigned char> bgr(3 * width);
      std::vector<unsigned char> grey(width);
      std::vector<unsigned> colour_sums(width);
      std::vector<unsigned> grey_sums(width);
      for (std::uint32_t x = 0; x < width; ++x) {
        // Half the dots within a few of the threshold, the others anywhere.
        const bool near = random() % 2 == 0;
        unsigned channel[3];
        for (unsigned& c : channel) c = near ? 124 + random() % 8 : random() % 256;
        for (int c = 0; c < 3; ++c) {
          bgrx[4 * x + static_cast<std::uint32_t>(c)] = static_cast<unsigned char>(channel[c]);
          bgr[3 * x + static_cast<std::uint32_t>(c)] = static_cast<unsigned char>(channel[c]);
        }
        bgrx[4 * x + 3] = static_cast<unsigned char>(random());  // ignored
        colour_sums[x] = channel[0] + channel[1] + channel[2];
        grey[x] = static_cast<unsigned char>(near ? 124 + random() % 8 : random() % 256);
        grey_sums[x] = 3u * grey[x];
      }
      const std::size_t bytes = (width + 7) / 8;
      std::vector<unsigned char> out(bytes + 1, 0xEE);  // the byte after must stay
      kernels.bgrx(bgrx.data(), width, out.data());
      EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.end() - 1),
                packed_by_definition(colour_sums));
      EXPECT_EQ(out.back(), 0xEE);
      kernels.bgr(bgr.data(), width, out.data());
      EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.end() - 1),
                packed_by_definition(colour_sums));
      kernels.grey(grey.data(), width, out.data());
      EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.end() - 1),
                packed_by_definition(grey_sums));
      EXPECT_EQ(out.back(), 0xEE);
    }
  }
}

TEST(PackKernels, TheThresholdIsASumOf382) {
  const struct {
    unsigned char blue, green, red;
    bool black;
  } cases[] = {
      {128, 128, 128, false}, {128, 127, 127, true},  {128, 128, 127, false}, {0, 0, 255, true},
      {0, 0, 0, true},        {255, 255, 255, false}, {0, 127, 255, true},    {0, 128, 255, false},
  };
  for (const PackKernels& kernels : available_pack_kernels()) {
    for (const auto& c : cases) {
      // Sixteen equal dots, so the vector forms see the case as well.
      std::vector<unsigned char> dots;
      for (int i = 0; i < 16; ++i) dots.insert(dots.end(), {c.blue, c.green, c.red});
      unsigned char bits[2] = {};
      kernels.bgr(dots.data(), 16, bits);
      EXPECT_EQ(bits[0], c.black ? 0xFF : 0x00) << kernels.name << " " << int{c.red};
      EXPECT_EQ(bits[1], c.black ? 0xFF : 0x00) << kernels.name << " " << int{c.red};
    }
  }
}

}  // namespace
}  // namespace marlix::raster
