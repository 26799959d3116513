#include "driver/show_data.h"

#include <algorithm>
#include <string_view>

#include "platform/dos_files.h"
#include "sound/sound.h"
#include "storage/library.h"

namespace driver {
namespace {

bool HoldsBoth(const std::string& folder) {
  return pc::DosFileExists(folder, kModuleFile) && pc::DosFileExists(folder, kLibraryFile);
}

bool HoldsEither(const std::string& folder) {
  return pc::DosFileExists(folder, kModuleFile) || pc::DosFileExists(folder, kLibraryFile);
}

std::string Joined(const std::vector<std::string>& folders) {
  std::string text;
  for (const std::string& folder : folders) text += (text.empty() ? "" : ", ") + folder;
  return text;
}

// The start-up loads the module first: when both are missing, it is named.
[[noreturn]] void NotFound(const char* file, const std::vector<std::string>& lookedIn) {
  if (std::string_view(file) == kModuleFile) sound::ModuleNotFound(file, Joined(lookedIn));
  storage::LibraryNotFound(file, Joined(lookedIn));
}

}  // namespace

void ChooseDataFolder(const std::vector<std::string>& folders) {
  if (folders.empty()) return;
  const auto both = std::find_if(folders.begin(), folders.end(), HoldsBoth);
  if (both != folders.end()) {
    pc::SetDataFolder(*both);
    return;
  }
  // A folder with one of the files is where the other one is missing.
  const auto either = std::find_if(folders.begin(), folders.end(), HoldsEither);
  const std::vector<std::string> lookedIn =
      either != folders.end() ? std::vector<std::string>{*either} : folders;
  const bool hasModule = pc::DosFileExists(lookedIn.front(), kModuleFile);
  NotFound(hasModule ? kLibraryFile : kModuleFile, lookedIn);
}

}  // namespace driver
