// The extended-memory block store: detection, allocation against its
// settings, and moves checked on both sides.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "storage/xms.h"

namespace {

using namespace storage;

// The store is global state, so it is reset before and after each test, and one test's settings
// and blocks do not reach the next. StartUp writes the settings before it calls XmsStartUp.
struct Xms : ::testing::Test {
  void SetUp() override { ResetXmsState(); }
  void TearDown() override { ResetXmsState(); }
  void StartUp(uint32_t capacityKb = 16384, uint32_t largestBlockKb = 16384) {
    XmsStoreSettings().capacityKb = capacityKb;
    XmsStoreSettings().largestBlockKb = largestBlockKb;
    XmsStartUp();
  }
  // EXPECT_TRUE and not ASSERT_TRUE: gtest's ASSERT macros return without a value, so they do not
  // compile in a function that returns a handle. A failed allocation is recorded and the test goes
  // on.
  XmsHandle Allocate(uint16_t kb) {
    XmsHandle handle = 0;
    EXPECT_TRUE(XmsAllocate(kb, handle));
    return handle;
  }
};

TEST_F(Xms, WithoutADriverNothingWorks) {
  XmsStoreSettings().driverPresent = false;
  XmsStartUp();
  EXPECT_FALSE(XmsInstalled);
  EXPECT_EQ(XmsEntry, nullptr);
  EXPECT_EQ(XmsFreeKb(), 0);
  // 77 is a marker: a refused allocation must not write to the handle.
  XmsHandle handle = 77;
  EXPECT_FALSE(XmsAllocate(1, handle));
  EXPECT_EQ(handle, 77);
  EXPECT_FALSE(XmsFree(1));
  std::array<uint8_t, 4> buffer{};
  EXPECT_FALSE(MoveToXms(0, buffer, 1, 0));
}

TEST_F(Xms, DetectedButEntryNotFetchedCallsNothing) {
  // Detection alone sets XmsInstalled, but free memory reads as 0 until XmsGetEntry has fetched
  // the entry.
  XmsDetect();
  EXPECT_TRUE(XmsInstalled);
  EXPECT_EQ(XmsFreeKb(), 0);
  XmsGetEntry();
  EXPECT_EQ(XmsFreeKb(), 16384);
}

TEST_F(Xms, AllocationTakesFromTheFreeMemoryAndReleaseGivesItBack) {
  StartUp();
  EXPECT_EQ(XmsFreeKb(), 16384) << "a period machine's 16 MB";
  const XmsHandle a = Allocate(1000);
  // A block of 0 KB still gets a handle of its own, distinct from 0 and from a, and takes no
  // memory: 16384 - 1000 - 0 = 15384.
  const XmsHandle b = Allocate(0);
  EXPECT_NE(a, 0);
  EXPECT_NE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(XmsFreeKb(), 15384);
  EXPECT_TRUE(XmsFree(a));
  EXPECT_FALSE(XmsFree(a)) << "released twice";
  EXPECT_FALSE(XmsFree(0));
  EXPECT_EQ(XmsFreeKb(), 16384);
}

TEST_F(Xms, FreeMemoryCanExceedTheLargestBlock) {
  // Two limits apply. 1000 KB are free, but 601 is refused for being over the 600 KB block limit;
  // once 600 are taken, 401 is refused because only 400 are left, although it is under the block
  // limit.
  StartUp(1000, 600);
  EXPECT_EQ(XmsFreeKb(), 1000);
  XmsHandle handle = 5;
  EXPECT_FALSE(XmsAllocate(1000, handle));
  EXPECT_FALSE(XmsAllocate(601, handle));
  EXPECT_EQ(handle, 5) << "a failed allocation leaves the handle as it was";
  Allocate(600);
  EXPECT_EQ(XmsFreeKb(), 400);
  EXPECT_FALSE(XmsAllocate(401, handle));
  Allocate(400);
  EXPECT_EQ(XmsFreeKb(), 0);
}

TEST_F(Xms, FreeMemoryIsReportedInSixteenBits) {
  // 200000 does not fit in 16 bits, so the report stops at 65535. Cutting off the high bits would
  // give 3392 instead.
  StartUp(200000, 200000);
  EXPECT_EQ(XmsFreeKb(), 0xFFFF);
}

TEST_F(Xms, HandlesRunOut) {
  StartUp();
  for (int i = 0; i < kXmsHandleCount; ++i) Allocate(1);
  XmsHandle handle = 0;
  EXPECT_FALSE(XmsAllocate(1, handle));
}

TEST_F(Xms, BytesGoInAndComeBackOut) {
  StartUp();
  // 2 KB are 2048 bytes, so 1000 bytes at offset 1048 end exactly at the block's last byte.
  const XmsHandle block = Allocate(2);
  std::vector<uint8_t> in(1000);
  // Neighbouring bytes differ (3, 10, 17, ...), so a copy shifted by even one byte fails the
  // comparison.
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 7 + 3);
  EXPECT_TRUE(MoveToXms(1000, in, block, 1048));
  std::vector<uint8_t> out(1000, 0);
  EXPECT_TRUE(MoveFromXms(1000, out, block, 1048));
  EXPECT_EQ(out, in);
  // Block to block, and the fresh block reads as zeros.
  const XmsHandle other = Allocate(1);
  // Eight bytes land at offset 2 of the new block, so a read of 12 from offset 0 finds two zeros,
  // the eight bytes, then two zeros. The 0xEE fill of the copy proves those zeros were read and
  // not left over.
  EXPECT_TRUE(XmsMoveBlock(8, {block, 1048, {}}, {other, 2, {}}));
  std::vector<uint8_t> copy(12, 0xEE);
  EXPECT_TRUE(MoveFromXms(12, copy, other, 0));
  EXPECT_EQ(copy, (std::vector<uint8_t>{0, 0, 3, 10, 17, 24, 31, 38, 45, 52, 0, 0}));
  // Within the program's own memory, at an offset into the buffer.
  std::array<uint8_t, 6> buffer{1, 2, 3, 4, 5, 6};
  // Handle 0 stands for the program's own memory, with the offset counted from the start of the
  // span: bytes 0 and 1 go to 4 and 5.
  EXPECT_TRUE(XmsMoveBlock(2, {0, 0, buffer}, {0, 4, buffer}));
  EXPECT_EQ(buffer, (std::array<uint8_t, 6>{1, 2, 3, 4, 1, 2}));
}

