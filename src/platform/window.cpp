#include "platform/window.h"

#include "driver/driver.h"
#include "platform/headless.h"

namespace pc {

int RunInWindow() {
  ResetMachine();
  HeadlessBackend backend;
  SetBackend(&backend);
  return driver::RunProgram();
}

}  // namespace pc
