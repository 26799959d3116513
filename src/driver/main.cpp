// The show's entry: the window backend on the main thread runs the show on its own.
#include "driver/driver.h"
#include "platform/data_folders.h"
#include "platform/window.h"

namespace {

driver::ProgramSettings settings;

int RunShow() { return driver::RunProgram(settings); }

}  // namespace

int main() {
  settings.dataFolders = pc::DataFolderCandidates(pc::ThisProcessPlaces());
  return pc::RunInWindow(&RunShow);
}
