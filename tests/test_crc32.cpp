#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/crc32.h"

namespace {

uint32_t ZlibCrc(uint32_t crc, const uint8_t* data, size_t size) {
  return static_cast<uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
}

std::vector<uint8_t> RandomBytes(std::mt19937& engine, size_t size) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(engine));
  return bytes;
}

TEST(Crc32, CheckValueAndEmptyInput) {
  const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(pc::Crc32(0, digits, sizeof digits), 0xCBF43926u);
  EXPECT_EQ(pc::Crc32(0, nullptr, 0), 0u);
  EXPECT_EQ(pc::Crc32(0x12345678u, digits, 0), 0x12345678u);
}

// Every length around the eight-byte steps, at every start offset, from zero
// and from a running value: the same as zlib.
TEST(Crc32, MatchesZlibOnRandomBuffers) {
  std::mt19937 engine(20240101);
  const std::vector<uint8_t> bytes = RandomBytes(engine, 4096 + 8);
  for (size_t offset = 0; offset < 8; ++offset) {
    for (size_t size = 0; size <= 70; ++size) {
      for (const uint32_t start : {0u, 0xFFFFFFFFu, 0x9E3779B9u}) {
        ASSERT_EQ(pc::Crc32(start, bytes.data() + offset, size),
                  ZlibCrc(start, bytes.data() + offset, size))
            << "offset " << offset << " size " << size << " start " << start;
      }
    }
    EXPECT_EQ(pc::Crc32(0, bytes.data() + offset, 4096), ZlibCrc(0, bytes.data() + offset, 4096));
  }
}

TEST(Crc32, PiecesChainToTheWholeBuffer) {
  std::mt19937 engine(7);
  const std::vector<uint8_t> bytes = RandomBytes(engine, 100003);
  const uint32_t whole = ZlibCrc(0, bytes.data(), bytes.size());
  std::uniform_int_distribution<size_t> piece(0, 300);
  uint32_t crc = 0;
  for (size_t at = 0; at < bytes.size();) {
    const size_t size = std::min(piece(engine), bytes.size() - at);
    crc = pc::Crc32(crc, bytes.data() + at, size);
    at += size;
  }
  EXPECT_EQ(crc, whole);
}

}  // namespace
