// Stand-in until the extended-memory store lands: no entry has any bytes.
#include "storage/library.h"

namespace storage {

XmsHandle OpenDataLibrary(std::string_view) { return 1; }
void LoadLibraryEntry(XmsHandle, std::string_view, uint8_t*, uint16_t, uint16_t) {}
uint32_t LibraryEntrySize(XmsHandle, std::string_view) { return 0; }
void CloseDataLibrary(XmsHandle) {}

std::string UpperCaseString(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace storage