// A move that cannot be done whole is not done at all.
struct RefusedMove {
  const char* what;
  uint32_t length;
  XmsHandle sourceHandle;  // 99: the test's block
  uint32_t sourceOffset;
  uint32_t destinationOffset;  // into the 16-byte destination buffer
};

TEST_F(Xms, MovesThatReachOutsideAreRefusedAndChangeNothing) {
  StartUp();
  const XmsHandle block = Allocate(1);  // 1024 bytes
  std::vector<uint8_t> pattern(1024, 0x5A);
  ASSERT_TRUE(MoveToXms(1024, pattern, block, 0));
  // Each case breaks one rule. 1022 + 4 is 1026, past 1024; 0xFFFFFFFE + 4 wraps to 2 in 32 bits
  // and would pass a check made on the wrapped sum; 14 + 4 is 18, past the 16-byte buffer.
  const RefusedMove cases[] = {
      {"odd length", 3, 99, 0, 0},
      {"offset past the block's end", 2, 99, 1024, 0},
      {"range crossing the block's end", 4, 99, 1022, 0},
      {"offset whose sum wraps 32 bits", 4, 99, 0xFFFFFFFE, 0},
      {"handle naming no block", 2, 9, 0, 0},
      {"destination buffer too small", 18, 99, 0, 0},
      {"range crossing the buffer's end", 4, 99, 0, 14},
  };
  for (const RefusedMove& move : cases) {
    // The destination is filled anew for each case with 0x11, which differs from the block's 0x5A,
    // so even a partly done move shows.
    std::array<uint8_t, 16> destination{};
    destination.fill(0x11);
    const XmsHandle source = move.sourceHandle == 99 ? block : move.sourceHandle;
    EXPECT_FALSE(XmsMove(
        {move.length, {source, move.sourceOffset, {}}, {0, move.destinationOffset, destination}}))
        << move.what;
    for (uint8_t byte : destination) ASSERT_EQ(byte, 0x11) << move.what;
  }
  std::array<uint8_t, 2> two{9, 9};
  EXPECT_FALSE(MoveToXms(2, two, block, 1023)) << "into the block past its end";
  // Offset 1024 with length 0 ends at 1024, which is not past the end, so it is accepted even with
  // an empty span.
  EXPECT_TRUE(MoveFromXms(0, {}, block, 1024)) << "nothing at the very end is fine";
  EXPECT_TRUE(XmsFree(block));
  EXPECT_FALSE(MoveFromXms(2, two, block, 0)) << "a released block";
}

TEST_F(Xms, ResetReleasesEverythingAndRestoresTheSettings) {
  // Neither the small settings nor the 50 KB block still held may survive the reset: the next
  // start reports the default 16384 KB in full.
  StartUp(100, 50);
  Allocate(50);
  ResetXmsState();
  EXPECT_FALSE(XmsInstalled);
  XmsStartUp();
  EXPECT_EQ(XmsFreeKb(), 16384);
}

}  // namespace
