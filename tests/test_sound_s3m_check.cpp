// The module check before the player: everything the header points at must
// lie inside the file.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "s3m/s3m_writer.h"
#include "sound/error_report.h"
#include "sound/s3m_check.h"

namespace {

using sound::CheckS3mModule;

// Two instruments (the second's data ends inside the last paragraph) and two
// patterns, as our writer lays them out.
std::vector<uint8_t> Module() {
  s3m::Song song;
  song.channels = 4;
  song.orders = {0, 1, 0};
  // 256 bytes fill 16 paragraphs exactly, while 100 bytes leave 12 bytes of padding in a seventh,
  // so the end of the data and the end of the file differ.
  for (size_t length : {256u, 100u}) {
    s3m::Instrument instrument;
    instrument.data.assign(length, 20);
    song.instruments.push_back(instrument);
  }
  song.patterns.resize(2);
  s3m::At(song.patterns[0], 0, 0) = {s3m::Note(4, 0), 1, 48, 0, 0};
  s3m::At(song.patterns[1], 5, 1) = {s3m::Note(5, 2), 2, 30, s3m::kSetSpeed, 3};
  return s3m::WriteS3m(song);
}

uint16_t Word(const std::vector<uint8_t>& file, size_t at) {
  return static_cast<uint16_t>(file[at] | file[at + 1] << 8);
}
// Stores the low 16 bits, low byte first, and drops the rest. Like Word it checks no bounds, so at
// + 1 must lie inside the file.
void PutWord(std::vector<uint8_t>& file, size_t at, uint32_t value) {
  file[at] = static_cast<uint8_t>(value);
  file[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Where the writer put things.
struct Layout {
  // Byte offsets from the start of the file; sampleEnd is one past the last data byte of the
  // second instrument.
  size_t instrumentPointers, patternPointers, instrument[2], pattern[2], sampleEnd;
};
Layout LayoutOf(const std::vector<uint8_t>& file) {
  Layout at{};
  // The orders follow the 96-byte header, one byte each, and the word at 32 is their count: a
  // count of 4 puts the pointers at byte 100.
  at.instrumentPointers = 96 + Word(file, 32);
  at.patternPointers = at.instrumentPointers + 2 * 2;
  for (size_t i = 0; i < 2; ++i) {
    // Pointers count paragraphs of 16 bytes, so a stored 7 means byte 112.
    at.instrument[i] = Word(file, at.instrumentPointers + i * 2) * 16u;
    at.pattern[i] = Word(file, at.patternPointers + i * 2) * 16u;
  }
  at.sampleEnd = Word(file, at.instrument[1] + 14) * 16u + 100;
  return at;
}

TEST(S3mCheck, AModuleCutAnywhereBeforeItsLastSampleByteIsAReadError) {
  const std::vector<uint8_t> whole = Module();
  const Layout at = LayoutOf(whole);
  // Without padding behind the data, no cut in the loop below would reach its kOk side.
  ASSERT_GT(whole.size(), at.sampleEnd) << "the last paragraph is padded";
  EXPECT_EQ(CheckS3mModule(whole), sound::kOk);
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    const std::vector<uint8_t> file(whole.begin(), whole.begin() + static_cast<long>(cut));
    // A cut equal to sampleEnd loses only padding and passes; one byte less fails. Cut 0 is the
    // empty file.
    EXPECT_EQ(CheckS3mModule(file), cut < at.sampleEnd ? sound::kFileReadError : sound::kOk)
        << "cut at " << cut << " of " << whole.size();
  }
}

TEST(S3mCheck, PointersAndLengthsThatReachPastTheEnd) {
  const std::vector<uint8_t> good = Module();
  const Layout at = LayoutOf(good);
  // An instrument header takes 5 paragraphs (80 bytes): at paragraphs - 5 it just fits, at
  // paragraphs - 4 it runs 16 bytes over. The sample made longer by 13 has 113 bytes, one more
  // than its 112 padded ones.
  const size_t paragraphs = good.size() / 16;
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    uint16_t code;
  } cases[] = {
      {"no SCRM", [](auto& f) { f[44] = 'X'; }, sound::kInvalidModule},
      {"65535 orders", [](auto& f) { PutWord(f, 32, 0xFFFF); }, sound::kFileReadError},
      {"900 instruments", [](auto& f) { PutWord(f, 34, 900); }, sound::kFileReadError},
      {"instrument header past the end",
       [&](auto& f) { PutWord(f, at.instrumentPointers + 2, paragraphs - 4); },
       sound::kFileReadError},
      {"instrument header at the last 80 bytes",
       [&](auto& f) { PutWord(f, at.instrumentPointers + 2, paragraphs - 5); }, sound::kOk},
      {"sample longer by one", [&](auto& f) { f[at.instrument[1] + 16] += 13; },
       sound::kFileReadError},
      {"sample of 4 GB", [&](auto& f) { PutWord(f, at.instrument[0] + 18, 0xFFFF); },
       sound::kFileReadError},
      {"16-bit sample", [&](auto& f) { f[at.instrument[1] + 31] |= 4; }, sound::kFileReadError},
      {"stereo sample", [&](auto& f) { f[at.instrument[1] + 31] |= 2; }, sound::kFileReadError},
      {"sample data past the end", [&](auto& f) { PutWord(f, at.instrument[0] + 14, 0xFFFF); },
       sound::kFileReadError},
      {"a long sample that is no sample",
       [&](auto& f) { f[at.instrument[0]] = 0, PutWord(f, at.instrument[0] + 18, 0xFFFF); },
       sound::kOk},
      {"pattern past the end", [&](auto& f) { PutWord(f, at.patternPointers, paragraphs); },
       sound::kFileReadError},
      {"pattern length past the end",
       [&](auto& f) {
         // The length word counts from the pattern's own start, so this value ends one byte past
         // the file.
         PutWord(f, at.pattern[1], static_cast<uint32_t>(f.size() - at.pattern[1] + 1));
       },
       sound::kFileReadError},
      {"an empty pattern", [&](auto& f) { PutWord(f, at.patternPointers + 2, 0); }, sound::kOk},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so faults don't add up. The size never changes, which keeps
    // the offsets in at valid.
    std::vector<uint8_t> file = good;
    c.damage(file);
    EXPECT_EQ(CheckS3mModule(file), c.code) << c.what;
  }
}

}  // namespace
