// Extended memory: blocks allocated by the kilobyte, released, and copied in
// and out at 32-bit byte offsets with even counts.
//
// There is no XMS driver on this machine; the block store below answers the
// same calls. Its size and the largest block it hands out are settings, so
// that a test can make a machine with too little extended memory.
#pragma once

#include <cstdint>
#include <span>

namespace storage {

using XmsHandle = uint16_t;  // 0 never names a block

// The machine's extended memory. XmsDetect reads driverPresent; the sizes
// hold for every allocation.
struct XmsSettings {
  bool driverPresent = true;        // whether XmsDetect finds a driver
  uint32_t capacityKb = 16384;      // all of extended memory (a period machine's 16 MB)
  uint32_t largestBlockKb = 16384;  // the largest block XmsAllocate hands out
};
inline constexpr uint16_t kXmsHandleCount = 32;  // blocks that can exist at once

// The store itself; only its address is visible, as the driver's entry point.
struct XmsDriver;

extern bool XmsInstalled;    // false until XmsDetect finds the driver
extern XmsDriver* XmsEntry;  // unset (null) until XmsGetEntry fetches it

// One end of a move. A block (handle other than 0) is addressed by a byte
// offset into it. Handle 0 is the program's own memory: the record carries
// the buffer itself, and the offset counts from the buffer's start.
struct XmsSource {
  XmsHandle handle = 0;
  uint32_t offset = 0;
  std::span<const uint8_t> memory;  // handle 0 only
};
struct XmsDestination {
  XmsHandle handle = 0;
  uint32_t offset = 0;
  std::span<uint8_t> memory;  // handle 0 only
};

struct XmsMoveRecord {
  uint32_t length = 0;  // must be even
  XmsSource source;
  XmsDestination destination;
};

void XmsDetect();
void XmsGetEntry();
// The program's start: XmsDetect, then XmsGetEntry if a driver answered.
void XmsStartUp();

// Total free extended memory in KB (16-bit, as the driver reports it); 0
// without a driver.
uint16_t XmsFreeKb();
// On success handle := the new block's handle; on failure handle is unchanged.
bool XmsAllocate(uint16_t sizeKb, XmsHandle& handle);
bool XmsFree(XmsHandle handle);
// Fails and changes nothing when the length is odd, a handle names no block,
// or either side would reach outside its block or buffer.
bool XmsMove(const XmsMoveRecord& record);
bool XmsMoveBlock(uint32_t length, const XmsSource& source, const XmsDestination& destination);
[[nodiscard]] bool MoveToXms(uint16_t count, std::span<const uint8_t> source, XmsHandle handle,
                             uint32_t offset);
[[nodiscard]] bool MoveFromXms(uint16_t count, std::span<uint8_t> destination, XmsHandle handle,
                               uint32_t offset);

// The store's settings (tests change them before the program starts).
XmsSettings& XmsStoreSettings();
// No driver detected, every block released, the settings back to defaults.
void ResetXmsState();

}  // namespace storage
