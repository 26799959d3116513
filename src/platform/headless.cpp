/*
 * Plays the show against a script instead of a screen and keyboard: each WaitRetrace completes one
 * retrace and then delivers the keys that have come due. Keys are timed by the display's count,
 * the show's retraces plus those spent paused. During a pause just the second part grows, so the
 * frame listeners are not called.
 */
#include "platform/headless.h"

#include <algorithm>
#include <cstdio>

namespace pc {
namespace {

bool ResumeScripted(const HeadlessBackend& b) {
  return std::any_of(b.script.begin() + static_cast<std::ptrdiff_t>(b.nextKey), b.script.end(),
                     [](const ScriptedKey& k) { return k.code == kKeyPause; });
}

// The display's retraces pass, key by key, until a pause key resumes the show.
void SitOutPause(HeadlessBackend& b) {
  if (!ResumeScripted(b)) {
    std::fprintf(stderr,
                 "headless: the show is paused at retrace %llu, but the key script never "
                 "resumes it\n",
                 static_cast<unsigned long long>(M().retrace));
    Terminate(1);
  }
  while (b.paused) {
    // Jumps the display's count straight to the next key. Paused at retrace 100 with that key at
    // 160, this gives 60, so DisplayRetrace is 160 and the key is due.
    b.pausedRetraces = b.script[b.nextKey].retrace - M().retrace;
    b.DeliverDueKeys();
  }
}

}  // namespace

double RetraceSeconds(uint64_t retrace) {
  return static_cast<double>(retrace) * static_cast<double>(kRetraceNumerator) /
         static_cast<double>(kRetraceDenominator);
}

void HeadlessBackend::DeliverDueKeys() {
  while (nextKey < script.size() && script[nextKey].retrace <= DisplayRetrace()) {
    if (script[nextKey].code == kKeyPause) {
      paused = !paused;
    } else {
      PushKey(script[nextKey].code);
    }
    ++nextKey;
  }
}

void HeadlessBackend::WaitRetrace() {
  if (paused) SitOutPause(*this);  // paused by a key of retrace 0
  CompleteRetrace();
  DeliverDueKeys();
  if (paused) SitOutPause(*this);
  if (M().retrace >= shutdownAfter) RequestShutdown();
}

void HeadlessBackend::WaitForKey() {
  // An exhausted script is an error just when no shutdown is set either; otherwise the retraces
  // run on until the shutdown request ends the wait.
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
