/*
 * Builds the ordered list of folders to search for data files. ThisProcessPlaces gathers what the
 * process knows about itself, and DataFolderCandidates turns that into paths without touching the
 * disk, so it works on made-up places too. Every folder goes through AddOnce, which keeps the
 * first of equal paths.
 */
#include "platform/data_folders.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace pc {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDefaultDataDirs = "/usr/local/share:/usr/share";

void AddOnce(std::vector<std::string>& folders, const fs::path& folder) {
  // Normalised as text alone: symbolic links are not resolved.
  std::string normal = folder.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  if (std::find(folders.begin(), folders.end(), normal) == folders.end()) {
    folders.push_back(normal);
  }
}

}  // namespace

DataPlaces ThisProcessPlaces() {
  DataPlaces places;
  std::error_code error;
  places.currentFolder = fs::current_path(error).string();
  places.executable = fs::read_symlink("/proc/self/exe", error).string();
  if (error) places.executable.clear();
  if (const char* dirs = std::getenv("XDG_DATA_DIRS")) places.xdgDataDirs = dirs;
  return places;
}

std::vector<std::string> DataFolderCandidates(const DataPlaces& places) {
  std::vector<std::string> folders;
  AddOnce(folders, places.currentFolder);
  const fs::path executable = places.executable;
  if (executable.is_absolute()) {
    // From /usr/bin/show this gives /usr/share/permafrost, which the default list names again and
    // AddOnce then drops.
    AddOnce(folders, executable.parent_path() / ".." / "share" / "permafrost");
  }
  const std::string_view dirs =
      places.xdgDataDirs.empty() ? kDefaultDataDirs : std::string_view(places.xdgDataDirs);
  // Empty pieces, as after a trailing colon, are not absolute and add nothing.
  for (size_t start = 0; start <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const fs::path dir = dirs.substr(start, end - start);
    // Relative entries are not looked in: the folder they name depends on where one stands.
    if (dir.is_absolute()) AddOnce(folders, dir / "permafrost");
    start = end + 1;
  }
  return folders;
}

}  // namespace pc
