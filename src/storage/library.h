// The data library: DEMO.LIB copied whole into one extended-memory block at
// start-up, entries copied out of it by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace storage {

using XmsHandle = uint16_t;

// 0 when the library cannot be held in extended memory.
XmsHandle OpenDataLibrary(std::string_view fileName);
// Copies Count (rounded up to even) bytes of the entry from Skip on.
void LoadLibraryEntry(XmsHandle handle, std::string_view name, uint8_t* destination, uint16_t skip,
                      uint16_t count);
uint32_t LibraryEntrySize(XmsHandle handle, std::string_view name);
void CloseDataLibrary(XmsHandle handle);
std::string UpperCaseString(std::string_view text);

}  // namespace storage
