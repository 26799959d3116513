#include "sound/s3m_check.h"

#include <cstring>

#include "sound/error_report.h"

namespace sound {
namespace {

// Where the header's fields are (all numbers little-endian).
constexpr size_t kHeaderBytes = 96;
constexpr size_t kOrderCountAt = 32;
constexpr size_t kInstrumentCountAt = 34;
constexpr size_t kPatternCountAt = 36;
constexpr size_t kSignatureAt = 44;
constexpr size_t kDefaultPanningAt = 53;
constexpr uint8_t kPanningFollows = 252;  // 32 pan bytes after the pointers
constexpr size_t kPanningBytes = 32;

// An instrument header, 80 bytes at its parapointer.
constexpr size_t kInstrumentBytes = 80;
constexpr size_t kInstrumentTypeAt = 0;
constexpr size_t kSampleParagraphAt = 13;  // high byte, then the low word at 14
constexpr size_t kSampleLengthAt = 16;
constexpr size_t kSamplePackingAt = 30;
constexpr size_t kSampleFlagsAt = 31;
constexpr uint8_t kSampleInstrument = 1;
constexpr uint8_t kStereoFlag = 2;
constexpr uint8_t kSixteenBitFlag = 4;
constexpr size_t kAdpcmTable = 16;  // a packed sample's table before its nibbles

struct File {
  std::span<const uint8_t> bytes;

  bool Holds(uint64_t at, uint64_t count) const { return at + count <= bytes.size(); }
  uint16_t Word(size_t at) const { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }
  uint32_t Dword(size_t at) const { return Word(at) | uint32_t{Word(at + 2)} << 16; }
  uint64_t Paragraph(size_t pointerAt) const { return uint64_t{Word(pointerAt)} * 16; }
};

// The bytes of a sample's data in the file.
uint64_t SampleBytes(const File& file, size_t header) {
  const uint64_t length = file.Dword(header + kSampleLengthAt);
  if (file.bytes[header + kSamplePackingAt] != 0) return kAdpcmTable + (length + 1) / 2;
  const uint8_t flags = file.bytes[header + kSampleFlagsAt];
  return length * (flags & kSixteenBitFlag ? 2 : 1) * (flags & kStereoFlag ? 2 : 1);
}

bool InstrumentInside(const File& file, uint64_t header) {
  if (!file.Holds(header, kInstrumentBytes)) return false;
  if (file.bytes[header + kInstrumentTypeAt] != kSampleInstrument) return true;
  const auto at = static_cast<size_t>(header);
  const uint64_t paragraph =
      uint64_t{file.bytes[at + kSampleParagraphAt]} << 16 | file.Word(at + kSampleParagraphAt + 1);
  return file.Holds(paragraph * 16, SampleBytes(file, at));
}

// A pattern's packed data starts with its length, those two bytes included;
// parapointer 0 is an empty pattern with no data.
bool PatternInside(const File& file, uint64_t at) {
  if (at == 0) return true;
  if (!file.Holds(at, 2)) return false;
  return file.Holds(at, file.Word(static_cast<size_t>(at)));
}

}  // namespace

uint16_t CheckS3mModule(std::span<const uint8_t> bytes) {
  const File file{bytes};
  if (!file.Holds(0, kHeaderBytes)) return kFileReadError;
  if (std::memcmp(bytes.data() + kSignatureAt, "SCRM", 4) != 0) return kInvalidModule;
  const uint16_t orders = file.Word(kOrderCountAt);
  const uint16_t instruments = file.Word(kInstrumentCountAt);
  const uint16_t patterns = file.Word(kPatternCountAt);
  const size_t instrumentPointers = kHeaderBytes + orders;
  const size_t patternPointers = instrumentPointers + size_t{instruments} * 2;
  const size_t pointersEnd = patternPointers + size_t{patterns} * 2;
  const size_t panning = bytes[kDefaultPanningAt] == kPanningFollows ? kPanningBytes : 0;
  if (!file.Holds(0, pointersEnd + panning)) return kFileReadError;
  for (size_t i = 0; i < instruments; ++i) {
    if (!InstrumentInside(file, file.Paragraph(instrumentPointers + i * 2))) return kFileReadError;
  }
  for (size_t i = 0; i < patterns; ++i) {
    if (!PatternInside(file, file.Paragraph(patternPointers + i * 2))) return kFileReadError;
  }
  return kOk;
}

}  // namespace sound
