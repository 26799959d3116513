// Where the show's data files may be, for a program started from anywhere.
#pragma once

#include <string>
#include <vector>

namespace pc {

// What the search starts from.
struct DataPlaces {
  std::string currentFolder;
  std::string executable;   // the program's own file; empty when unknown
  std::string xdgDataDirs;  // $XDG_DATA_DIRS; empty: /usr/local/share:/usr/share
};

// The places of this process: its current folder, /proc/self/exe, the environment.
DataPlaces ThisProcessPlaces();

// The folders to look in, in order and each once: the current folder, the
// installed data folder beside the program (../share/permafrost from the
// program's folder), then permafrost/ in each of the system's data folders.
std::vector<std::string> DataFolderCandidates(const DataPlaces& places);

}  // namespace pc
