/*
 * Keeps extended memory as byte vectors and answers the allocate, free and move calls on them.
 * XmsStartUp has to run first: until XmsInstalled and XmsEntry are both set, DriverReady makes
 * allocations, frees and moves fail. Both copy helpers go through XmsMoveBlock to XmsMove, where
 * Resolve turns the two ends into checked pointers before a byte is copied. The store and its
 * settings are shared by all callers and have no lock.
 */
#include "storage/xms.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

namespace storage {

struct XmsDriver {
  // Block i has handle i + 1; an empty slot is a free handle.
  std::array<std::vector<uint8_t>, kXmsHandleCount> blocks;
  std::array<bool, kXmsHandleCount> used{};
  // The summed sizes of the blocks in use; it has to change together with used, as FreeKb relies
  // on it.
  uint32_t allocatedKb = 0;
};

bool XmsInstalled = false;
XmsDriver* XmsEntry = nullptr;

namespace {

XmsDriver store;
XmsSettings settings;

bool DriverReady() { return XmsInstalled && XmsEntry != nullptr; }

// The block a handle names, or null.
std::vector<uint8_t>* Block(XmsHandle handle) {
  if (handle == 0 || handle > kXmsHandleCount || !store.used[handle - 1]) return nullptr;
  return &store.blocks[handle - 1];
}

uint32_t FreeKb() {
  // Settings can be lowered while blocks exist: 100 KB allocated against a capacity of 64 gives 0,
  // not a wrapped huge number.
  return store.allocatedKb >= settings.capacityKb ? 0 : settings.capacityKb - store.allocatedKb;
}

// Where the bytes [offset, offset + length) of one side of a move start;
// ok is false when they are not all there.
template <typename Byte>
struct Range {
  Byte* bytes = nullptr;
  bool ok = false;
};

template <typename Byte>
Range<Byte> Resolve(XmsHandle handle, uint32_t offset, std::span<Byte> memory, uint32_t length) {
  if (handle != 0) {
    std::vector<uint8_t>* block = Block(handle);
    if (block == nullptr) return {};
    memory = std::span<Byte>(*block);
  }
  // Summed in 64 bits: offset 0xFFFFFFFE with length 4 would wrap to 2 in 32 bits and pass.
  if (uint64_t{offset} + length > memory.size()) return {};
  return {memory.data() + offset, true};
}

}  // namespace

void XmsDetect() { XmsInstalled = settings.driverPresent; }

void XmsGetEntry() { XmsEntry = &store; }

void XmsStartUp() {
  XmsDetect();
  if (XmsInstalled) XmsGetEntry();
}

uint16_t XmsFreeKb() {
  if (!DriverReady()) return 0;
  return static_cast<uint16_t>(std::min<uint32_t>(FreeKb(), 0xFFFF));
}

bool XmsAllocate(uint16_t sizeKb, XmsHandle& handle) {
  if (!DriverReady()) return false;
  if (sizeKb > FreeKb() || sizeKb > settings.largestBlockKb) return false;
  const auto slot = std::find(store.used.begin(), store.used.end(), false);
  if (slot == store.used.end()) return false;
  const auto index = static_cast<size_t>(slot - store.used.begin());
  // Slot, total and handle change only once the memory is there, so a failure leaves them as they
  // were.
  try {
    store.blocks[index].assign(size_t{sizeKb} * 1024u, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  store.used[index] = true;
  store.allocatedKb += sizeKb;
  handle = static_cast<XmsHandle>(index + 1);
  return true;
}

bool XmsFree(XmsHandle handle) {
  if (!DriverReady()) return false;
  std::vector<uint8_t>* block = Block(handle);
  if (block == nullptr) return false;
  // Read before the swap empties the vector. Swapping with a temporary gives the memory back,
  // which clear() need not do.
  store.allocatedKb -= static_cast<uint32_t>(block->size() / 1024u);
  std::vector<uint8_t>().swap(*block);
  store.used[handle - 1] = false;
  return true;
}

bool XmsMove(const XmsMoveRecord& record) {
  if (!DriverReady() || (record.length & 1u) != 0) return false;
  const XmsSource& from = record.source;
  const XmsDestination& to = record.destination;
  const auto source = Resolve(from.handle, from.offset, from.memory, record.length);
  const auto destination = Resolve(to.handle, to.offset, to.memory, record.length);
  if (!source.ok || !destination.ok) return false;
  // Both ends may overlap in one block, hence memmove; at length 0 the pointers may be null.
  if (record.length != 0) std::memmove(destination.bytes, source.bytes, record.length);
  return true;
}

bool XmsMoveBlock(uint32_t length, const XmsSource& source, const XmsDestination& destination) {
  return XmsMove(XmsMoveRecord{length, source, destination});
}

bool MoveToXms(uint16_t count, std::span<const uint8_t> source, XmsHandle handle, uint32_t offset) {
  return XmsMoveBlock(count, {0, 0, source}, {handle, offset, {}});
}

bool MoveFromXms(uint16_t count, std::span<uint8_t> destination, XmsHandle handle,
                 uint32_t offset) {
  return XmsMoveBlock(count, {handle, offset, {}}, {0, 0, destination});
}

XmsSettings& XmsStoreSettings() { return settings; }

void ResetXmsState() {
  for (auto& block : store.blocks) std::vector<uint8_t>().swap(block);
  store.used.fill(false);
  store.allocatedKb = 0;
  settings = XmsSettings{};
  // Calls fail again until the next XmsStartUp.
  XmsInstalled = false;
  XmsEntry = nullptr;
}

}  // namespace storage
