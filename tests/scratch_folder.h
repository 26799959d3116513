// A folder of the test process's own, made the working folder while it lives,
// with the blank test library and a quick module in it: a whole program can
// run there while other test processes run theirs.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "sound_ready.h"

struct ScratchFolder {
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("permafrost-test-" + std::to_string(::getpid()));

  ScratchFolder() {
    std::filesystem::create_directories(folder);
    // The blank library the build leaves in the tests' working folder.
    std::filesystem::copy_file(previous / "DEMO.LIB", folder / "DEMO.LIB",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::current_path(folder);
    WriteQuickModule();
  }
  ~ScratchFolder() {
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};
