#include "platform/headless.h"

#include <cstdio>

namespace pc {

double RetraceSeconds(uint64_t retrace) {
  return static_cast<double>(retrace) * static_cast<double>(kRetraceNumerator) /
         static_cast<double>(kRetraceDenominator);
}

void HeadlessBackend::DeliverDueKeys() {
  while (nextKey < script.size() && script[nextKey].retrace <= M().retrace) {
    PushKey(script[nextKey].code);
    ++nextKey;
  }
}

void HeadlessBackend::WaitRetrace() {
  CompleteRetrace();
  DeliverDueKeys();
  if (M().retrace >= shutdownAfter) RequestShutdown();
}

void HeadlessBackend::WaitForKey() {
  if (nextKey >= script.size() && shutdownAfter == std::numeric_limits<uint64_t>::max()) {
    std::fprintf(stderr,
                 "headless: the program waits for a key at retrace %llu, but the key script "
                 "holds no further key\n",
                 static_cast<unsigned long long>(M().retrace));
    Terminate(1);
  }
  WaitRetrace();
}

}  // namespace pc
