/*
 * Runs the same CRC-32 checks through the dispatching call and three named paths, with zlib as the
 * reference. The fixture hides the choice behind Crc(), so a test body reads the same for each
 * path, and SetUp skips an instance whose path cannot run on this machine. Random buffers come
 * from engines with fixed seeds, so a failing offset or length can be reproduced.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/crc32.h"

namespace {

uint32_t ZlibCrc(uint32_t crc, const uint8_t* data, size_t size) {
  return static_cast<uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
}

// The distribution is over int because the standard does not allow it over uint8_t. The engine
// comes by reference, so a caller's later draws continue the same sequence.
std::vector<uint8_t> RandomBytes(std::mt19937& engine, size_t size) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(engine));
  return bytes;
}

// Each path on its own (those the machine runs), and the dispatching
// function, which takes the fastest.
struct CrcPath {
  const char* name;
  pc::Crc32Path path;
  // True makes Crc() leave the choice to pc::Crc32. SetUp still tests path, so the dispatched
  // entry has to name one as well.
  bool dispatched;
};

class Crc32 : public testing::TestWithParam<CrcPath> {
 protected:
  void SetUp() override {
    if (!pc::Crc32Runs(GetParam().path)) GTEST_SKIP() << "this machine lacks the instructions";
  }
  uint32_t Crc(uint32_t start, const uint8_t* data, size_t size) const {
    const CrcPath& p = GetParam();
    return p.dispatched ? pc::Crc32(start, data, size) : pc::Crc32On(p.path, start, data, size);
  }
};

INSTANTIATE_TEST_SUITE_P(Paths, Crc32,
                         testing::Values(CrcPath{"Dispatched", pc::Crc32Path::kPortable, true},
                                         CrcPath{"Portable", pc::Crc32Path::kPortable, false},
                                         CrcPath{"Clmul", pc::Crc32Path::kClmul, false},
                                         CrcPath{"WideClmul", pc::Crc32Path::kWideClmul, false}),
                         [](const testing::TestParamInfo<CrcPath>& info) {
                           // Becomes part of the test's name, so it must be unique and hold no
                           // spaces.
                           return std::string(info.param.name);
                         });

TEST_P(Crc32, CheckValueAndEmptyInput) {
  const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(Crc(0, digits, sizeof digits), 0xCBF43926u);
  // Empty input hands back the start value, even with a null pointer.
  EXPECT_EQ(Crc(0, nullptr, 0), 0u);
  EXPECT_EQ(Crc(0x12345678u, digits, 0), 0x12345678u);
}

// Every length around the eight-byte steps and the 64- and 128-byte blocks
// of the folding paths, at every start offset, from zero and from a running value:
// the same as zlib.
TEST_P(Crc32, MatchesZlibOnRandomBuffers) {
  std::mt19937 engine(20240101);
  // The 16 spare bytes keep the longest read inside: offset 15 plus 64000 ends at 64015 of 64016.
  const std::vector<uint8_t> bytes = RandomBytes(engine, 64000 + 16);
  for (size_t offset = 0; offset < 16; ++offset) {
    for (size_t size = 0; size <= 400; ++size) {
      for (const uint32_t start : {0u, 0xFFFFFFFFu, 0x9E3779B9u}) {
        ASSERT_EQ(Crc(start, bytes.data() + offset, size),
                  ZlibCrc(start, bytes.data() + offset, size))
            << "offset " << offset << " size " << size << " start " << start;
      }
    }
    for (const size_t size : {768, 4000, 64000}) {
      EXPECT_EQ(Crc(0, bytes.data() + offset, size), ZlibCrc(0, bytes.data() + offset, size));
    }
  }
}

TEST_P(Crc32, PiecesChainToTheWholeBuffer) {
  std::mt19937 engine(7);
  const std::vector<uint8_t> bytes = RandomBytes(engine, 100003);
  const uint32_t whole = ZlibCrc(0, bytes.data(), bytes.size());
  std::uniform_int_distribution<size_t> piece(0, 300);
  uint32_t running = 0;
  for (size_t at = 0; at < bytes.size();) {
    // A piece may be empty, which must leave the running value as it was; the last one is cut to
    // what remains.
    const size_t size = std::min(piece(engine), bytes.size() - at);
    running = Crc(running, bytes.data() + at, size);
    at += size;
  }
  EXPECT_EQ(running, whole);
}

// Zero bytes, where a folding constant that is off shows least in random
// data, and all-ones.
TEST_P(Crc32, MatchesZlibOnFlatBuffers) {
  for (const uint8_t value : {uint8_t{0}, uint8_t{0xFF}}) {
    const std::vector<uint8_t> bytes(64000, value);
    for (const size_t size : {64, 128, 4000, 64000}) {
      EXPECT_EQ(Crc(0, bytes.data(), size), ZlibCrc(0, bytes.data(), size)) << size;
    }
  }
}

}  // namespace
