// The checking mode: the headless backend, exactly as the capture runs it,
// and every few hundred retraces a moment for the page (its title, its
// canvas, its timers).
#include <emscripten.h>

#include "platform/web.h"
#include "platform/web_screen.h"

namespace pc {
namespace {

constexpr uint64_t kRetracesPerYield = 256;

struct PageCheckBackend : HeadlessBackend {
  void WaitRetrace() override {
    HeadlessBackend::WaitRetrace();
    if (M().retrace % kRetracesPerYield == 0) emscripten_sleep(0);
  }
};

}  // namespace

int RunCheckInPage(Program program, std::vector<ScriptedKey> script, uint64_t shutdownAfter) {
  static PageCheckBackend backend;
  backend.script = std::move(script);
  backend.nextKey = 0;
  backend.shutdownAfter = shutdownAfter;
  SetBackend(&backend);
  ShowMachineInPage();
  const int status = program();
  SetBackend(nullptr);
  return status;
}

}  // namespace pc
