// What the page and the program tell each other outside the backends: the
// page's address, the keys it hands in, and the program's end.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "platform/crc32.h"
#include "platform/pc.h"
#include "platform/web.h"
#include "platform/web_keys.h"
#include "platform/web_screen.h"

namespace pc {
namespace {

// The page's side, in JavaScript (kept as written).
// clang-format off
EM_JS(size_t, JsQueryBytes, (), { return lengthBytesUTF8(location.search); });
EM_JS(void, JsQuery, (char* out, size_t size), { stringToUTF8(location.search, out, size); });
EM_JS(void, JsFinished, (int status, const char* log, size_t length, double frames, uint32_t crc),
      { Module.page.finished(status, UTF8ToString(log, length), { frames, crc: crc >>> 0 }); });
// clang-format on

}  // namespace

std::string QueryOfPage() {
  std::string text(JsQueryBytes() + 1, '\0');
  JsQuery(text.data(), text.size());
  text.pop_back();
  return text;
}

void ShowMessageInPage(std::string_view line) {
  ResetMachine();
  WriteTeletype(line);
  ShowMachineInPage();
}

void AddToSoundTrack(SoundTrack& track, const int16_t* frames, size_t count) {
  uint8_t bytes[1024];
  size_t used = 0;
  for (size_t i = 0; i < count * 2; ++i) {
    bytes[used++] = static_cast<uint8_t>(frames[i] & 0xFF);
    bytes[used++] = static_cast<uint8_t>((frames[i] >> 8) & 0xFF);
    if (used == sizeof bytes) {
      track.crc = Crc32(track.crc, bytes, used);
      used = 0;
    }
  }
  track.crc = Crc32(track.crc, bytes, used);
  track.frames += count;
}

void FinishPage(int status, std::string_view frameLog, const SoundTrack& track) {
  std::fflush(stdout);
  std::fflush(stderr);
  JsFinished(status, frameLog.data(), frameLog.size(), static_cast<double>(track.frames),
             track.crc);
}

}  // namespace pc

namespace {
char keyName[32];
}

// Where the page writes a key's name (KeyboardEvent.code, ASCII) for web_key.
extern "C" EMSCRIPTEN_KEEPALIVE char* web_key_name() { return keyName; }

// That key into the BIOS buffer; 0 when the BIOS has no such key (the page
// leaves it to the browser).
extern "C" EMSCRIPTEN_KEEPALIVE int web_key(int shift, int numLock) {
  keyName[sizeof keyName - 1] = '\0';
  const uint16_t bios = pc::PageKeyCode(keyName, shift != 0, numLock != 0);
  if (bios != 0) pc::PushKey(bios);
  return bios;
}
