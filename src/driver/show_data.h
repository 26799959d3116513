// The show's two data files and the folder they are read from.
#pragma once

#include <string>
#include <vector>

namespace driver {

inline constexpr const char* kModuleFile = "TUNDRA-1.S3M";
inline constexpr const char* kLibraryFile = "DEMO.LIB";

// Makes the first of `folders` that holds both files the data folder. When
// none does, the program stops as the start-up would on the first missing
// file, naming it and where it was looked for.
void ChooseDataFolder(const std::vector<std::string>& folders);

}  // namespace driver
