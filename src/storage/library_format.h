// The layout of DEMO.LIB, shared by the show's reader and the permafrost-lib
// tool that writes it. All numbers are little-endian.
//
//   0   49 bytes  free text (not read)
//   49  1         scrambled: 0 = the data area is stored plain
//   50  2         entryCount, signed; 0 or less means none
//   52  2         (not read)
//   54  22 x entryCount directory records
//   ... the data area, to the end of the file
//
// A scrambled data area has each byte exclusive-or one Random(ScrambleRange)
// draw, the draws in file order from RandomSeed = ScrambleSeed.
#pragma once

#include <bit>
#include <cstdint>

namespace storage {

static_assert(std::endian::native == std::endian::little, "the library records are little-endian");

// The scrambling constants: a library must be written with the values the
// show is built with. ScrambleSeed also starts every random sequence of the
// show after the library is loaded.
inline constexpr uint32_t ScrambleSeed = 0x19991231;
inline constexpr uint8_t ScrambleRange = 251;

#pragma pack(push, 1)
struct LibraryHeader {
  uint8_t text[49];
  uint8_t scrambled;
  int16_t entryCount;
  uint8_t reserved[2];
};

struct LibraryEntry {
  uint8_t name[14];  // length byte (0-13), then the characters
  uint32_t offset;   // of the entry's first byte, from the start of the file
  uint32_t size;
};
#pragma pack(pop)

inline constexpr uint32_t kLibraryHeaderSize = 54;
inline constexpr uint32_t kLibraryEntrySize = 22;
inline constexpr uint8_t kLibraryNameCapacity = 13;
static_assert(sizeof(LibraryHeader) == kLibraryHeaderSize);
static_assert(sizeof(LibraryEntry) == kLibraryEntrySize);

// The reader copies the file in chunks of this size and unscrambles from the
// end of the directory on, but only within the first chunk: directory bytes
// past it are unscrambled as data. Scrambled libraries therefore keep their
// directory inside the first chunk (at most 183 entries).
inline constexpr uint32_t kLibraryChunkSize = 4096;
inline constexpr uint32_t kMaxScrambledEntries =
    (kLibraryChunkSize - kLibraryHeaderSize) / kLibraryEntrySize;

// Where the directory ends: the data area's first byte.
constexpr uint64_t LibraryDataStart(int16_t entryCount) {
  return kLibraryHeaderSize + uint64_t{kLibraryEntrySize} * (entryCount > 0 ? entryCount : 0);
}

// The first byte the reader unscrambles (see kLibraryChunkSize).
constexpr uint64_t LibraryScrambleStart(int16_t entryCount) {
  const uint64_t start = LibraryDataStart(entryCount);
  return start < kLibraryChunkSize ? start : kLibraryChunkSize;
}

// The extended memory a library of this many bytes needs: a block of
// size / 1024 + 1 KB, and the free memory must be above that.
constexpr uint64_t LibraryBlockKb(uint64_t fileSize) { return fileSize / 1024 + 1; }
constexpr uint64_t LibraryNeededFreeKb(uint64_t fileSize) { return LibraryBlockKb(fileSize) + 1; }
// Free memory is reported in 16 bits: the largest library the show can load.
inline constexpr uint64_t kLargestLibrarySize = (uint64_t{0xFFFF} - 1) * 1024 - 1;
static_assert(LibraryNeededFreeKb(kLargestLibrarySize) == 0xFFFF);
static_assert(LibraryNeededFreeKb(kLargestLibrarySize + 1) == 0x10000);

}  // namespace storage
