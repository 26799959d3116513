// The data library: DEMO.LIB copied whole into one extended-memory block at
// start-up, entries copied out of it by name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "storage/library_format.h"
#include "storage/xms.h"

namespace storage {

// Copies the file into a new extended-memory block and returns its handle;
// 0 when the library cannot be held in extended memory. A missing or
// unreadable file stops the program with the run-time's I/O error.
XmsHandle OpenDataLibrary(std::string_view fileName);
// Copies Count (rounded up to even) bytes of the entry from Skip on. The
// destination holds at least that many bytes.
void LoadLibraryEntry(XmsHandle handle, std::string_view name, uint8_t* destination, uint16_t skip,
                      uint16_t count);
// The same into a buffer of known size: a copy that would not fit leaves it
// as it was.
void LoadLibraryEntry(XmsHandle handle, std::string_view name, std::span<uint8_t> destination,
                      uint16_t skip, uint16_t count);
uint32_t LibraryEntrySize(XmsHandle handle, std::string_view name);
void CloseDataLibrary(XmsHandle handle);

// The run-time's report of a library file that none of the folders holds:
// "Runtime error 2: File not found: DEMO.LIB (looked for in A, B)".
[[noreturn]] void LibraryNotFound(std::string_view fileName, std::string_view folders);
std::string UpperCaseString(std::string_view text);

// The copies a lookup reads the directory into.
extern LibraryHeader LookupHeader;
extern LibraryEntry LookupEntry;

// Extended memory and the library as at program start (no driver detected).
void ResetStorageState();

}  // namespace storage
