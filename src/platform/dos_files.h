// File names as DOS finds them: without regard to letter case.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// A data file opened for reading: the descriptor and the file's size, or
// why it could not be opened.
struct DosFile {
  int descriptor = -1;      // -1 when it could not be opened
  int error = 0;            // errno of a failed open
  bool notRegular = false;  // opened, but a folder, FIFO, device or socket: refused
  uint64_t size = 0;
};

// The folder that relative names are looked up in: the current folder when
// empty (the default). The window program sets the data folder it found.
void SetDataFolder(const std::string& folder);
const std::string& DataFolder();

// The path of the file of that name in its folder (the data folder for a
// relative name), in whatever letter case it is stored; the name in that
// folder when there is none (opening it then fails as usual).
std::string FindDosFile(const std::string& name);
// Whether `folder` holds a file of that name, in any letter case.
bool DosFileExists(const std::string& folder, const std::string& name);

// Opens the file of that name (found as FindDosFile finds it) for reading
// without waiting: a FIFO or a device can neither hold up the open nor be
// read, because anything but a regular file is refused and closed at once.
DosFile OpenDosFile(const std::string& name);
// Closes the descriptor, if any.
void CloseDosFile(DosFile& file);

}  // namespace pc
